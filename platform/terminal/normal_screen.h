// A page written on the terminal's normal screen, for a run that ends before
// it takes over the screen (the help screen): it stays there after the
// program, as on DOS.
#pragma once

#include <cstdint>
#include <string>

#include "platform/terminal/renderer.h"

namespace terminal {

// The control strings of the terminal that the page needs.
struct TerminalControls {
  std::string clear;                          // clear the screen, cursor home
  std::string (*moveTo)(int Row, int Column);  // 0-based
  std::string reset;                          // attributes off
  std::string (*colours)(int Fore, int Back);  // terminal colour numbers
  std::string bold, blink, underline, reverse;
};

// The screen cleared, rows 1 to 24 written from the top (trailing blanks
// trimmed; cells in light grey on black in the terminal's own colours), the
// cursor left at (CursorRow, CursorColumn), 0-based.
std::string NormalScreenText(const uint8_t* Page, int CursorRow, int CursorColumn, Palette P,
                             const TerminalControls& Controls);

// The controls of the terminal on Fd from terminfo; false when it has none,
// or cannot place the cursor.
bool ReadTerminalControls(int Fd, TerminalControls& Controls);

}  // namespace terminal
