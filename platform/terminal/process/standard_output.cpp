#include "platform/terminal/process/standard_output.h"

#include <unistd.h>

#include <cerrno>

#include "platform/terminal/process/write_all.h"

namespace terminal {
namespace {

int firstError = 0;

}  // namespace

void WriteOutput(std::string_view text) {
  if (firstError != 0) return;
  if (!WriteAll(STDOUT_FILENO, text.data(), text.size())) firstError = errno != 0 ? errno : EIO;
}

int OutputError() { return firstError; }

}  // namespace terminal
