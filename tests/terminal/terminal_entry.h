// Terminal entries for the tests: one by its name, read as the program reads
// its terminal's; and one compiled from its source, as anyone can point
// TERMINFO at.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/terminal/screen/terminfo.h"

namespace terminal {

inline Capabilities EntryOf(const char* name) {
  const char* before = std::getenv("TERM");
  const std::string saved = before != nullptr ? before : "";
  setenv("TERM", name, 1);
  const int null = open("/dev/null", O_WRONLY);
  const Capabilities c = ReadCapabilities(null);
  close(null);
  if (before != nullptr) {
    setenv("TERM", saved.c_str(), 1);
  } else {
    unsetenv("TERM");
  }
  return c;
}

// A terminfo entry compiled with tic into a directory of its own, removed
// with it: Environment() names it for a program started with it.
class CompiledTerminfo {
 public:
  CompiledTerminfo(const std::string& name, const std::string& source) : name_(name) {
    char pattern[] = "/tmp/drivolux-terminfo-XXXXXX";
    dir_ = mkdtemp(pattern);
    std::ofstream(dir_ + "/entry.src") << source;
    ok_ = std::system(("tic -o " + dir_ + " " + dir_ + "/entry.src 2>/dev/null").c_str()) == 0;
    environment_ = "TERMINFO=" + dir_ + " TERM=" + name;
  }
  ~CompiledTerminfo() { [[maybe_unused]] int rc = std::system(("rm -rf " + dir_).c_str()); }
  CompiledTerminfo(const CompiledTerminfo&) = delete;
  CompiledTerminfo& operator=(const CompiledTerminfo&) = delete;
  bool Ok() const { return ok_; }
  const std::string& Environment() const { return environment_; }

  // Its capabilities, read as the program reads its terminal's.
  Capabilities Read() const {
    setenv("TERMINFO", dir_.c_str(), 1);
    const Capabilities c = EntryOf(name_.c_str());
    unsetenv("TERMINFO");
    return c;
  }

 private:
  std::string name_, dir_, environment_;
  bool ok_ = false;
};

}  // namespace terminal
