// The terminal modes the program reads its keys in, whichever way it shows
// its pages.
#pragma once

#include <termios.h>

namespace terminal {

// Shell's modes changed so that every key reaches the program as bytes at
// once (Ctrl+\ too: a key on the PC), unechoed; the terminal's interrupt
// character (Ctrl+C) still interrupts, as it interrupts every program at the
// shell, and Ctrl+Z still suspends.
termios ProgramModes(const termios& Shell);

// Sets Modes on Fd once what was written has gone out; again where a signal
// interrupted it, which would leave them unset.
void SetModes(int Fd, const termios& Modes);

}  // namespace terminal
