#include "platform/terminal/screen/renderer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/host/page_text.h"
#include "platform/text/cp437.h"
#include "tests/page_cells.h"

namespace {

using namespace terminal;

// A terminal that keeps what was put where, as a screen does.
class VirtualScreen : public Surface {
 public:
  VirtualScreen(int rows, int columns)
      : rows_(rows), columns_(columns), cells_(static_cast<size_t>(rows * columns)) {
    for (Look& l : cells_) l.plain = true;  // cleared, as a whole frame finds it
  }
  // Rows and columns count from 0. Only the glyph itself may be put: the covered half of a wide
  // one is filled in here, so a caller that sent it as well would fail the test. A narrow glyph
  // put over a wide one leaves the old right half standing, so the renderer has to send that cell
  // again.
  void Put(int row, int column, const Look& look) override {
    ASSERT_LT(row, rows_);
    ASSERT_LT(column, columns_);
    ASSERT_FALSE(look.continued);
    cells_[static_cast<size_t>(row * columns_ + column)] = look;
    // Counts calls, not cells covered: a wide glyph is one put.
    ++puts;
    // a double-width glyph covers the next cell too
    if (column + 1 < columns_ && IsWide(look.glyph)) {
      Look right = look;
      right.glyph = 0;
      right.continued = true;
      cells_[static_cast<size_t>(row * columns_ + column + 1)] = right;
    }
  }
  // Compares the cells alone, not the dimensions or the count of puts, so both screens must have
  // been made the same size.
  bool operator==(const VirtualScreen& other) const { return cells_ == other.cells_; }
  const Look& At(int r, int c) const { return cells_[static_cast<size_t>(r * columns_ + c)]; }
  // A rough rule that is enough for the glyphs used here. Put and the width function given to
  // ComposeFrame both rest on it; if they differed, frame and screen would disagree about which
  // cells are covered.
  static bool IsWide(char32_t g) { return (g >= 0x3000 && g <= 0x9FFF) || g >= 0x1F300; }
  static int Width(char32_t g) { return IsWide(g) ? 2 : 1; }
  int puts = 0;

