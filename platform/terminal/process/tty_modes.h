// The terminal modes the program reads its keys in, whichever way it shows
// its pages.
#pragma once

#include <termios.h>

namespace terminal {

// Shell's modes changed so that every key reaches the program as bytes at
// once (Ctrl+C and Ctrl+\ too: keys on the PC), unechoed; Ctrl+Z still
// suspends.
termios ProgramModes(const termios& Shell);

}  // namespace terminal
