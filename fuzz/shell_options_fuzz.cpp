// The command line at a shell, on arguments of any bytes (the input split at
// NUL bytes): reading it never fails but with one line that holds no
// terminal control and names the argument escaped; what it reads is what
// was typed (paths as typed, a time-out the seconds reader gave); and the
// DOS program's tail made of it fits a command tail and gives, read by the
// program's own rule, the time-out and the first drive the options mean.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/main_sequence.h"
#include "platform/terminal/command/options.h"

namespace {

constexpr size_t MostArguments = 64;
constexpr size_t DosTailLength = 126;  // the PSP's 127 bytes, less the carriage return

// Files that exist here: those whose names hold "ok"; below "/s" nothing
// can be looked into.
int FakeCheck(const std::string& path) {
  if (path.rfind("/s", 0) == 0) return EACCES;
  return path.find("ok") != std::string::npos ? 0 : ENOENT;
}

bool HasControl(const std::string& text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return true;
  }
  return false;
}

// The time-out the program makes of a number, by its own rule.
int32_t ProgramTimeout(double seconds) {
  if (seconds < 0) return KeyOnlyTimeout;
  if (seconds > 0 && seconds <= 999) return static_cast<int32_t>(std::nearbyint(seconds));
  return 30;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> arguments;
  for (size_t from = 0; from <= input.size() && arguments.size() < MostArguments;) {
    size_t end = input.find('\0', from);
    if (end == std::string::npos) end = input.size();
    arguments.push_back(input.substr(from, end - from));
    from = end + 1;
  }

  for (const std::string& argument : arguments) {
    // The seconds reader takes plain decimal notation and nothing else.
    if (!terminal::ReadSeconds(argument)) continue;
    if (argument.find_first_not_of("+-.0123456789eE") != std::string::npos) std::abort();
  }

  const terminal::ParsedCommandLine parsed = terminal::ParseCommandLine(arguments, FakeCheck);
  if (!parsed.error.empty()) {
    if (parsed.error.rfind("drivolux: ", 0) != 0 || HasControl(parsed.error)) std::abort();
    return 0;
  }
  const terminal::Options& options = parsed.options;
  // A path is a word as typed; whether it exists is the run's to say.
  for (const std::string& path : options.paths) {
    if (std::find(arguments.begin(), arguments.end(), path) == arguments.end()) std::abort();
  }
  if (options.timeout && std::isnan(*options.timeout)) std::abort();

  const std::string tail = terminal::DosCommandTail(options);
  if (tail.size() > DosTailLength || HasControl(tail)) std::abort();
  ResetSharedData();
  PrepareCommandTail(tail.c_str(), Shared.CommandTail);
  if (Shared.CommandTail[0] != '\0') ReadCommandLine();
  if (Shared.FirstDrive != (options.floppies ? 'A' : 'C')) std::abort();
  if (Shared.TimeoutSeconds != (options.timeout ? ProgramTimeout(*options.timeout) : 30)) {
    std::abort();
  }
  return 0;
}
