#include "platform/terminal/process/run.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <utility>

#include "platform/terminal/process/terminal_control.h"

namespace terminal {

void HoldClosedStandardFiles() {
  for (int fd = 0; fd < 3; ++fd) {
    if (fcntl(fd, F_GETFD) != -1) continue;
    const int held = open("/dev/null", O_RDONLY);
    if (held >= 0 && held != fd) {
      dup2(held, fd);
      close(held);
    }
  }
}

namespace {

const char* failure = nullptr;
int failureError = 0;

}  // namespace

void FailRun(const char* what, int error) {
  if (failure != nullptr) return;
  failure = what;
  failureError = error;
}

bool RunFailed() { return failure != nullptr; }

std::string RunFailureLine() {
  if (failure == nullptr) return "";
  std::string line = std::string("drivolux: ") + failure;
  if (failureError != 0) line += std::string(": ") + std::strerror(failureError);
  return line + "\n";
}

void EndOutOfMemory() {
  // Only what needs no memory: the terminal's prepared texts, one write.
  RestoreTerminal();
  static constexpr char Message[] = "drivolux: out of memory\n";
  WriteAll(STDERR_FILENO, Message, sizeof Message - 1);
  _exit(1);
}

namespace {

std::terminate_handler uncaught = nullptr;

// Code that asks for memory itself (calloc) throws std::bad_alloc when it
// gets none; no one catches it, so it ends up here.
void OnTerminate() {
  if (const std::exception_ptr exception = std::current_exception()) {
    try {
      std::rethrow_exception(exception);
    } catch (const std::bad_alloc&) {
      EndOutOfMemory();
    } catch (...) {
    }
  }
  if (uncaught != nullptr) uncaught();
  std::abort();
}

}  // namespace

void EnsureRoomForTheTerminalLibrary() {
  // An entry, its names and strings are a few kilobytes; this is ample. Kept
  // in a volatile, so that the compiler cannot leave out asking for it.
  constexpr size_t Room = 256 * 1024;
  static void* volatile room = nullptr;
  room = std::malloc(Room);
  if (room == nullptr) EndOutOfMemory();
  std::free(room);
  room = nullptr;
}

void InstallOutOfMemoryHandler() {
  std::set_new_handler(EndOutOfMemory);
  uncaught = std::set_terminate(OnTerminate);
}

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

void DueWork::Set(DueClock::time_point at, std::function<void()> work) {
  at_ = at;
  work_ = std::move(work);
}

void DueWork::Clear() {
  at_.reset();
  work_ = nullptr;
}

void DueWork::DoIfDue() {
  if (!at_ || DueClock::now() < *at_) return;
  // Taken back before it runs: the work may set the next.
  const std::function<void()> work = std::move(work_);
  Clear();
  if (work) work();
}

}  // namespace terminal
