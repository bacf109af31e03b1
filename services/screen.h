// The text page: composing attributes, writing text straight into video
// memory, and copying, restoring and recolouring the page or rectangles of it.
//
// Rows and columns count from 1. A cell is a character byte followed by its
// attribute byte; in a cell buffer a cell is one word, the character in the low
// byte and the attribute in the high byte.
#pragma once

#include <cstdint>

constexpr int16_t ScreenCells = 2000;  // 80 x 25

// Attr = (BackColor AND 15) x 16 OR (ForeColor AND 16) x 8 OR (ForeColor AND 15).
void MakeAttr(int16_t ForeColor, int16_t BackColor, int16_t& Attr);

// Stores Text (NUL-terminated, bytes taken as they are) into consecutive cells
// from (Row, Col) with the low byte of Attr, wrapping into the next row.
// NoSnow 0 waits for a retrace before each cell on a colour adapter.
void PrintAt(const char* Text, int16_t Row, int16_t Col, int16_t Attr,
             int16_t Page, int16_t NoSnow);

// INT 10h function 0Fh: video mode, screen columns, active page.
void GetVideoState(int16_t& Mode, int16_t& Columns, int16_t& ActivePage);

// The whole 80 x 25 page to and from a buffer of ScreenCells cells.
void SaveScreen(uint16_t* Buffer, int16_t Page, int16_t NoSnow);
void RestoreScreen(const uint16_t* Buffer, int16_t Page, int16_t NoSnow);

// Cells in a rectangle, or -1 when it is inverted (compared unsigned).
void RegionCells(int16_t Top, int16_t Left, int16_t Bottom, int16_t Right,
                 int16_t& Cells);

// A rectangle to and from a buffer of BufferCells cells, row after row.
void SaveRegion(uint16_t* Buffer, int16_t BufferCells, int16_t Top,
                int16_t Left, int16_t Bottom, int16_t Right, int16_t Page,
                int16_t NoSnow);
void RestoreRegion(const uint16_t* Buffer, int16_t BufferCells, int16_t Top,
                   int16_t Left, int16_t Bottom, int16_t Right, int16_t Page,
                   int16_t NoSnow);

// Sets the attribute of every cell of the rectangle to the low byte of Attr;
// the characters stay. Only the low byte of NoSnow is looked at.
void PaintRegion(int16_t Top, int16_t Left, int16_t Bottom, int16_t Right,
                 int16_t Attr, int16_t Page, int16_t NoSnow);
