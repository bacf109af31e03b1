// The usage report inside the main window: the percentage scale, one row per
// drive with its bar and its free and total figures, page by page, then the
// totals and the closing prompt.
#pragma once

#include <cstdint>

#include "app/main_sequence.h"
#include "services/reals.h"

// A drive's row begins with its letter and a colon in this column.
constexpr int16_t LetterColumn = 4;
constexpr int16_t BarCells = 50;  // one cell per 2 % used
// Every figure is shown in the unit that keeps it below 1000.
constexpr int16_t UnitCount = 4;
constexpr const char* UnitName[UnitCount] = {"mb", "gb", "tb", "pb"};

// Draws the report; pauses with TimedWait after each full page and returns
// with the closing prompt on the screen.
void DrawUsageReport();

// Result = INT(10^Places * (Value + 5.5 * 10^-(Places + 1))) / 10^Places: a
// figure goes up once the rest beyond its last place reaches 0.45 of it.
void RoundTo(const Real64& Value, int16_t Places, Real64& Result);

// Cells of the drive's bar: used / (2 * Total) * 100 in extended precision,
// a half to the even neighbour, 0 for a drive of size 0, held to 0 to 50.
void BarLength(int64_t Total, int64_t Free, int16_t& Length);

// A byte count as a figure of the first of mb, gb, tb, pb (10^6 to 10^15
// bytes) in which it is, rounded with RoundTo, below 1000; pb past that.
// Unit is an index into UnitName.
void FigureInUnits(int64_t Bytes, Real64& Figure, int16_t& Unit);

// A total in megabytes, converted the same way and rounded with RoundTo again.
void TotalInUnits(const Real64& Megabytes, Real64& Figure, int16_t& Unit);
