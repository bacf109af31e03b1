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

}  // namespace terminal
