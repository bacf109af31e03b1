// drivolux.exe under wine, as the Windows tests run it: in a private mount
// namespace with drive letters of the test's own (ext4 images of chosen
// sizes on loop devices, folders, letters with no medium), a wine server of
// the session's own in that namespace (it opens the files, so it must see the
// mounts), and the console harness (console_harness.cpp) that runs the
// program in a console and reads it back.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace wine {

// What the tests need that is not there, with the package that has it; empty
// when all is there.
std::string Missing();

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
  std::map<std::string, long> seen;  // text waited for, milliseconds after the start
  std::optional<uint32_t> exitCode;
  long exitMilliseconds = 0;
  std::vector<std::string> errors;
  std::string output;  // all the harness wrote, and wine's messages
};

class Session {
 public:
  // As root, in a private mount namespace of this process's from here on.
  explicit Session(const std::string& Name);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // A drive of exactly Total bytes of which Free are free, both multiples of
  // 4,096 (wine counts in those): an ext4 image on a loop device whose free
  // count is set by its reserved clusters, or a tmpfs when all of it is free.
  void AddDrive(char Letter, uint64_t Total, uint64_t Free);
  // A folder of this machine's own filesystem.
  void AddFolder(char Letter, const std::string& Folder);
  // A letter whose drive has no medium: its link leads nowhere.
  void AddEmpty(char Letter);

  // Runs the harness with Script (the first run starts the server), for at
  // most Limit.
  HarnessRun Run(const std::string& Script, std::chrono::seconds Limit = std::chrono::seconds(30));
  // The session's own folder, removed with it.
  const std::string& Dir() const { return dir_; }

 private:
  std::string MakeDir(const std::string& Name);
  void Mount(const std::string& Source, const std::string& Point, const char* Type,
             unsigned long Flags, const std::string& Options);
  void Link(char Letter, const std::string& Target);
  void Start();

  std::string dir_;
  std::string dosDevices_;
  std::vector<std::string> mounted_;
  std::map<char, std::string> letters_;
  bool started_ = false;
};

// The script lines that set the user's console up: W x H cells, the page's
// cells (code page 437, attribute bytes) over its top-left corner, the
// cursor and the title.
std::string UserConsole(const uint8_t* Page, int Columns, int Rows, int CursorColumn,
                        int CursorRow, const std::string& Title);

// The script line for a key by name: F10, Shift+F10, Ctrl+F10, Alt+F10, Enter,
// Esc, Up, Down, Left, Right, Ctrl+C, or one lower-case letter.
std::string Key(const std::string& Name);

}  // namespace wine
