/*
 * Gives a test a private wine environment and runs a harness program in it from a text script. A
 * World splits off the process's mount namespace, collects drive letters as symbolic links and, at
 * its first run, binds their directory over the prefix's own and starts a wine server that later
 * runs share. Each run writes a script, launches the harness under a time limit and parses the
 * line-based output into screens, times, exit codes and errors. Script text comes from the helpers
 * at the end, which encode console cells and key presses in hexadecimal.
 */
#include "tests/windows/wine_world.h"

#include <sched.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/pc_layout.h"
#include "platform/text/cp437.h"
#include "tests/terminal/terminal_session.h"

namespace wine {
namespace {

namespace fs = std::filesystem;

// For what may leave a process behind that holds its output open (wine's
// server and its programs): the output to a file, not a pipe to wait on.
int Launch(const std::string& command, const std::string& log) {
  // The result is the raw wait status, not the exit code: a command that exits with 1 gives 256.
  return std::system((command + " </dev/null >" + log + " 2>&1").c_str());
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string Hex(unsigned value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*X", digits, value);
  return text;
}

// Four digits make one UTF-16 unit, so "00410042" gives "AB"; a shorter remainder at the end is
// dropped.
std::u16string Utf16OfHex(const std::string& hex) {
  std::u16string out;
  for (size_t i = 0; i + 4 <= hex.size(); i += 4)
    out += static_cast<char16_t>(std::stoul(hex.substr(i, 4), nullptr, 16));
  return out;
}

// A "snap" line opens a screen, and the size, cursor, title and row lines after it fill that
// screen until the next one; before the first "snap" they are ignored. A file that can't be opened
// gives an empty run.
HarnessRun Parse(const std::string& path) {
  HarnessRun run;
  std::ifstream out(path);
  std::string line;
  Screen* screen = nullptr;
  while (std::getline(out, line)) {
    run.output += line + "\n";
    std::istringstream words(line);
    std::string word;
    words >> word;
    if (word == "snap") {
      run.screens.emplace_back();
      // Taken anew after each addition, since growing the container may move the earlier screens.
      screen = &run.screens.back();
      std::getline(words >> std::ws, screen->label);
    } else if (word == "size" && screen != nullptr) {
      words >> screen->columns >> screen->rows;
    } else if (word == "cursor" && screen != nullptr) {
      int visible = 0;
      words >> screen->cursorColumn >> screen->cursorRow >> visible;
      screen->cursorVisible = visible != 0;
    } else if (word == "title" && screen != nullptr) {
      std::string hex;
      words >> hex;
      screen->title = Utf16OfHex(hex);
    } else if (word == "row" && screen != nullptr) {
      // The row number is read just to get past it: cells are appended in order of arrival, so
      // rows must come from top to bottom for row * columns + column to find a cell.
      int row = 0;
      std::string hex;
      words >> row >> hex;
      // Six digits a cell, four of character and two of attribute: "004107" is an A in 0x07.
      for (size_t i = 0; i + 6 <= hex.size(); i += 6) {
        screen->characters.push_back(
            static_cast<char16_t>(std::stoul(hex.substr(i, 4), nullptr, 16)));
        screen->attributes.push_back(
            static_cast<uint16_t>(std::stoul(hex.substr(i + 4, 2), nullptr, 16)));
      }
    } else if (word == "seen") {
      // The text sought may hold spaces, so the time is what follows the last one. A text seen
      // twice keeps its latest time in seen and both in sightings.
      const size_t last = line.rfind(' ');
      run.seen[line.substr(5, last - 5)] = std::stol(line.substr(last + 1));
      run.sightings.emplace_back(line.substr(5, last - 5), std::stol(line.substr(last + 1)));
    } else if (word == "exit") {
      long code = 0;
      words >> code >> run.exitMilliseconds;
      // Going through long accepts the code signed or unsigned: -1073741510 and 3221225786 both
      // become 0xC000013A.
      run.exitCode = static_cast<uint32_t>(code);
      run.exits.push_back(run.exitMilliseconds);
    } else if (word == "error") {
      run.errors.push_back(line.substr(6));
    }
  }
  return run;
}

}  // namespace

std::string Shell(const std::string& command) { return e2e::Run(command + " 2>&1"); }

World::World(const std::string& prefix, const std::string& dir) : prefix_(prefix), dir_(dir) {
  // Everything mounted from here on is this process's alone, and goes with
  // it whatever happens.
  unshare(CLONE_NEWNS);
  // A new namespace keeps the propagation of the mounts it copies; without this, mounts made here
  // could spread back to the host's tree.
  mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
  fs::remove_all(dir_);
  fs::create_directories(dir_);
  dosDevices_ = MakeDir("dosdevices");
  setenv("WINEPREFIX", prefix_.c_str(), 1);
  setenv("WINEARCH", "win64", 1);
  setenv("WINEDLLOVERRIDES", "mscoree,mshtml=", 1);
  setenv("WINEDEBUG", "-all", 1);
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
}

World::~World() {
  if (started_) {
    // This world's server alone: the prefix is ours.
    Launch("wineserver -k", dir_ + "/server-end.log");
    // Waits for the server to be gone, 10 seconds at most, before the file systems it uses are
    // detached.
    Launch("timeout 10 wineserver -w", dir_ + "/server-end.log");
  }
  // The loop devices go with their mounts (mount -o loop sets them to).
  for (auto it = mounted_.rbegin(); it != mounted_.rend(); ++it) umount2(it->c_str(), MNT_DETACH);
  // Comes after the detaching, so that the removal doesn't descend into file systems mounted below
  // the directory.
  fs::remove_all(dir_);
}

std::string World::MakeDir(const std::string& name) {
  const std::string path = dir_ + "/" + name;
  fs::create_directories(path);
  return path;
}

// Returns an empty string on success and the error's text otherwise; a mount that succeeded is
// noted for the destructor to undo.
std::string World::Mount(const std::string& source, const std::string& point, const char* type,
                         unsigned long flags, const std::string& options) {
  if (mount(source.c_str(), point.c_str(), type, flags,
            options.empty() ? nullptr : options.c_str()) != 0) {
    return "mount " + source + " on " + point + ": " + std::strerror(errno);
  }
  mounted_.push_back(point);
  return "";
}

// Letters are kept in lower case, so 'C' makes the link "c:". The target need not exist, but
// linking the same letter twice throws.
void World::Link(char letter, const std::string& target) {
  const auto lower = static_cast<char>(std::tolower(letter));
  letters_[lower] = target;
  fs::create_symlink(target, dosDevices_ + "/" + std::string(1, lower) + ":");
}

bool World::HasLetter(char letter) const {
  return letters_.count(static_cast<char>(std::tolower(letter))) != 0;
}

void World::Start() {
  if (started_) return;
  started_ = true;
  if (!HasLetter('C')) Link('C', prefix_ + "/drive_c");
  // The world's letters stand for the prefix's, in this namespace only.
  Mount(dosDevices_, prefix_ + "/dosdevices", nullptr, MS_BIND, "");
  // With -p the server stays when its last client ends, so the next run finds it already up.
  Launch("wineserver -p", dir_ + "/server.log");
}

HarnessRun World::Run(const std::string& harness, const std::string& script,
                      std::chrono::seconds limit) {
  Start();
  const std::string base = dir_ + "/run" + std::to_string(++runs_);
  // The temporary stream closes at the end of this statement, so the script is on disk before the
  // harness starts.
  std::ofstream(base + ".script") << script;
  const int status = Launch("cd " + dir_ + " && timeout -k 5 " + std::to_string(limit.count()) +
                                " wine " + harness + " " + base + ".script " + base + ".out",
                            base + ".log");
  HarnessRun run = Parse(base + ".out");
  // A wait status again: when the limit runs out, timeout's 124 shows here as 31744.
  if (status != 0) run.errors.push_back("the harness ended with status " + std::to_string(status));
  run.output += ReadText(base + ".log");
  return run;
}

// Cells use the six-digit form that Parse reads: an A in 0x1E becomes "00411E". A console smaller
// than the page cuts it off; a larger one is filled up with the surrounding cell.
std::string UserConsole(const uint8_t* page, int columns, int rows, int cursorColumn, int cursorRow,
                        const std::string& title, UserCell around) {
  std::string script = "console " + std::to_string(columns) + " " + std::to_string(rows) + "\n";
  for (int r = 0; r < rows; ++r) {
    script += "row " + std::to_string(r) + " ";
    for (int c = 0; c < columns; ++c) {
      if (r < pc::TextRows && c < pc::TextColumns) {
        const uint8_t* cell = page + pc::CellOffset(r, c);
        script += Hex(static_cast<unsigned>(text::Cp437ToUnicode(cell[0])), 4) + Hex(cell[1], 2);
      } else {
        script += Hex(around.character, 4) + Hex(around.attribute, 2);
      }
    }
    script += "\n";
  }
  script += "attribute 07\ncursor " + std::to_string(cursorColumn) + " " +
            std::to_string(cursorRow) + "\ntitle " + title + "\n";
  return script;
}

// Gives the script line for a named key or one lower-case letter, such as "key 0D 1C 0D 00" for
// Enter; an unknown name gives an empty string, which adds no step.
std::string Key(const std::string& name) {
  struct Named {
    const char* name;
    unsigned virtualKey, scan, character, state;
  };
  // Esc with character 0, as wine gives it from a terminal.
  static constexpr Named Keys[] = {
      {"F10", 0x79, 0x44, 0, 0},          {"Shift+F10", 0x79, 0x44, 0, 0x10},
      {"Ctrl+F10", 0x79, 0x44, 0, 0x08},  {"Alt+F10", 0x79, 0x44, 0, 0x02},
      {"Enter", 0x0D, 0x1C, 0x0D, 0},     {"Esc", 0x1B, 0x01, 0, 0},
      {"Up", 0x26, 0x48, 0, 0x100},       {"Down", 0x28, 0x50, 0, 0x100},
      {"Left", 0x25, 0x4B, 0, 0x100},     {"Right", 0x27, 0x4D, 0, 0x100},
      {"Ctrl+C", 0x43, 0x2E, 0x03, 0x08},
  };
  for (const Named& key : Keys) {
    if (name == key.name) {
      return "key " + Hex(key.virtualKey, 2) + " " + Hex(key.scan, 2) + " " +
             Hex(key.character, 2) + " " + Hex(key.state, 2) + "\n";
    }
  }
  // Scan codes run on along a keyboard row: s is second in its row, so 0x1E + 1 gives "key 53 1F
  // 73 0".
  static const std::string Rows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
  static constexpr unsigned FirstScan[] = {0x10, 0x1E, 0x2C};
  for (int r = 0; r < 3; ++r) {
    const size_t at = Rows[r].find(name);
    if (name.size() == 1 && at != std::string::npos) {
      return "key " + Hex(static_cast<unsigned>(std::toupper(name[0])), 2) + " " +
             Hex(FirstScan[r] + static_cast<unsigned>(at), 2) + " " +
             Hex(static_cast<unsigned>(name[0]), 2) + " 0\n";
    }
  }
  return "";
}

}  // namespace wine
