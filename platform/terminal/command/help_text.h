// The helps: drivolux --help, a shell command's help in the usual form, and
// drivolux /H, the program's own help screen as a command's output, written
// at the cursor: its text, then the credit block.
#pragma once

#include <cstdint>
#include <string>

#include "platform/terminal/screen/normal_screen.h"

namespace terminal {

// Page: the program's help screen, whose text lies in the rows above
// CursorRow (0-based: the console's cursor ends below its last line) and
// whose credit block lies below. Terminal as for PageRowsText: none for
// plain text.
std::string HelpText(const uint8_t* Page, int CursorRow, Palette P, const Capabilities* Terminal);

// What -h and --help write: the usage line, every option, the pages and
// keys, the exit status and where the manual is, on one 80 x 24 screen.
std::string UsageText();

// What --version writes.
std::string VersionText();

}  // namespace terminal