 private:
  int rows_, columns_;
  std::vector<Look> cells_;
};

std::vector<uint8_t> BlankPage(uint8_t attr = 0x07) {
  std::vector<uint8_t> page(pc::TextPageBytes);
  for (int i = 0; i < pc::TextPageBytes; i += 2) page[i] = ' ', page[i + 1] = attr;
  return page;
}

// Row and column count from 1, as testpage::At takes them, while Frame::At counts from 0: text
// written at 1, 1 is read back at 0, 0. A zero byte ends the text, so a NUL cell has to be stored
// directly.
void Write(std::vector<uint8_t>& page, int row, int column, const char* text, uint8_t attr) {
  for (int i = 0; text[i] != 0; ++i) {
    const size_t at = testpage::At(row, column + i);
    page[at] = static_cast<uint8_t>(text[i]);
    page[at + 1] = attr;
  }
}

// After the glyph and the two colours, a Look's flags stand in the order bold, blink, underline,
// reverse. For example 0x9C is blink (0x80), background 1 and foreground 12; with eight colours
// 0x1E becomes foreground 14 - 8 = 6, drawn bold.
TEST(CellLook, ColoursMonochromeAndGlyphs) {
  const struct {
    uint8_t chr, attr;
    Palette palette;
    Look look;
  } cases[] = {
      {'A', 0x1F, Palette::Colour16, {U'A', 15, 1}},
      {0xFE, 0x9C, Palette::Colour16, {U'\u25A0', 12, 1, false, true}},
      {0xCD, 0x1E, Palette::Colour8, {U'\u2550', 6, 1, true}},
      {'x', 0x07, Palette::Mono, {U'x', 7, 0}},
      {'x', 0x0F, Palette::Mono, {U'x', 7, 0, true}},
      {'x', 0x01, Palette::Mono, {U'x', 7, 0, false, false, true}},
      {'x', 0x09, Palette::Mono, {U'x', 7, 0, true, false, true}},
      {'x', 0x70, Palette::Mono, {U'x', 7, 0, false, false, false, true}},
      {'x', 0xF0, Palette::Mono, {U'x', 7, 0, false, true, false, true}},
      {'x', 0x00, Palette::Mono, {U' ', 7, 0}},
      {'x', 0x08, Palette::Mono, {U' ', 7, 0}},
      {'x', 0x1F, Palette::Mono, {U'x', 7, 0, true}},
      {0x00, 0x07, Palette::Colour16, {U' ', 7, 0}},
      {0x01, 0x07, Palette::Colour16, {U'\u263A', 7, 0}},
      {0xB3, 0x07, Palette::Colour16, {U'\u2502', 7, 0}},
      {0xFF, 0x07, Palette::Colour16, {U'\u00A0', 7, 0}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LookOf(c.chr, c.attr, c.palette), c.look)
        << std::hex << int(c.chr) << " " << int(c.attr) << " " << int(c.palette);
  }
  // Each byte must come back from Unicode as itself, so no two may share a character. Byte 0 is
  // the exception: it is shown as a space and comes back as 0x20.
  for (int b = 0; b < 256; ++b) {
    const int back = text::UnicodeToCp437(text::Cp437ToUnicode(static_cast<uint8_t>(b)));
    EXPECT_EQ(back, b == 0 ? 0x20 : b) << b;
  }
}

// Eight colours: a bright colour is its base colour drawn bold, except
// where that is the background's, which would hide the text.
TEST(CellLook, EightColoursNeverDrawTextInItsBackgroundsColour) {
  const struct {
    uint8_t attr;
    uint8_t fore, back;
    bool bold;
  } cases[] = {
      {0x1E, 6, 1, true},   // yellow on blue: brown, bold
      {0x1C, 4, 1, true},   // light red on blue
      {0x1F, 7, 1, true},   // bright white on blue
      {0x19, 7, 1, true},   // light blue on blue: light grey, bold
      {0x08, 7, 0, false},  // dark grey on black: light grey, dim
      {0x18, 0, 1, true},   // dark grey on blue: black, bold
      {0x7F, 0, 7, true},   // bright white on light grey: black, bold
      {0x11, 1, 1, false},  // a dim colour on itself stays hidden, as on the PC
      {0x07, 7, 0, false},
  };
  for (const auto& c : cases) {
    const Look look = LookOf('x', c.attr, Palette::Colour8);
    EXPECT_EQ(look.fore, c.fore) << std::hex << int(c.attr);
    EXPECT_EQ(look.back, c.back) << std::hex << int(c.attr);
    EXPECT_EQ(look.bold, c.bold) << std::hex << int(c.attr);
  }
  // All 256 attributes, blinking ones included. Only those with the bright bit are held to differ
  // from their background, since a dim colour on itself, such as 0x11, is meant to stay hidden.
  for (int attr = 0; attr < 256; ++attr) {
    const Look look = LookOf('x', static_cast<uint8_t>(attr), Palette::Colour8);
    EXPECT_LT(look.fore, 8);
    if ((attr & 0x08) != 0) {
      EXPECT_NE(look.fore, look.back) << std::hex << attr;
    }
  }
}

// Each step changes the page, the legend or the size; after every step what
// the partial updates left on the screen equals a full redraw of that frame.
TEST(Renderer, PartialUpdatesEqualAFullRedraw) {
  struct Step {
    const char* what;
    int rows, columns;
    std::vector<LegendLine> legend;
    void (*change)(std::vector<uint8_t>&);
  };
  // The changes add up on one page, so the order counts. The wide glyphs come just before a
  // shorter legend, which must clear both halves of each. Row 24 is written while only 20 rows
  // show, and has to appear once the terminal grows again.
  const Step steps[] = {
      {"notice", 30, 100, {}, [](auto& p) { Write(p, 3, 24, "..... Scanning .....", 0x1C); }},
      {"report",
       30,
       100,
       {{6, "C: /"}, {7, "D: /home"}},
       [](auto& p) { Write(p, 3, 24, "C: \xFE\xFE\xFE   12.34   56.78  ", 0x1F); }},
      {"wide legend glyph",
       30,
       100,
       {{6, "C: /"}, {7, "D: /\xe6\x97\xa5\xe6\x9c\xac"}},
       [](auto&) {}},
      {"legend shrinks", 30, 100, {{6, "C: /"}}, [](auto&) {}},
      {"next page", 30, 100, {{7, "E: /srv"}}, [](auto&) {}},
      {"blink and mono attrs",
       30,
       100,
       {{6, "C: /"}},
       [](auto& p) { Write(p, 10, 5, "\xFE\xFE", 0x8C); }},
      {"smaller than the page",
       20,
       60,
       {{6, "C: /"}},
       [](auto& p) { Write(p, 24, 1, "last rows", 0x70); }},
      {"legend clipped", 30, 86, {{6, "C: /very/long/mount/point"}}, [](auto&) {}},
      {"restored", 30, 100, {}, [](auto& p) { p = BlankPage(); }},
  };
  std::vector<uint8_t> page = BlankPage();
  Renderer incremental;
  std::unique_ptr<VirtualScreen> screen;
  int lastRows = 0, lastColumns = 0;
  for (const Step& step : steps) {
    step.change(page);
    // A resized terminal starts empty, but the incremental renderer is kept and not told: Draw
    // must notice the new size itself and send the whole frame. The zeros before the loop make the
    // first step create the screen.
    if (step.rows != lastRows || step.columns != lastColumns) {
      screen = std::make_unique<VirtualScreen>(step.rows, step.columns);
      lastRows = step.rows, lastColumns = step.columns;
    }
    const Frame frame =
        ComposeFrame(page.data(), Palette::Colour16, step.legend, step.rows, step.columns,
                     VirtualScreen::Width);
    incremental.Draw(frame, *screen);

    // A renderer with no earlier frame sends everything, which gives the screen to compare with.
    // Comparing after every step names the step that left a stale cell, before a later one can
    // paint over it.
    VirtualScreen whole(step.rows, step.columns);
    Renderer fresh;
    fresh.Draw(frame, whole);
    EXPECT_TRUE(*screen == whole) << step.what;
  }
}

TEST(Renderer, SendsOnlyTheCellsThatChanged) {
  std::vector<uint8_t> page = BlankPage(0x1F);
  VirtualScreen screen(25, 80);
  Renderer renderer;
  auto draw = [&]() {
    screen.puts = 0;
    renderer.Draw(ComposeFrame(page.data(), Palette::Colour16, {}, 25, 80, VirtualScreen::Width),
                  screen);
    return screen.puts;
  };
  EXPECT_EQ(draw(), 2000);
  EXPECT_EQ(draw(), 0);
  Write(page, 5, 10, "abc", 0x1F);
  EXPECT_EQ(draw(), 3);
  page[testpage::At(6, 4) + 1] = 0x17;  // an attribute alone
  EXPECT_EQ(draw(), 1);
  renderer.Invalidate();
  EXPECT_EQ(draw(), 2000);
}

TEST(PlainText, RowsTrimmedAndTrailingEmptyRowsDropped) {
  std::vector<uint8_t> page = BlankPage();
  Write(page, 1, 1, "\xC9\xCD\xBB", 0x1F);
  Write(page, 3, 3, "x  ", 0x07);
  page[testpage::At(4, 80)] = 0;  // a NUL cell is blank too
  // Spaces before the x stay and those after it go. The empty row 2 is kept because a row with
  // text follows it; rows 4 to 25 are dropped, and a blank page gives not even a newline.
  EXPECT_EQ(host::PageText(page.data()), "\xe2\x95\x94\xe2\x95\x90\xe2\x95\x97\n\n  x\n");
  EXPECT_EQ(host::PageText(BlankPage().data()), "");
}

// A legend line stands on its row; one too long for its room ends in "…"; a
// combining mark goes on the glyph before it rather than into a cell of its
// own.
TEST(Frame, LegendOnItsRowCutWithAnEllipsisAndMarksOnTheirGlyphs) {
  const std::vector<uint8_t> page = BlankPage();
  // A width of 0 is what makes U+0301 a combining mark for ComposeFrame.
  auto width = [](char32_t g) { return g == U'\u0301' ? 0 : VirtualScreen::Width(g); };
  auto lineOf = [](const Frame& f, int row) {
    std::u32string text;
    for (int c = LegendColumn - 1; c < f.columns; ++c) text += f.At(row, c).glyph;
    while (!text.empty() && text.back() == U' ') text.pop_back();
    return text;
  };
  // Legend rows count from 0, unlike those of Write: row 6 is the page's seventh row.
  const Frame rows =
      ComposeFrame(page.data(), Palette::Colour16, {{6, "C: /"}, {9, "E: /srv"}}, 25, 100, width);
  for (int r = 0; r < 25; ++r) {
    EXPECT_EQ(lineOf(rows, r), r == 6 ? U"C: /" : r == 9 ? U"E: /srv" : U"") << r;
  }
  // The legend starts at cell 81 counted from 0, so 90 columns leave it 9 cells: 8 glyphs and the
  // ellipsis. The 9 glyphs of the next case fill the same room uncut.
  const Frame cut =
      ComposeFrame(page.data(), Palette::Colour16, {{6, "C: /very/long"}}, 25, 90, width);
  EXPECT_EQ(lineOf(cut, 6), U"C: /very\u2026");
  const Frame fits =
      ComposeFrame(page.data(), Palette::Colour16, {{6, "C: /very/"}}, 25, 90, width);
  EXPECT_EQ(lineOf(fits, 6), U"C: /very/") << "just fits: not cut";
  // 88 columns leave 7 cells, 81 to 87. "C: /" takes four and the first wide glyph 85 and 86; a
  // second would need two more, so the ellipsis takes the last one.
  const Frame wide =
      ComposeFrame(page.data(), Palette::Colour16, {{6, "C: /\u65E5\u672C\u8A9E"}}, 25, 88, width);
  EXPECT_EQ(wide.At(6, 85).glyph, U'\u65E5');
  EXPECT_EQ(wide.At(6, 87).glyph, U'\u2026') << "no half of a wide glyph";

  const Frame marked =
      ComposeFrame(page.data(), Palette::Colour16, {{6, "D: /cafe\u0301!"}}, 25, 100, width);
  // The e is glyph 7 of the line, counted from 0. Had the mark taken a cell, the exclamation mark
  // would stand at 9 instead of 8.
  const Look& e = marked.At(6, LegendColumn - 1 + 7);
  EXPECT_EQ(e.glyph, U'e');
  EXPECT_EQ(e.marks[0], U'\u0301');
  EXPECT_EQ(marked.At(6, LegendColumn - 1 + 8).glyph, U'!');
}

// The report's window (rows 1 to 12, the frame on columns 1 to 79) and,
// with About, the About window over it (rows 13 to 24, columns 31 to 79)
// with its grey shadow on the two columns left of it and on row 25.
std::vector<uint8_t> WindowPage(bool about) {
  std::vector<uint8_t> page = BlankPage();
  auto box = [&page](int top, int left, int bottom, int right) {
    for (int r = top; r <= bottom; ++r) {
      for (int c = left; c <= right; ++c) {
        const bool edge = r == top || r == bottom || c == left || c == right;
        Write(page, r, c, edge ? "\xCD" : " ", 0x1F);
      }
    }
  };
  box(1, 1, 12, 79);
  if (!about) return page;
  box(13, 31, 24, 79);
  for (int r = 14; r <= 25; ++r) {
    for (int c = r == 25 ? 31 : 29; c <= (r == 25 ? 80 : 30); ++c) {
      page[testpage::At(r, c) + 1] = 0x08;
    }
  }
  return page;
}

std::u32string RowOf(const Frame& f, int row) {
  std::u32string text;
  for (int c = 0; c < f.columns && c < 200; ++c) text += f.At(row, c).glyph;
  while (!text.empty() && text.back() == U' ') text.pop_back();
  return text;
}

// The size line stands on the terminal's last row when a row or column that
// the window draws on lies outside the terminal, and only where that row
// shows nothing of the window; the About window's shadow is no part of it.
TEST(Frame, TheSizeLineOnlyWhereTheWindowIsCutAndNeverOverIt) {
  const std::u32string none;
  const struct {
    bool about;
    int rows, columns;
    std::u32string last;
  } cases[] = {
      {false, 24, 80, none},
      {false, 12, 79, none},
      {true, 24, 80, none},
      {true, 24, 79, none},
      {false, 30, 78, U"The window needs 80 \u00D7 25; this terminal is 78 \u00D7 30."},
      {false, 13, 78, U"The window needs 80 \u00D7 25; this terminal is 78 \u00D7 13."},
      {false, 13, 20, U"The window needs 80\u2026"},
      {true, 30, 70, U"The window needs 80 \u00D7 25; this terminal is 70 \u00D7 30."},
      {true, 25, 70, U"The window needs 80 \u00D7 25; this terminal is 70 \u00D7 25."},
      {false, 12, 78, U"\u2550\u2550\u2550\u2550"},  // the window's last row
      {false, 8, 50, U"\u2550"},
      {true, 20, 80, U"                              \u2550"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.columns) + " x " + std::to_string(c.rows) +
                 (c.about ? " About" : ""));
    const std::vector<uint8_t> page = WindowPage(c.about);
    const Frame f =
        ComposeFrame(page.data(), Palette::Colour16, {}, c.rows, c.columns, VirtualScreen::Width);
    const std::u32string last = RowOf(f, c.rows - 1);
    const bool line = c.last.rfind(U"The window", 0) == 0;
    if (line) {
      EXPECT_EQ(last, c.last);
      EXPECT_TRUE(f.At(c.rows - 1, 0).reverse);
      EXPECT_TRUE(f.At(c.rows - 1, c.columns - 1).reverse) << "the whole row";
    } else {
      EXPECT_EQ(last.substr(0, c.last.size()), c.last);
      EXPECT_FALSE(f.At(c.rows - 1, 0).reverse);
    }
    EXPECT_EQ(f.At(0, 0).glyph, U'\u2550') << "the page above it";
    for (int r = 0; r < c.rows - 1; ++r) EXPECT_FALSE(f.At(r, 0).reverse) << r;
  }
}

