// drivolux --help: the help screen as a shell command's output, written at
// the cursor: its text, then what the command line takes at a shell, then
// the credit block.
#pragma once

#include <cstdint>
#include <string>

#include "platform/terminal/screen/normal_screen.h"

namespace terminal {

// Page: the program's help screen, whose text lies in the rows above
// CursorRow (0-based: the console's cursor ends below its last line) and
// whose credit block lies below. Controls as for PageRowsText: none for
// plain text.
std::string HelpText(const uint8_t* Page, int CursorRow, Palette P,
                     const TerminalControls* Controls);

// What --version writes.
std::string VersionText();

}  // namespace terminal
