// Ctrl+C, Ctrl+Break and the closing of the console window, as the console
// reports them: on a thread of its own, which only notes the event and wakes
// the main thread's wait. Ctrl+C is a key like any other; the others end the
// program, and the main thread gives the console back before it ends.
#pragma once

#include <windows.h>

#include <cstdint>

namespace windows {

void InstallCtrlHandler();

// Set at every event, so that a wait that includes it ends.
HANDLE CtrlWakeEvent();

// A Ctrl+C came since the last call.
bool TakeCtrlC();

// 0, or the exit code the program is to end with now (Ctrl+Break, the
// window closed, the user logging off): that of a program Ctrl+Break ended.
uint32_t EndRequested();

}  // namespace windows
