// The report's arithmetic: the rounding of every figure, the figure text, the
// bar length and the units of large figures. The DOS build runs the same
// tables, so these pin the exact results, boundary cases included.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "app/usage_report.h"
#include "services/figure_format.h"
#include "services/numbers.h"

namespace {

double Megabytes(int64_t bytes) {
  double figure = 0;
  RoundTo(static_cast<double>(bytes) / 1e6, 2, figure);
  return figure;
}

std::string Figure(double value) {
  char text[FigureTextSize];
  FormatFigure(value, text);
  return text;
}

TEST(RoundTo, RoundsUpFromFourAndAHalfHundredths) {
  struct Case {
    int64_t bytes;
    const char* shown;
  };
  const Case cases[] = {
      {1234550, "  1.24"},      // 1.23 if it rounded at one half
      {1234460, "  1.23"},
      {1234449, "  1.23"},
      {999994999, "%1000.00"},
      {2147483647, "%2147.48"},
      {0, "  0.00"},
      {4499, "  0.00"},
      {5500, "  0.01"},
      {81920000, " 81.92"},
      // Exactly on a boundary: the binary value of bytes / 10^6 decides.
      {4500, "  0.00"},
      {14500, "  0.02"},
      {1234500, "  1.24"},
      {999995000, "%1000.00"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Figure(Megabytes(c.bytes)), c.shown) << c.bytes << " bytes";
  }
}

TEST(RoundTo, OtherPlaces) {
  double result = 0;
  RoundTo(2.5, 0, result);
  EXPECT_EQ(result, 3);
  RoundTo(2.4, 0, result);
  EXPECT_EQ(result, 2);
  RoundTo(-1.0, 2, result);
  EXPECT_EQ(result, -1.0);
  RoundTo(1234.0, -2, result);  // to hundreds: 1234 + 0.55 * 100 floored
  EXPECT_EQ(result, 1200);
  RoundTo(1245.0, -2, result);
  EXPECT_EQ(result, 1300);
}

TEST(FigureFormat, ThreePlacesOrGrownWithPercent) {
  struct Case {
    double value;
    const char* text;
  };
  const Case cases[] = {
      {0, "  0.00"},        {0.07, "  0.07"},       {5.3, "  5.30"},
      {999.99, "999.99"},   {1000, "%1000.00"},     {12345.67, "%12345.67"},
      {55834.5, "%55834.50"}, {-5.3, " -5.30"},     {-99.5, "-99.50"},
      {-100, "%-100.00"},   {-0.07, " -0.07"},      {-0.001, "  0.00"},
      {0.125, "  0.13"},    {1.24, "  1.24"},       {536.86, "536.86"},
      {1e13, "******"},
      // Hundredths beyond 32 bits, up to the largest figure shown.
      {42949672.965, "%42949672.97"}, {-123456789012.34, "%-123456789012.34"},
      {9999999999999.99, "%9999999999999.99"},
  };
  for (const Case& c : cases) EXPECT_EQ(Figure(c.value), c.text) << c.value;
}

TEST(BarLength, OneCellPerTwoPercentTiesToEven) {
  struct Case {
    int64_t total, free;
    int16_t cells;
  };
  const Case cases[] = {
      {1000000, 1000000, 0},  // nothing used
      {1000000, 990000, 0},   // 1 %: half a cell
      {1000000, 970000, 2},   // 3 %: 1.5
      {1000000, 950000, 2},   // 5 %: 2.5
      {1000000, 930000, 4},   // 7 %: 3.5
      {1000000, 250000, 38},  // 75 %: 37.5
      {1000000, 100000, 45},  // 90 %
      {1000000, 90000, 46},   // 91 %: 45.5
      {1000000, 10000, 50},   // 99 %: 49.5
      {1000000, 0, 50},
      {100, 99, 0},
      {81920000, 20480000, 38},
      {0, 0, 0},              // a drive of size 0
      {0, 5000, 0},
      {1000000, 3000000, 0},  // free above the size: held at 0
      {1000000, -1000000, 50},
      {int64_t{1} << 40, int64_t{1} << 39, 25},
  };
  for (const Case& c : cases) {
    int16_t cells = -1;
    BarLength(c.total, c.free, cells);
    EXPECT_EQ(cells, c.cells) << c.total << " bytes, " << c.free << " free";
  }
}

// The bar as the processor's extended reals give it: used / (2 * size) and
// that times 100, each rounded to 64 bits, then a half to the even cell.
int16_t ExtendedBar(int64_t total, int64_t free) {
  if (total == 0) return 0;
  volatile long double used = static_cast<long double>(total) - static_cast<long double>(free);
  volatile long double share = used / (static_cast<long double>(total) * 2);
  volatile long double cells = share * 100;
  if (cells >= 0x1p63L) return BarCells;
  if (cells < -0x1p63L) return 0;
  long double whole = static_cast<long double>(static_cast<int64_t>(cells));
  if (whole > cells) whole -= 1;
  const long double rest = cells - whole;
  int64_t rounded = static_cast<int64_t>(whole);
  if (rest > 0.5L || (rest == 0.5L && (rounded & 1) != 0)) ++rounded;
  return static_cast<int16_t>(rounded < 0 ? 0 : (rounded > BarCells ? BarCells : rounded));
}

// The integer count against the extended steps: every exact half of a cell
// at many sizes and one byte either side, then random drives of every size
// up to 2^56 bytes (beyond any drive's).
TEST(BarLength, CountedInIntegersAsTheExtendedStepsGiveIt) {
  std::mt19937_64 random(20270102);
  int mismatches = 0;
  auto check = [&](int64_t total, int64_t free) {
    int16_t cells = -1;
    BarLength(total, free, cells);
    if (cells != ExtendedBar(total, free) && ++mismatches <= 10)
      ADD_FAILURE() << total << " bytes, " << free << " free: " << cells << " cells, not "
                    << ExtendedBar(total, free);
  };
  for (int64_t half = 1; half < 100; half += 2) {
    for (int64_t unit = 1; unit < 5000; unit += 7) {
      for (int64_t off = -1; off <= 1; ++off) check(100 * unit, 100 * unit - half * unit - off);
    }
    for (int shift = 0; shift < 49; ++shift) {
      const int64_t unit = (int64_t{1} << shift) + static_cast<int64_t>(random() % 1000);
      check(100 * unit, 100 * unit - half * unit);
    }
  }
  for (int index = 0; index < 2000000; ++index) {
    const int64_t total = static_cast<int64_t>(random() >> (random() % 56 + 8));
    const int64_t free = index % 8 == 0 ? static_cast<int64_t>(random() >> (random() % 64))
                                        : static_cast<int64_t>(random() % (static_cast<uint64_t>(total) + 1));
    check(index % 16 == 1 ? -total : total, index % 32 == 3 ? -free : free);
  }
}

TEST(Units, LargeFiguresTakeTheFirstUnitBelowAThousand) {
  struct Case {
    int64_t bytes;
    const char* shown;
  };
  const Case cases[] = {
      {5000000, "  5.00mb"},
      {999990000, "999.99mb"},
      {999994999, "  1.00gb"},        // 1000.00 mb is not below 1000
      {2147483648, "  2.15gb"},
      {3000000000, "  3.00gb"},
      {1500000000000, "  1.50tb"},
      {999995000000000, "  1.00pb"},
      {std::numeric_limits<int64_t>::max(), "%9223.37pb"},
  };
  for (const Case& c : cases) {
    double figure = 0;
    int16_t unit = -1;
    FigureInUnits(c.bytes, figure, unit);
    ASSERT_GE(unit, 0);
    EXPECT_EQ(Figure(figure) + UnitName[unit], c.shown) << c.bytes;
  }

  struct TotalCase {
    double megabytes;
    const char* shown;
  };
  const TotalCase totals[] = {
      {620.83, "620.83mb"},
      {1500.5, "  1.50gb"},
      {3000.0, "  3.00gb"},
      {2500000.0, "  2.50tb"},
      {4.5e9, "  4.50pb"},
  };
  for (const TotalCase& c : totals) {
    double figure = 0;
    int16_t unit = -1;
    TotalInUnits(c.megabytes, figure, unit);
    ASSERT_GE(unit, 0);
    EXPECT_EQ(Figure(figure) + UnitName[unit], c.shown) << c.megabytes;
  }
}

TEST(Numbers, FloorAndHalfEven) {
  struct Case {
    double value;
    double floor;
    int64_t even;
  };
  const Case cases[] = {
      {0.5, 0, 0},    {1.5, 1, 2},    {2.5, 2, 2},     {998.5, 998, 998},
      {-0.5, -1, 0},  {-1.5, -2, -2}, {-2.4, -3, -2},  {12.5, 12, 12},
      {13.5, 13, 14}, {3.0, 3, 3},    {4503599627370497.0, 4503599627370497.0, 4503599627370497},
  };
  for (const Case& c : cases) {
    double floor = 0;
    int64_t even = 0;
    FloorOf(c.value, floor);
    RoundHalfEven(c.value, even);
    EXPECT_EQ(floor, c.floor) << c.value;
    EXPECT_EQ(even, c.even) << c.value;
  }
  int64_t even = 0;
  RoundHalfEven(45.5L, even);
  EXPECT_EQ(even, 46);
  RoundHalfEven(1e300, even);
  EXPECT_EQ(even, std::numeric_limits<int64_t>::max());
}

}  // namespace