// What is kept of a frame is what is drawn, the window and the legend,
// however large the terminal says it is.
TEST(Frame, WhatIsKeptDoesNotGrowWithTheTerminal) {
  const std::vector<uint8_t> page = WindowPage(true);
  const std::vector<LegendLine> legend = {{6, "C: /"}, {7, "D: /home"}};
  for (const int size : {2000, 8000, 46341}) {
    SCOPED_TRACE(size);
    const Frame f =
        ComposeFrame(page.data(), Palette::Colour16, legend, size, size, VirtualScreen::Width);
    EXPECT_LE(f.cells.size(), size_t{25} * 100);
    EXPECT_EQ(RowOf(f, 6).substr(LegendColumn - 1), U"C: /");
    EXPECT_EQ(f.At(size - 1, size - 1).glyph, U' ');
    EXPECT_TRUE(f.At(size - 1, size - 1).plain);
  }
  // The size line, below the window, is kept too.
  const Frame narrow =
      ComposeFrame(page.data(), Palette::Colour16, legend, 46341, 60, VirtualScreen::Width);
  EXPECT_LE(narrow.cells.size(), size_t{26} * 100);
  EXPECT_EQ(RowOf(narrow, 46340),
            U"The window needs 80 \u00D7 25; this terminal is 60 \u00D7 46341.");
}

// Cells the window does not draw on (blank, in the PC's plain grey on
// black, as the screen is cleared) keep the terminal's own colours, at every
// palette; text in grey on black is the window's.
TEST(Frame, CellsTheWindowDoesNotDrawKeepTheTerminalsColours) {
  std::vector<uint8_t> page = WindowPage(false);
  Write(page, 14, 3, "x", 0x07);
  for (const Palette p : {Palette::Colour16, Palette::Colour8, Palette::Mono}) {
    const Frame f = ComposeFrame(page.data(), p, {}, 25, 80, VirtualScreen::Width);
    EXPECT_TRUE(f.At(20, 10).plain) << int(p);
    EXPECT_TRUE(f.At(5, 79).plain) << "right of the frame";
    EXPECT_FALSE(f.At(0, 0).plain);
    EXPECT_FALSE(f.At(13, 2).plain) << "text in grey on black";
    EXPECT_EQ(f.At(13, 2).glyph, U'x');
  }
}

}  // namespace
