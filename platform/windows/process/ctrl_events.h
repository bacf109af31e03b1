// Ctrl+C, Ctrl+Break and the closing of the console window, as the console
// reports them: on a thread of its own, which only notes the event and wakes
// the main thread's wait. Each ends the program, as it ends any console
// program, and the main thread gives the console back before it ends.
#pragma once

#include <windows.h>

#include <cstdint>

namespace windows {

void InstallCtrlHandler();

// Set at every event, so that a wait that includes it ends.
HANDLE CtrlWakeEvent();

// A Ctrl+C came, as an event or as a key: the program is to end.
void EndOnCtrlC();

// 0, or the exit code the program is to end with now (Ctrl+C, Ctrl+Break,
// the window closed, the user logging off): STATUS_CONTROL_C_EXIT, that of a
// program Ctrl+C ended.
uint32_t EndRequested();

}  // namespace windows
