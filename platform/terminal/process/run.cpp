#include "platform/terminal/process/run.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>

#include "platform/terminal/process/terminal_control.h"
#include "platform/terminal/process/write_all.h"

namespace terminal {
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

}  // namespace terminal
