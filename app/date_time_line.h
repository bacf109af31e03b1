// The date and time line of the title bar, fixed once at start, for example
// "    March 05, 1990   2:07 pm".
#pragma once

#include <cstdint>

#include "app/main_sequence.h"

// Reads the system date, then the time, into Shared.DateTimeLine.
void BuildDateTimeLine();

// The line for a given date and time: the month name right-aligned in nine
// characters, the day in two digits, the year in four, then the hour and
// minutes of the time rounded to the second, with "am" for hours 0 to 11 and
// "pm" for 12 to 23 (shown as 12 and 1 to 11). The rounding stops at
// 23:59:59, so the last half second of a day keeps that day's 11:59 pm.
void FormatDateTimeLine(int16_t Year, int16_t Month, int16_t Day,
                        int16_t Hours, int16_t Minutes, int16_t Seconds,
                        int16_t Hundredths, char (&Line)[DateTimeLineSize]);
