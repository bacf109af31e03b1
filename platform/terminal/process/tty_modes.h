// The terminal modes the program reads its keys in, whichever way it shows
// its pages.
#pragma once

#include <termios.h>

namespace terminal {

// Shell's modes changed so that every key reaches the program as bytes at
// once (Ctrl+C and Ctrl+\ too: keys on the PC), unechoed; Ctrl+Z still
// suspends.
termios ProgramModes(const termios& Shell);

// Sets Modes on Fd once what was written has gone out; again where a signal
// interrupted it, which would leave them unset.
void SetModes(int Fd, const termios& Modes);

}  // namespace terminal
