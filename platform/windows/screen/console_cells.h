// The cells of a Windows console and the emulated PC's text page, one into
// the other. The program draws over the user's screen as it would on DOS:
// the page starts as the user's window (its top-left 80 x 25 cells in code
// page 437), and what the console shows is the user's window with the page
// over its top-left corner. A cell the program has not changed shows as the
// user had it, character and colours; a cell it wrote shows its glyph and
// colours, where attribute bit 7 blinks (the console's bit 7 is a bright
// background, so the host hides those characters in every other phase).
// No Windows header here: the console's types are copied field by field.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace windows {

// CHAR_INFO: a UTF-16 character and the console's attributes (the PC's 16
// colours in the low byte, in the PC's order).
struct ConsoleCell {
  char16_t character = u' ';
  uint16_t attributes = 0x07;
  bool operator==(const ConsoleCell&) const = default;
};

struct CellGrid {
  int columns = 0;
  int rows = 0;
  std::vector<ConsoleCell> cells;  // row after row

  CellGrid() = default;
  CellGrid(int Columns, int Rows);
  ConsoleCell& At(int Row, int Column);  // 0-based
  const ConsoleCell& At(int Row, int Column) const;
};

// The page as the program finds the screen: the window's cells where it has
// them (a character code page 437 lacks becomes '?'), blanks in light grey
// elsewhere.
void PageFromWindow(const CellGrid& Window, uint8_t* Page);

// What the console shows: Window with Page over its top-left corner, where
// it fits. UserPage is the page PageFromWindow made: cells still equal to it
// show Window's own. BlinkOn false hides the characters of blinking cells.
// Blinks is set when any cell shown blinks.
CellGrid ComposeCells(const CellGrid& Window, const uint8_t* UserPage, const uint8_t* Page,
                      bool BlinkOn, bool& Blinks);

// The rows (0-based) of the console that hold blinking cells of Page, of the
// first Rows.
std::vector<int> BlinkingRows(const uint8_t* UserPage, const uint8_t* Page, int Rows);

// The help screen as a command at a console writes it, line by line from the
// cursor on: the page's rows above CursorRow (0-based: the console's cursor
// ends below the help text), then the empty rows and the credit block below
// it, as the screen shows them; trailing blanks trimmed. Rows 1 to 24 only:
// the 25th is the user's.
std::vector<std::u16string> HelpLines(const uint8_t* Page, int CursorRow);

// The console's attributes of a page attribute: bit 7, blink, left out; with
// BlinkOn false the character takes the background's colour.
uint16_t ConsoleAttributes(uint8_t Attribute, bool BlinkOn);

}  // namespace windows
