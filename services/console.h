// The text console: a cursor and a current text colour over INT 10h, for the
// few outputs that are written at the cursor rather than straight into the
// page (the help text, the report's figures).
#pragma once

#include <cstdint>

#include "services/reals.h"

// The current text colour goes back to light grey on black (07h), the colour
// at start. A program run calls it once at its start.
void ResetConsole();

// Rows 1 to 24 become blanks in the current text colour (row 25 stays), and
// the cursor goes to row 1, column 1.
void ClearConsole();

// Row 1 to 25, Col 1 to 80; a position off the screen goes to its nearest
// edge.
void PlaceCursor(int16_t Row, int16_t Col);

// Attribute (Back AND 7) x 16 + (Fore AND 15), plus 128 when Fore AND 16.
void SetTextColor(int16_t ForeColor, int16_t BackColor);

// Writes Text at the cursor in the current colour and moves the cursor on,
// from column 80 to column 1 of the next row. The console never scrolls: in
// the page's last cell the cursor stays put.
void WriteText(const char* Text);

// WriteText, then the cursor to column 1 of the next row (of the same row on
// row 25).
void WriteLine(const char* Text);

// Writes Value at the cursor in the report's figure format.
void WriteFigure(const Real64& Value);

// INT 10h function 01h: the text cursor's start and end scan lines (bit 5 of
// the start line hides it).
void SetCursorShape(uint8_t StartLine, uint8_t EndLine);

// INT 10h function 03h: the text cursor's shape as it stands now.
void GetCursorShape(uint8_t& StartLine, uint8_t& EndLine);
