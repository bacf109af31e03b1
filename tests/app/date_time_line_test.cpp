#include <gtest/gtest.h>

#include <string>

#include "app/date_time_line.h"

namespace {

struct LineCase {
  int16_t year, month, day, hours, minutes, seconds, hundredths;
  const char* line;
};

TEST(DateTimeLine, FormsTheTitleBarLine) {
  const LineCase cases[] = {
      {1990, 3, 5, 14, 7, 10, 0, "    March 05, 1990   2:07 pm"},
      {1990, 9, 21, 9, 5, 0, 0, "September 21, 1990   9:05 am"},
      {1991, 2, 1, 11, 45, 0, 0, " Feburary 01, 1991   11:45 am"},
      {1990, 9, 21, 10, 59, 59, 50, "September 21, 1990   11:00 am"},
      {1990, 9, 21, 10, 59, 59, 49, "September 21, 1990   10:59 am"},
      // Noon and the afternoon read pm, midnight's hour 0 reads am.
      {1990, 9, 21, 12, 30, 0, 0, "September 21, 1990   12:30 pm"},
      {1990, 9, 21, 11, 59, 59, 50, "September 21, 1990   12:00 pm"},
      {1990, 9, 21, 0, 5, 0, 0, "September 21, 1990   0:05 am"},
      {1990, 9, 21, 13, 0, 0, 0, "September 21, 1990   1:00 pm"},
      {1990, 9, 21, 23, 0, 0, 0, "September 21, 1990   11:00 pm"},
      // The last half second of the day stays on that day.
      {1990, 9, 21, 23, 59, 59, 50, "September 21, 1990   11:59 pm"},
      {1990, 9, 21, 23, 59, 59, 99, "September 21, 1990   11:59 pm"},
      {2000, 1, 3, 8, 15, 0, 0, "  January 03, 2000   8:15 am"},
      {1999, 12, 31, 23, 59, 58, 50, " December 31, 1999   11:59 pm"},
      {1990, 5, 9, 6, 0, 0, 0, "      May 09, 1990   6:00 am"},
  };
  for (const LineCase& c : cases) {
    char line[DateTimeLineSize];
    FormatDateTimeLine(c.year, c.month, c.day, c.hours, c.minutes, c.seconds, c.hundredths,
                       line);
    EXPECT_EQ(std::string(line), c.line)
        << c.year << "-" << c.month << "-" << c.day << " " << c.hours << ":" << c.minutes
        << ":" << c.seconds << "." << c.hundredths;
  }
}

}  // namespace
