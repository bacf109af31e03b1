#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "services/screen.h"
#include "tests/services/emulated_screen.h"

namespace {

using testpc::Bound;
using testpc::Cell;
using testpc::CellAt;

uint16_t Word(Cell c) { return static_cast<uint16_t>(c.ch | (c.attr << 8)); }

TEST(RegionCells, CountsCellsAndComparesUnsigned) {
  struct Case {
    int16_t top, left, bottom, right, cells;
  };
  const Case cases[] = {
      {11, 30, 24, 80, 714}, {1, 1, 25, 80, 2000}, {3, 3, 3, 3, 1},
      {5, 5, 4, 10, -1},     {5, 10, 5, 9, -1},    {-1, 1, 5, 1, -1},
      {1, -1, 1, 5, -1},     {1, 1, -1, 1, -1},  // -1 is 65535 unsigned
      {1, 1, 300, 300, static_cast<int16_t>(90000 - 65536)},  // low 16 bits
  };
  for (const Case& c : cases) {
    int16_t cells = 0;
    RegionCells(c.top, c.left, c.bottom, c.right, cells);
    EXPECT_EQ(cells, c.cells)
        << c.top << ", " << c.left << ", " << c.bottom << ", " << c.right;
  }
}

class RegionTest : public ::testing::Test {
 protected:
  RegionTest() { testpc::FillDistinct(m); }
  emu::Machine m;
  Bound bound{m};
};

TEST_F(RegionTest, SavesRowAfterRowAndRestoresExactly) {
  std::array<uint16_t, 4> buffer{};
  SaveRegion(buffer.data(), 4, 2, 3, 3, 4, 0, 1);
  EXPECT_EQ(buffer[0], Word(CellAt(m, 2, 3)));
  EXPECT_EQ(buffer[1], Word(CellAt(m, 2, 4)));
  EXPECT_EQ(buffer[2], Word(CellAt(m, 3, 3)));
  EXPECT_EQ(buffer[3], Word(CellAt(m, 3, 4)));

  const std::vector<uint8_t> before(m.TextPage(), m.TextPage() + pc::TextPageBytes);
  for (int row = 1; row <= pc::TextRows; ++row)
    PrintAt("################################################################"
            "################",
            row, 1, 0x70, 0, 1);
  RestoreRegion(buffer.data(), 4, 2, 3, 3, 4, 0, 1);
  for (int row = 1; row <= pc::TextRows; ++row)
    for (int col = 1; col <= pc::TextColumns; ++col) {
      const size_t at = testpage::At(row, col);
      const bool inside = row >= 2 && row <= 3 && col >= 3 && col <= 4;
      EXPECT_EQ(CellAt(m, row, col),
                inside ? (Cell{before[at], before[at + 1]}) : (Cell{'#', 0x70}))
          << row << ", " << col;
    }
}

TEST_F(RegionTest, ScreenRoundTripPutsBackAllOfThePage) {
  std::vector<uint16_t> buffer(ScreenCells);
  const std::vector<uint8_t> before(m.TextPage(), m.TextPage() + pc::TextPageBytes);
  SaveScreen(buffer.data(), 0, 1);
  for (int row = 1; row <= pc::TextRows; ++row)
    PrintAt("scribble over the page scribble over the page", row, 20, 0x4F, 0, 1);
  RestoreScreen(buffer.data(), 0, 1);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), m.TextPage()));
}

// The region routines see 80-cell rows whatever the BIOS says, and the paint
// steps its pages by 4096 bytes while the copies use the BIOS page length.
TEST_F(RegionTest, FixedRowLengthAndTheirOwnPageSteps) {
  testpc::SetBiosWord(m, 0x4A, 40);
  std::array<uint16_t, 1> cell{};
  SaveRegion(cell.data(), 1, 2, 1, 2, 1, 0, 1);
  EXPECT_EQ(cell[0], Word(CellAt(m, 2, 1)));

  testpc::SetBiosWord(m, 0x4C, 8192);
  m.At(pc::ColourTextSegment, 8192) = 'S';
  std::vector<uint16_t> screen(ScreenCells);
  SaveScreen(screen.data(), 1, 1);
  EXPECT_EQ(screen[0] & 0xFF, 'S');

  PaintRegion(1, 1, 1, 1, 0x5A, 1, 1);
  EXPECT_EQ(m.At(pc::ColourTextSegment, 4097), 0x5A);
  EXPECT_EQ(m.At(pc::ColourTextSegment, 8193), 0x00);
}

TEST_F(RegionTest, PaintChangesOnlyTheAttributesInTheRectangle) {
  const std::vector<uint8_t> before(m.TextPage(), m.TextPage() + pc::TextPageBytes);
  PaintRegion(7, 10, 7, 12, 0x1234, 0, 1);
  for (int row = 1; row <= pc::TextRows; ++row)
    for (int col = 1; col <= pc::TextColumns; ++col) {
      const size_t at = testpage::At(row, col);
      const bool inside = row == 7 && col >= 10 && col <= 12;
      EXPECT_EQ(m.TextPage()[at], before[at]);
      EXPECT_EQ(m.TextPage()[at + 1], inside ? 0x34 : before[at + 1])
          << row << ", " << col;
    }
}

