// A page written on the terminal's normal screen, for a run that ends before
// it takes over the screen (the help screen): it stays there after the
// program, as on DOS.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/terminal/screen/renderer.h"
#include "platform/terminal/screen/terminfo.h"

namespace terminal {

// The control strings of the terminal that the page needs.
struct TerminalControls {
  std::string clear;                          // clear the screen, cursor home
  std::function<std::string(int Row, int Column)> moveTo;  // 0-based
  std::string reset;                                      // attributes off
  // Terminal colour numbers; empty when the terminal has no colours.
  std::function<std::string(int Fore, int Back)> colours;
  std::string bold, blink, underline, reverse;
};

// The screen cleared, rows 1 to 24 written from the top (trailing blanks
// trimmed; cells in light grey on black in the terminal's own colours), the
// cursor left at (CursorRow, CursorColumn), 0-based.
std::string NormalScreenText(const uint8_t* Page, int CursorRow, int CursorColumn, Palette P,
                             const TerminalControls& Controls);

// The controls of a terminal that can place the cursor.
TerminalControls ControlsOf(const Terminfo& Terminal);

}  // namespace terminal
