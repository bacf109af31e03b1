// slow_drives.exe: drivolux.exe whose drive letters answer late or never, for
// the tests of the deadline: the host's own query (AskVolume) behind a delay
// for the letters that DRIVOLUX_SLOW_DRIVES names, "E=500,F=-1" (milliseconds;
// -1: never answers).
#include <windows.h>

#include <array>
#include <cstdlib>
#include <string>

#include "platform/windows/drives/volume_query.h"
#include "platform/windows/program.h"

namespace {

std::array<long, 27> DelaysOf(const char* setting) {
  std::array<long, 27> delays{};
  std::string text = setting == nullptr ? "" : setting;
  size_t at = 0;
  while (at + 2 <= text.size()) {
    const int letter = (text[at] & ~0x20) - 'A' + 1;
    const size_t end = text.find(',', at);
    const std::string number = text.substr(at + 2, end == std::string::npos ? end : end - at - 2);
    if (letter >= 1 && letter <= 26 && text[at + 1] == '=') {
      delays[static_cast<size_t>(letter)] = std::strtol(number.c_str(), nullptr, 10);
    }
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return delays;
}

}  // namespace

int main() {
  const std::array<long, 27> delays = DelaysOf(std::getenv("DRIVOLUX_SLOW_DRIVES"));
  return windows::RunProgram([delays](int letter) {
    const long delay = delays[static_cast<size_t>(letter)];
    if (delay < 0) Sleep(INFINITE);
    if (delay > 0) Sleep(static_cast<DWORD>(delay));
    return windows::AskVolume(letter);
  });
}
