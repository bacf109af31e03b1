#include "platform/windows/process/ctrl_events.h"

#include <atomic>

namespace windows {
namespace {

HANDLE wake = nullptr;
std::atomic<uint32_t> ending{0};

// The longest the console's thread holds the program up after an ending
// event; the main thread gives the console back and ends long before.
constexpr DWORD EndingGrace = 10000;

BOOL WINAPI OnCtrlEvent(DWORD type) {
  if (type == CTRL_C_EVENT) {
    // Handled: the main thread gives the console back and ends.
    EndOnCtrlC();
    return TRUE;
  }
  EndOnCtrlC();
  // Returning would let the system end the program (after closing) before
  // the main thread has given the console back: it ends it itself.
  Sleep(EndingGrace);
  return FALSE;
}

}  // namespace

void InstallCtrlHandler() {
  wake = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  SetConsoleCtrlHandler(OnCtrlEvent, TRUE);
}

HANDLE CtrlWakeEvent() { return wake; }

void EndOnCtrlC() {
  ending = static_cast<uint32_t>(STATUS_CONTROL_C_EXIT);
  SetEvent(wake);
}

uint32_t EndRequested() { return ending; }

}  // namespace windows
