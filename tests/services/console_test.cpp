#include <gtest/gtest.h>

#include <cstring>

#include "services/console.h"
#include "services/figure_format.h"
#include "tests/services/emulated_screen.h"

namespace {

using testpc::Bound;
using testpc::Cell;
using testpc::CellAt;

class ConsoleTest : public ::testing::Test {
 protected:
  ConsoleTest() {
    ResetConsole();
    testpc::FillDistinct(m);
  }
  ~ConsoleTest() override { ResetConsole(); }
  int Row() const { return m.CursorRow() + 1; }
  int Col() const { return m.CursorColumn() + 1; }
  emu::Machine m;
  Bound bound{m};
};

TEST_F(ConsoleTest, ClearsRowsOneToTwentyFourInTheCurrentColour) {
  const Cell lastRow = CellAt(m, 25, 40);
  PlaceCursor(10, 10);
  SetTextColor(14, 1);
  ClearConsole();
  for (int row = 1; row <= 24; ++row)
    for (int col = 1; col <= 80; ++col)
      ASSERT_EQ(CellAt(m, row, col), (Cell{' ', 0x1E})) << row << ", " << col;
  EXPECT_EQ(CellAt(m, 25, 40), lastRow);
  EXPECT_EQ(Row(), 1);
  EXPECT_EQ(Col(), 1);

  ResetConsole();
  ClearConsole();
  EXPECT_EQ(CellAt(m, 1, 1), (Cell{' ', 0x07}));
}

// Only three background bits, and bit 4 of the foreground blinks: not the
// same rule as MakeAttr's.
TEST_F(ConsoleTest, TextColourAttribute) {
  const struct {
    int16_t fore, back;
    uint8_t attr;
  } cases[] = {
      {7, 0, 0x07}, {15, 1, 0x1F}, {7, 9, 0x17}, {30, 9, 0x9E}, {-1, -1, 0xFF},
  };
  for (const auto& c : cases) {
    SetTextColor(c.fore, c.back);
    PlaceCursor(3, 3);
    WriteText("x");
    EXPECT_EQ(CellAt(m, 3, 3), (Cell{'x', c.attr})) << c.fore << ", " << c.back;
  }
}

TEST_F(ConsoleTest, WritesAtTheCursorAndWrapsAtColumnEighty) {
  PlaceCursor(4, 79);
  WriteText("abc");
  EXPECT_EQ(CellAt(m, 4, 79), (Cell{'a', 0x07}));
  EXPECT_EQ(CellAt(m, 4, 80), (Cell{'b', 0x07}));
  EXPECT_EQ(CellAt(m, 5, 1), (Cell{'c', 0x07}));
  EXPECT_EQ(Row(), 5);
  EXPECT_EQ(Col(), 2);

  WriteLine("de");
  EXPECT_EQ(CellAt(m, 5, 3).ch, 'e');
  EXPECT_EQ(Row(), 6);
  EXPECT_EQ(Col(), 1);
  WriteLine("");
  EXPECT_EQ(Row(), 7);
}

// The console never scrolls: the bottom-right cell keeps the cursor.
TEST_F(ConsoleTest, StaysInTheLastCellOfThePage) {
  const Cell top = CellAt(m, 1, 1);
  PlaceCursor(25, 79);
  WriteText("xyz");
  EXPECT_EQ(CellAt(m, 25, 79).ch, 'x');
  EXPECT_EQ(CellAt(m, 25, 80).ch, 'z');
  EXPECT_EQ(Row(), 25);
  EXPECT_EQ(Col(), 80);
  WriteLine("w");
  EXPECT_EQ(Row(), 25);
  EXPECT_EQ(Col(), 1);
  EXPECT_EQ(CellAt(m, 1, 1), top);
}

TEST_F(ConsoleTest, PlacesTheCursorWithinTheScreen) {
  const struct {
    int16_t row, col;
    int wantRow, wantCol;
  } cases[] = {{24, 1, 24, 1}, {25, 80, 25, 80}, {0, -5, 1, 1}, {30, 300, 25, 80}};
  for (const auto& c : cases) {
    PlaceCursor(c.row, c.col);
    EXPECT_EQ(Row(), c.wantRow) << c.row << ", " << c.col;
    EXPECT_EQ(Col(), c.wantCol) << c.row << ", " << c.col;
  }
}

TEST_F(ConsoleTest, WritesFiguresInTheReportFormat) {
  char expected[FigureTextSize];
  FormatFigure(1234.567, expected);
  ASSERT_GT(std::strlen(expected), 0u);
  SetTextColor(11, 0);
  PlaceCursor(2, 1);
  WriteFigure(1234.567);
  for (size_t i = 0; i < std::strlen(expected); ++i)
    EXPECT_EQ(CellAt(m, 2, 1 + static_cast<int>(i)),
              (Cell{static_cast<uint8_t>(expected[i]), 0x0B}));
  EXPECT_EQ(Col(), 1 + static_cast<int>(std::strlen(expected)));
}

TEST_F(ConsoleTest, CursorShape) {
  PlaceCursor(7, 9);
  SetCursorShape(0x27, 0x07);
  EXPECT_EQ(m.CursorShape(), 0x2707);
  EXPECT_EQ(Row(), 7);
  EXPECT_EQ(Col(), 9);
}

}  // namespace
