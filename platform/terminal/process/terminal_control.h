// The program's hold on its terminal: the modes it reads keys in, giving
// the terminal back whatever ends the program (the modes it had, the normal
// screen, the cursor), the signals that end, stop and continue it, waiting
// for the foreground, and the end by Ctrl+C. Signal handlers may only do
// what is safe there, so everything they write is prepared beforehand.
#pragma once

#include <termios.h>

#include <cstddef>
#include <string>

namespace terminal {

// Writing a whole text to a file descriptor, again after an interrupt or a
// short write. Safe in a signal handler.
// True when all Length bytes were written; otherwise errno says why.
bool WriteAll(int Fd, const char* Bytes, size_t Length);

// The terminal modes the program reads its keys in, whichever way it shows
// its pages.

// Shell's modes changed so that every key reaches the program as bytes at
// once (Ctrl+\ too: a key on the PC), unechoed; the terminal's interrupt
// character (Ctrl+C) still interrupts, as it interrupts every program at the
// shell, and Ctrl+Z still suspends.
termios ProgramModes(const termios& Shell);

// Sets Modes on Fd once what was written has gone out; again where a signal
// interrupted it, which would leave them unset.
void SetModes(int Fd, const termios& Modes);

// Giving the terminal back, whatever ends the program: the modes it had, the
// normal screen, the cursor.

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

// Job control: a program started in the background (`drivolux &`), or sent
// there (Ctrl+Z, then bg), leaves the terminal alone until it is in the
// foreground again.

// Returns once the program's process group is the foreground one of the
// terminal on Fd (at once when Fd is no terminal). Until then the program's
// job stops, as the terminal stops a background job that would change its
// modes, and waits for the shell's fg. Where SIGTTOU is ignored or blocked,
// as the one who started the program chose, the terminal lets a background
// job through, and so does this.
void WaitForTheForeground(int Fd);

// The end a Ctrl+C gives a program at a shell, for a Ctrl+C that reaches the
// program as a key (the terminal's interrupt character set to another, or
// keys from a pipe): the terminal given back, then ended by SIGINT, so that
// the calling shell sees the interrupt (status 130, a loop around it stops,
// in a script too).
[[noreturn]] void EndByInterrupt();

}  // namespace terminal
