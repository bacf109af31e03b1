// Rows of a page written at the cursor on the terminal's normal screen, as
// any command writes its output there (the help): nothing cleared, nothing
// placed.
#pragma once

#include <cstdint>
#include <string>

#include "platform/terminal/screen/cell_look.h"
#include "platform/terminal/screen/character_set.h"
#include "platform/terminal/screen/terminfo.h"

namespace terminal {

// Rows First to End - 1 of Page (0-based), each a line ending in '\n' with
// its trailing blanks trimmed. With Terminal's strings, each cell in its
// look (cells in light grey on black in the terminal's own colours, black
// backgrounds in the terminal's own, colours where it has them), the
// attributes off at the end of every line; without, plain text. In ASCII
// (Set), each glyph as AsciiOf.
std::string PageRowsText(const uint8_t* Page, int First, int End, Palette P,
                         const Capabilities* Terminal, CharacterSet Set = LocaleCharacterSet());

}  // namespace terminal
