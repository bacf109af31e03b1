#include <gtest/gtest.h>

#include <vector>

#include "services/screen.h"
#include "tests/services/emulated_screen.h"

namespace {

using testpc::Bound;
using testpc::Cell;
using testpc::CellAt;

struct AttrCase {
  int16_t fore, back, attr;
};

TEST(MakeAttr, ComposesForegroundBlinkAndBackground) {
  const AttrCase cases[] = {
      {15, 1, 0x1F}, {14, 1, 0x1E}, {8, 0, 0x08},   {7, 9, 0x97},
      {30, 0, 0x8E}, {-12, 1, 0x94}, {-1, -1, 0xFF}, {0x7FFF, 0x7FFF, 0xFF},
  };
  for (const AttrCase& c : cases) {
    int16_t attr = -1;
    MakeAttr(c.fore, c.back, attr);
    EXPECT_EQ(attr, c.attr) << c.fore << ", " << c.back;
  }
}

class PrintAtTest : public ::testing::Test {
 protected:
  emu::Machine m;
  Bound bound{m};
};

TEST_F(PrintAtTest, WrapsIntoTheNextRowAndUsesTheAttributesLowByte) {
  PrintAt("ABC", 1, 79, 0x1234, 0, 1);
  EXPECT_EQ(CellAt(m, 1, 79), (Cell{'A', 0x34}));
  EXPECT_EQ(CellAt(m, 1, 80), (Cell{'B', 0x34}));
  EXPECT_EQ(CellAt(m, 2, 1), (Cell{'C', 0x34}));
  EXPECT_EQ(CellAt(m, 2, 2), (Cell{' ', 0x07}));
}

TEST_F(PrintAtTest, StoresControlBytesAsTheyAre) {
  PrintAt("\r\n\x07\xDB", 3, 1, 0x1F, 0, 1);
  EXPECT_EQ(CellAt(m, 3, 1).ch, 0x0D);
  EXPECT_EQ(CellAt(m, 3, 2).ch, 0x0A);
  EXPECT_EQ(CellAt(m, 3, 3).ch, 0x07);
  EXPECT_EQ(CellAt(m, 3, 4).ch, 0xDB);
  EXPECT_EQ(m.CursorRow(), 0);
  EXPECT_EQ(m.CursorColumn(), 0);
}

TEST_F(PrintAtTest, FillsTheLastCellOfThePageAndStopsThere) {
  PrintAt("XYZ", 25, 79, 0x4E, 0, 1);
  EXPECT_EQ(m.TextPage()[3996], 'X');
  EXPECT_EQ(m.TextPage()[3998], 'Y');
  EXPECT_EQ(m.TextPage()[3999], 0x4E);
  // Z would fall beyond the page: the bytes after it stay as they were.
  for (int i = pc::TextPageBytes; i < 4100; ++i) EXPECT_EQ(m.TextPage()[i], 0) << i;
}

TEST_F(PrintAtTest, TakesTheRowLengthFromTheBios) {
  testpc::SetBiosWord(m, 0x4A, 40);
  PrintAt("Q", 2, 1, 0x07, 0, 1);
  EXPECT_EQ(m.TextPage()[80], 'Q');
}

TEST_F(PrintAtTest, PlacesPageOneOnePageLengthIn) {
  testpc::SetBiosWord(m, 0x4C, 2048);
  PrintAt("P", 1, 1, 0x07, 1, 1);
  EXPECT_EQ(m.At(pc::ColourTextSegment, 2048), 'P');
  EXPECT_EQ(m.TextPage()[0], ' ');
}

// Starts and pages outside the page, which must leave all of video memory
// alone.
TEST_F(PrintAtTest, WritesNothingOutsideThePage) {
  struct Case {
    int16_t row, col, page;
  };
  const Case cases[] = {
      {26, 1, 0}, {0, 80, 0}, {1, 0, 0},   {-300, 1, 0}, {1, 1, -1},
      {1, 1, 8},  {1, 1, 32767}, {25, 81, 0},
  };
  const std::vector<uint8_t> before(m.TextPage(), m.TextPage() + 0x8000);
  for (const Case& c : cases) {
    PrintAt("text", c.row, c.col, 0x70, c.page, 1);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), m.TextPage()))
        << c.row << ", " << c.col << ", page " << c.page;
  }
}

TEST_F(PrintAtTest, EmptyTextReadsNoPort) {
  PrintAt("", 1, 1, 0x07, 0, 0);
  EXPECT_EQ(m.StatusReads(), 0u);
  EXPECT_EQ(CellAt(m, 1, 1), (Cell{' ', 0x07}));
}

TEST_F(PrintAtTest, NoSnowZeroWaitsForOneRetraceStartPerCharacterMasked) {
  testpc::RetraceProbe probe;
  probe.Attach(m);
  PrintAt("abcd", 5, 5, 0x07, 0, 0);
  EXPECT_EQ(probe.starts, 4u);
  EXPECT_EQ(probe.unmasked, 0u);  // masked through both waits
  EXPECT_TRUE(m.InterruptsEnabled());
  EXPECT_EQ(CellAt(m, 5, 8).ch, 'd');

  const uint64_t reads = m.StatusReads();
  for (int16_t noSnow : {1, -1, 256})
    PrintAt("abcd", 6, 5, 0x07, 0, noSnow);
  EXPECT_EQ(m.StatusReads(), reads);
}

TEST(PrintAtMono, IgnoresThePageAndNeverWaits) {
  emu::Machine m({.adapter = emu::Adapter::Monochrome});
  Bound bound(m);
  PrintAt("M", 1, 1, 0x07, 1, 0);
  EXPECT_EQ(m.At(pc::MonoTextSegment, 0), 'M');
  EXPECT_EQ(m.StatusReads(), 0u);
}

// Only a CRTC at 3B4h means monochrome here; the region routines ask for
// 3D4h instead.
TEST_F(PrintAtTest, AnyOtherCrtcPortMeansColour) {
  testpc::SetBiosWord(m, 0x63, 0x3C4);
  PrintAt("C", 1, 1, 0x07, 0, 1);
  EXPECT_EQ(m.At(pc::ColourTextSegment, 0), 'C');
  EXPECT_EQ(m.At(pc::MonoTextSegment, 0), 0);
}

TEST(GetVideoState, ReportsModeColumnsAndPage) {
  for (auto adapter : {emu::Adapter::Colour, emu::Adapter::Monochrome}) {
    emu::Machine m({.adapter = adapter});
    Bound bound(m);
    int16_t mode = -1, columns = -1, page = -1;
    GetVideoState(mode, columns, page);
    EXPECT_EQ(mode, adapter == emu::Adapter::Colour ? 3 : 7);
    EXPECT_EQ(columns, 80);
    EXPECT_EQ(page, 0);
  }
}

}  // namespace
