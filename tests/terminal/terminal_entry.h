// A terminal's entry by its name, read as the program reads its terminal's:
// TERM set to the name for the while.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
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

}  // namespace terminal
