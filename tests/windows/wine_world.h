// drivolux.exe's world under wine, for the tests and the benchmark: a
// private mount namespace with drive letters of its own (links in a
// dosdevices folder mounted over the prefix's), a wine server of its own in
// that namespace (the server opens the files, so it must see the mounts),
// and runs of the console harness (console_harness.cpp), which starts a
// program in a console and reads it back.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace wine {

// The console as the harness read it: the window's cells.
struct Screen {
  std::string label;
  int columns = 0, rows = 0;
  int cursorColumn = 0, cursorRow = 0;  // 0-based, in the window
  bool cursorVisible = false;
  std::u16string title;
  std::vector<char16_t> characters;  // row after row
  std::vector<uint16_t> attributes;
};

struct HarnessRun {
  std::vector<Screen> screens;
  std::map<std::string, long> seen;  // text waited for, milliseconds after its start
  std::vector<std::pair<std::string, long>> sightings;  // all of them, in order
  std::optional<uint32_t> exitCode;                     // of the last program that ended
  long exitMilliseconds = 0;
  std::vector<long> exits;  // every program's end, milliseconds after its start
  std::vector<std::string> errors;
  std::string output;  // all the harness wrote, and wine's messages
};

// A shell command's output (standard error too).
std::string Shell(const std::string& Command);

class World {
 public:
  // From here on this process is in a private mount namespace of its own (as
  // root); Dir is made anew for the world's files and removed with it.
  World(const std::string& Prefix, const std::string& Dir);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  const std::string& Dir() const { return dir_; }
  // A folder in Dir.
  std::string MakeDir(const std::string& Name);
  // Empty, or why the mount failed; mounts go with the world.
  std::string Mount(const std::string& Source, const std::string& Point, const char* Type,
                    unsigned long Flags, const std::string& Options);
  // A mount made otherwise (mount -o loop), to be undone with the world.
  void Mounted(const std::string& Point) { mounted_.push_back(Point); }
  // The drive letter leads to Target.
  void Link(char Letter, const std::string& Target);
  bool HasLetter(char Letter) const;

  // Runs Harness with Script for at most Limit; the first run starts the
  // server, with the letters linked so far (C: the prefix's own unless one
  // was given: wine needs its Windows folder).
  HarnessRun Run(const std::string& Harness, const std::string& Script, std::chrono::seconds Limit);
  // Where the next run's harness writes, line by line as it goes.
  std::string NextOutput() const { return dir_ + "/run" + std::to_string(runs_ + 1) + ".out"; }

 private:
  void Start();

  std::string prefix_, dir_, dosDevices_;
  std::vector<std::string> mounted_;
  std::map<char, std::string> letters_;
  bool started_ = false;
  int runs_ = 0;
};

// A cell of the user's console.
struct UserCell {
  char16_t character = u' ';
  uint8_t attribute = 0x07;
};

// The script lines that set the user's console up: W x H cells, the page's
// cells (code page 437, attribute bytes) over its top-left corner and Around
// beyond it, the cursor and the title.
std::string UserConsole(const uint8_t* Page, int Columns, int Rows, int CursorColumn, int CursorRow,
                        const std::string& Title, UserCell Around = {});

// The script line for a key by name: F10, Shift+F10, Ctrl+F10, Alt+F10, Enter,
// Esc, Up, Down, Left, Right, Ctrl+C, or one lower-case letter; empty for any
// other name.
std::string Key(const std::string& Name);

}  // namespace wine
