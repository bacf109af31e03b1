#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/services/emulated_screen.h"
#include "window/window.h"

namespace {

using testpc::Bound;
using testpc::Cell;
using testpc::CellAt;

struct Window {
  int16_t top = 5, left = 10, bottom = 10, right = 30;
  int16_t style = SingleFrame, fore = 15, back = 1;
  int16_t explode = 0, shadow = NoShadow, titleColor = -1;
  const char* title = "";

  // Draws, and checks what every call gives back.
  void Draw() {
    const int16_t styleBefore = style;
    DrawWindow(top, left, bottom, right, style, fore, back, explode, shadow,
               titleColor, title, 0, 1);
    EXPECT_EQ(style,
              styleBefore >= BlankFrame && styleBefore < FrameStyles ? styleBefore : BlankFrame);
    EXPECT_EQ(explode, 0);
    EXPECT_EQ(shadow, NoShadow);
    EXPECT_STREQ(title, "");
  }
};

std::string RowText(emu::Machine& m, int row, int from, int to) {
  std::string text;
  for (int col = from; col <= to; ++col) text += static_cast<char>(CellAt(m, row, col).ch);
  return text;
}

class DrawWindowTest : public ::testing::Test {
 protected:
  DrawWindowTest() { testpc::FillDistinct(m); }
  std::vector<uint8_t> Snapshot() const {
    return {m.TextPage(), m.TextPage() + pc::TextPageBytes};
  }
  emu::Machine m;
  Bound bound{m};
};

// Style 1, W = 10: a title of W - 3 characters is the longest that is set in.
TEST_F(DrawWindowTest, TitleFitsWithOneEdgeCharacterToSpare) {
  const struct {
    const char* title;
    const char* topLine;
  } cases[] = {
      {"Seven77", "\xDA[Seven77]\xC4\xBF"},
      {"Eight888", "\xDA\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xBF"},
      {"", "\xDA\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xBF"},
  };
  for (const auto& c : cases) {
    Window w{.left = 11, .right = 20, .title = c.title};
    w.Draw();
    EXPECT_EQ(RowText(m, 4, 10, 21), c.topLine) << c.title;
  }
}

TEST_F(DrawWindowTest, TitleColourModes) {
  const struct {
    int16_t titleColor, back;
    uint8_t titleAttr, frameAttr;
  } cases[] = {
      {-1, 1, 0x1F, 0x1F},
      {14, 1, 0x1E, 0x1F},
      {30, 1, 0x9E, 0x1F},
      {79, 2, 0x4F, 0x2F},
  };
  for (const auto& c : cases) {
    Window w{.back = c.back, .titleColor = c.titleColor, .title = "Ab"};
    w.Draw();
    EXPECT_EQ(CellAt(m, 4, 10), (Cell{'[', c.frameAttr})) << c.titleColor;
    EXPECT_EQ(CellAt(m, 4, 11), (Cell{'A', c.titleAttr})) << c.titleColor;
    EXPECT_EQ(CellAt(m, 4, 12), (Cell{'b', c.titleAttr})) << c.titleColor;
    EXPECT_EQ(CellAt(m, 4, 13), (Cell{']', c.frameAttr})) << c.titleColor;
    EXPECT_EQ(CellAt(m, 4, 14), (Cell{0xC4, c.frameAttr})) << c.titleColor;
  }
}

TEST_F(DrawWindowTest, FrameStyles) {
  const struct {
    int16_t style;
    const char* top;
    const char* side;
    const char* bottom;
  } cases[] = {
      {BlankFrame, "    ", "    ", "    "},
      {SingleFrame, "\xDA\xC4\xC4\xBF", "\xB3  \xB3", "\xC0\xC4\xC4\xD9"},
      {DoubleFrame, "\xC9\xCD\xCD\xBB", "\xBA  \xBA", "\xC8\xCD\xCD\xBC"},
      {DoubleSideFrame, "\xD6\xC4\xC4\xB7", "\xBA  \xBA", "\xD3\xC4\xC4\xBD"},
      {DoubleTopFrame, "\xD5\xCD\xCD\xB8", "\xB3  \xB3", "\xD4\xCD\xCD\xBE"},
      {FrameStyles, "    ", "    ", "    "},
      {7, "    ", "    ", "    "},
      {-1, "    ", "    ", "    "},
  };
  for (const auto& c : cases) {
    Window w{.top = 3, .left = 3, .bottom = 3, .right = 4, .style = c.style};
    w.Draw();
    EXPECT_EQ(RowText(m, 2, 2, 5), c.top) << c.style;
    EXPECT_EQ(RowText(m, 3, 2, 5), c.side) << c.style;
    EXPECT_EQ(RowText(m, 4, 2, 5), c.bottom) << c.style;
  }
}

// Style 0 over the report's list area blanks exactly the frame's rectangle.
TEST_F(DrawWindowTest, StyleZeroBlanksTheFrameRectangleOnly) {
  const std::vector<uint8_t> before = Snapshot();
  Window w{.top = 8, .left = 3, .bottom = 21, .right = 77, .style = BlankFrame,
           .fore = 7, .back = 0};
  w.Draw();
  for (int row = 1; row <= pc::TextRows; ++row)
    for (int col = 1; col <= pc::TextColumns; ++col) {
      const size_t at = testpage::At(row, col);
      const bool frame = row >= 7 && row <= 22 && col >= 2 && col <= 78;
      ASSERT_EQ(CellAt(m, row, col),
                frame ? (Cell{' ', 0x07}) : (Cell{before[at], before[at + 1]}))
          << row << ", " << col;
    }
}

// Interior rows 5 to 10, columns 10 to 30: the frame covers rows 4 to 11 and
// columns 9 to 31. Every cell of the page is the frame's, the shadow's or as
// it was.
TEST_F(DrawWindowTest, ShadowKinds) {
  using Where = std::function<bool(int row, int col)>;
  const Where leftAndBelow = [](int row, int col) {
    return (row >= 5 && row <= 11 && (col == 7 || col == 8)) ||
           (row == 12 && col >= 7 && col <= 29);
  };
  const Where rightAndBelow = [](int row, int col) {
    return (row >= 5 && row <= 12 && (col == 32 || col == 33)) ||
           (row == 12 && col >= 11 && col <= 32);
  };
  const struct {
    int16_t shadow;
    Where where;
    bool keepsCharacters;
    uint8_t attr;
  } cases[] = {
      {7, leftAndBelow, false, 0x07},
      {0x1F70, leftAndBelow, false, 0x70},
      {BlackShadow, leftAndBelow, true, 0x00},
      {GreyShadow, leftAndBelow, true, 0x08},
      {RightGreyShadow, rightAndBelow, true, 0x08},
      {-100, rightAndBelow, true, 0x08},
  };
  for (const auto& c : cases) {
    testpc::FillDistinct(m);
    const std::vector<uint8_t> before = Snapshot();
    Window w{.shadow = c.shadow};
    w.Draw();
    for (int row = 1; row <= pc::TextRows; ++row)
      for (int col = 1; col <= pc::TextColumns; ++col) {
        const size_t at = testpage::At(row, col);
        const Cell was{before[at], before[at + 1]};
        const Cell is = CellAt(m, row, col);
        if (row >= 4 && row <= 11 && col >= 9 && col <= 31) {
          ASSERT_EQ(is.attr, 0x1F) << c.shadow << ": " << row << ", " << col;
        } else if (c.where(row, col)) {
          ASSERT_EQ(is, (Cell{c.keepsCharacters ? was.ch : uint8_t{0xB0}, c.attr}))
              << c.shadow << ": " << row << ", " << col;
        } else {
          ASSERT_EQ(is, was) << c.shadow << ": " << row << ", " << col;
        }
      }
  }
}

TEST_F(DrawWindowTest, HidesTheCursorWithoutMovingIt) {
  testpc::SetBiosWord(m, pc::bda::CursorPositions, 0x060C);  // row 7, column 13
  Window w;
  w.Draw();
  EXPECT_EQ(m.CursorShape(), 0x2707);
  EXPECT_EQ(m.CursorRow(), 6);
  EXPECT_EQ(m.CursorColumn(), 12);
}

// Zero-width and zero-height interiors: corners only, and the bottom line
// straight under the top line.
TEST_F(DrawWindowTest, EmptyInteriors) {
  Window narrow{.top = 3, .left = 5, .bottom = 4, .right = 4, .style = DoubleFrame};
  narrow.Draw();
  EXPECT_EQ(RowText(m, 2, 4, 5), "\xC9\xBB");
  EXPECT_EQ(RowText(m, 3, 4, 5), "\xBA\xBA");
  EXPECT_EQ(RowText(m, 5, 4, 5), "\xC8\xBC");

  Window flat{.top = 10, .left = 5, .bottom = 9, .right = 6, .style = SingleFrame};
  flat.Draw();
  EXPECT_EQ(RowText(m, 9, 4, 7), "\xDA\xC4\xC4\xBF");
  EXPECT_EQ(RowText(m, 10, 4, 7), "\xC0\xC4\xC4\xD9");
}

// The frame's extent on the page (rows and columns of cells in its
// attribute), which during an animation is that of the step last drawn.
struct Extent {
  int top = 99, left = 99, bottom = 0, right = 0;
  bool operator==(const Extent&) const = default;
};

Extent FrameExtent(emu::Machine& m, uint8_t attr) {
  Extent e;
  for (int row = 1; row <= pc::TextRows; ++row)
    for (int col = 1; col <= pc::TextColumns; ++col)
      if (CellAt(m, row, col).attr == attr) {
        e.top = std::min(e.top, row);
        e.bottom = std::max(e.bottom, row);
        e.left = std::min(e.left, col);
        e.right = std::max(e.right, col);
      }
  return e;
}

// The About window's size: eight steps from the centre, a pause after each.
TEST_F(DrawWindowTest, OpeningAnimationSteps) {
  std::vector<Extent> steps;
  m.onStatusRead = [&](emu::Machine& machine, uint64_t) {
    const Extent e = FrameExtent(machine, 0x1F);
    if (steps.empty() || !(steps.back() == e)) steps.push_back(e);
  };
  for (int i = 0; i < pc::TextPageBytes; i += 2) {  // a blank page: no cell in 1Fh yet
    m.TextPage()[i] = ' ';
    m.TextPage()[i + 1] = 0x07;
  }
  Window w{.top = 14, .left = 32, .bottom = 23, .right = 78, .style = DoubleFrame,
           .explode = 1, .shadow = GreyShadow, .title = "About"};
  w.Draw();
  // Interior rectangles of the steps, framed one cell further out.
  const Extent interiors[] = {
      {18, 52, 19, 58}, {17, 49, 20, 61}, {16, 46, 21, 64}, {15, 43, 22, 67},
      {14, 40, 23, 70}, {14, 37, 23, 73}, {14, 34, 23, 76}, {14, 32, 23, 78},
  };
  ASSERT_EQ(steps.size(), std::size(interiors));
  for (size_t i = 0; i < steps.size(); ++i) {
    const Extent& in = interiors[i];
    EXPECT_EQ(steps[i], (Extent{in.top - 1, in.left - 1, in.bottom + 1, in.right + 1}))
        << "step " << i + 1;
  }

  // The page ends as a window drawn at once leaves it.
  emu::Machine at;
  {
    Bound other(at);
    for (int i = 0; i < pc::TextPageBytes; i += 2) {
      at.TextPage()[i] = ' ';
      at.TextPage()[i + 1] = 0x07;
    }
    Window once{.top = 14, .left = 32, .bottom = 23, .right = 78, .style = DoubleFrame,
                .shadow = GreyShadow, .title = "About"};
    once.Draw();
  }
  emu::Machine::Bind(&m);
  EXPECT_TRUE(std::equal(m.TextPage(), m.TextPage() + pc::TextPageBytes, at.TextPage()));
}

TEST_F(DrawWindowTest, AnimationPauses) {
  const struct {
    int16_t explode, top, left, bottom, right;
    uint64_t starts;
  } cases[] = {
      {5, 14, 32, 23, 78, 8 * 5},  // eight steps of five retraces
      {-5, 14, 32, 23, 78, 0},     // the same steps without pauses
      {1, 10, 10, 10, 10, 1},      // a 1 x 1 interior: one step
      {3, 10, 10, 9, 9, 3},        // no interior at all: one step
  };
  for (const auto& c : cases) {
    testpc::RetraceProbe probe;
    probe.Attach(m);
    Window w{.top = c.top, .left = c.left, .bottom = c.bottom, .right = c.right,
             .explode = c.explode};
    w.Draw();
    EXPECT_EQ(probe.starts, c.starts) << c.explode;
  }
}

// Outside the limits nothing is drawn off the page and nothing hangs.
TEST_F(DrawWindowTest, RectanglesOffThePage) {
  const struct {
    int16_t top, left, bottom, right, explode, shadow;
  } cases[] = {
      {1, 1, 25, 80, 0, 7},         {-5, -5, 40, 120, 1, -3},
      {20, 20, 10, 10, 4, 0},       {-32768, -32768, 32767, 32767, 0, 5},
      {10, 60, 12, 32767, 2, -1},   {12, 12, 12, 5, -1, 0},
  };
  for (const auto& c : cases) {
    Window w{.top = c.top, .left = c.left, .bottom = c.bottom, .right = c.right,
             .explode = c.explode, .shadow = c.shadow, .title = "Title"};
    w.Draw();
    for (int i = pc::TextPageBytes; i < 0x8000; ++i)
      ASSERT_EQ(m.TextPage()[i], 0) << c.top << ", " << c.left << ": " << i;
  }
}

}  // namespace
