#include "platform/terminal/process/standard_output.h"

#include <unistd.h>

#include <cerrno>

#include "platform/terminal/process/run.h"
#include "platform/terminal/process/write_all.h"

namespace terminal {
namespace {

constexpr const char* WriteError = "write error";
bool failed = false;

void Fail(int error) {
  failed = true;
  FailRun(WriteError, error != 0 ? error : EIO);
}

}  // namespace

void WriteOutput(std::string_view text) {
  if (failed) return;
  if (!WriteAll(STDOUT_FILENO, text.data(), text.size())) Fail(errno);
}

void CheckOutput() {
  if (failed) return;
  if (write(STDOUT_FILENO, "", 0) < 0) Fail(errno);
}

}  // namespace terminal
