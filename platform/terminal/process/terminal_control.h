// Giving the terminal back, whatever ends the program: the modes it had, the
// normal screen, the cursor. Signal handlers may only do what is safe there,
// so everything they write is prepared beforehand.
#pragma once

#include <termios.h>

#include <string>

namespace terminal {

// What leaving the program's screen writes, and the modes to put back.
// Called again whenever they change; Active false forgets them.
struct RestoreState {
  bool active = false;
  int outFd = -1;
  std::string leave;  // e.g. normal screen, cursor shown, attributes off
  int inFd = -1;
  bool haveModes = false;
  termios shellModes{};
};
void SetRestoreState(const RestoreState& State);

// Every signal whose default action ends the program (SIGTERM, SIGHUP, the
// crashes, the user's and the timers' signals, the real-time ones) restores
// the terminal and ends the program as the signal would; SIGTSTP restores it
// and stops; SIGCONT and SIGWINCH are noted, for the program to take its
// screen again or fit it to the new size. A signal ignored when the program started stays ignored.
void InstallSignalHandlers();

// Safe in a signal handler: writes State.leave and puts back the shell modes.
void RestoreTerminal();

// The read end of a pipe that gets a byte at each resize and resume, so that
// a sleep can wait for them beside the keyboard without missing one that
// comes right before it; -1 before InstallSignalHandlers or without a pipe.
int SignalWakeFd();
// Empties it (the flags below say what happened).
void DrainSignalWake();

// True once each time the terminal was resized, or the program resumed (its
// modes must then be set again once it is in the foreground, and its screen
// taken and drawn again).
bool TakeResized();
bool TakeResumed();

}  // namespace terminal