// A rectangle partly off the page keeps the buffer laid out for the whole
// rectangle; cells off the page and places beyond the buffer are skipped.
TEST_F(RegionTest, ClipsToThePageAndToTheBuffer) {
  constexpr uint16_t Unused = 0xDEAD;
  std::array<uint16_t, 9> buffer;
  buffer.fill(Unused);
  SaveRegion(buffer.data(), 9, 24, 79, 26, 81, 0, 1);  // 3 x 3 at the corner
  const std::array<uint16_t, 9> expected = {
      Word(CellAt(m, 24, 79)), Word(CellAt(m, 24, 80)), Unused,
      Word(CellAt(m, 25, 79)), Word(CellAt(m, 25, 80)), Unused,
      Unused,                  Unused,                  Unused};
  EXPECT_EQ(buffer, expected);

  std::array<uint16_t, 4> small;
  small.fill(Unused);
  SaveRegion(small.data(), 3, 2, 3, 3, 4, 0, 1);
  EXPECT_EQ(small[2], Word(CellAt(m, 3, 3)));
  EXPECT_EQ(small[3], Unused);

  const Cell untouched = CellAt(m, 3, 4);
  const std::array<uint16_t, 4> blanks = {0x0720, 0x0720, 0x0720, 0x0720};
  RestoreRegion(blanks.data(), 3, 2, 3, 3, 4, 0, 1);
  EXPECT_EQ(CellAt(m, 3, 3), (Cell{' ', 0x07}));
  EXPECT_EQ(CellAt(m, 3, 4), untouched);

  const std::vector<uint8_t> before(m.TextPage(), m.TextPage() + 0x8000);
  RestoreRegion(blanks.data(), 4, 3, 4, 2, 3, 0, 1);     // inverted
  RestoreRegion(blanks.data(), 4, 26, 1, 27, 2, 0, 1);   // below the page
  RestoreRegion(blanks.data(), -4, 1, 1, 1, 4, 0, 1);    // no buffer
  RestoreRegion(blanks.data(), 4, 1, 1, 1, 4, 8, 1);     // page past memory
  RestoreScreen(blanks.data(), 8, 1);  // would read far past blanks
  PaintRegion(-5, -5, 0, 0, 0x70, 0, 1);
  PaintRegion(1, 1, 1, 1, 0x70, 8, 1);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), m.TextPage()));
}

// NoSnow 256: any non-zero word for the copies, only its low byte for the
// paint. A synchronised access waits for the retrace to end with interrupts
// enabled, and masks them only for the wait for the next start.
TEST_F(RegionTest, NoSnowWordVersusLowByte) {
  testpc::RetraceProbe probe;
  probe.Attach(m);
  std::vector<uint16_t> screen(ScreenCells);
  SaveScreen(screen.data(), 0, 256);
  RestoreScreen(screen.data(), 0, 256);
  std::array<uint16_t, 2> region{};
  SaveRegion(region.data(), 2, 1, 1, 1, 2, 0, 256);
  RestoreRegion(region.data(), 2, 1, 1, 1, 2, 0, 256);
  EXPECT_EQ(probe.reads, 0u);

  PaintRegion(1, 1, 1, 3, 0x1F, 0, 256);
  EXPECT_EQ(probe.starts, 3u);
  EXPECT_GT(probe.unmasked, 0u);
  EXPECT_GT(probe.masked, 0u);
  EXPECT_TRUE(m.InterruptsEnabled());

  probe = {};
  probe.Attach(m);
  SaveRegion(region.data(), 2, 1, 1, 1, 2, 0, 0);
  RestoreRegion(region.data(), 2, 1, 1, 1, 2, 0, 0);
  EXPECT_EQ(probe.starts, 4u);
}

// Colour only at 3D4h: any other CRTC port, monochrome or not, means B000h,
// page 0 and no waiting.
TEST(RegionsMono, UseSegmentB000WithoutWaiting) {
  for (uint16_t crtc : {0x3B4, 0x3C4}) {
    emu::Machine m;
    Bound bound(m);
    testpc::SetBiosWord(m, 0x63, crtc);
    m.At(pc::MonoTextSegment, 0) = 'm';
    std::vector<uint16_t> screen(ScreenCells);
    SaveScreen(screen.data(), 1, 0);
    EXPECT_EQ(screen[0] & 0xFF, 'm');
    screen[1] = 0x1F41;
    RestoreScreen(screen.data(), 1, 0);
    EXPECT_EQ(m.At(pc::MonoTextSegment, 2), 'A');
    PaintRegion(1, 1, 1, 1, 0x70, 3, 0);
    EXPECT_EQ(m.At(pc::MonoTextSegment, 1), 0x70);
    std::array<uint16_t, 1> cell{};
    SaveRegion(cell.data(), 1, 1, 2, 1, 2, 2, 0);
    EXPECT_EQ(cell[0], 0x1F41);
    RestoreRegion(cell.data(), 1, 1, 3, 1, 3, 2, 0);
    EXPECT_EQ(m.At(pc::MonoTextSegment, 4), 'A');
    EXPECT_EQ(m.StatusReads(), 0u);
  }
}

}  // namespace
