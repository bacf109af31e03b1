// The text console: a cursor and a current text colour over INT 10h, for the
// few outputs that are written at the cursor rather than straight into the
// page (the help text, the report's figures).
#pragma once

#include <cstdint>

// Rows 1 to 24 become blanks in the current text colour (row 25 stays), and
// the cursor goes to row 1, column 1.
void ClearConsole();

void PlaceCursor(int16_t Row, int16_t Col);

// Attribute (Back AND 7) x 16 + (Fore AND 15), plus 128 when Fore AND 16.
void SetTextColor(int16_t ForeColor, int16_t BackColor);

// Writes Text at the cursor in the current colour and moves the cursor on.
void WriteText(const char* Text);

// WriteText, then the cursor to column 1 of the next row.
void WriteLine(const char* Text);

// Writes Value at the cursor in the report's figure format.
void WriteFigure(double Value);

// INT 10h function 01h: the text cursor's start and end scan lines (bit 5 of
// the start line hides it).
void SetCursorShape(uint8_t StartLine, uint8_t EndLine);
