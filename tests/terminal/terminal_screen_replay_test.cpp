// The frame writer judged by what a terminal shows: the bytes the terminal
// screen writes are replayed on a virtual terminal, and after every update
// over a run of random frames the screen equals a full redraw of that frame
// on a fresh terminal, and shows the frame.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cwchar>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/page_text.h"
#include "platform/pc_layout.h"
#include "platform/terminal/screen/normal_screen.h"
#include "platform/terminal/screen/renderer.h"
#include "platform/terminal/screen/terminal_screen.h"
#include "platform/text/utf8.h"
#include "tests/terminal/terminal_entry.h"
#include "tests/terminal/virtual_terminal.h"

namespace {

using namespace terminal;

// Where the screens under test write: the terminal that stays, and the one
// a full redraw is made on.
vt::VirtualTerminal* shown = nullptr;
int writes = 0;
void ToShown(std::string_view bytes) {
  ++writes;
  shown->Feed(bytes);
}
vt::VirtualTerminal* fresh = nullptr;
void ToFresh(std::string_view bytes) { fresh->Feed(bytes); }

// An environment variable set for a while.
class Setting {
 public:
  Setting(const char* name, const std::string& value) : name_(name) {
    const char* before = std::getenv(name);
    had_ = before != nullptr;
    if (had_) before_ = before;
    setenv(name, value.c_str(), 1);
  }
  ~Setting() {
    if (had_)
      setenv(name_, before_.c_str(), 1);
    else
      unsetenv(name_);
  }
  Setting(const Setting&) = delete;
  Setting& operator=(const Setting&) = delete;

 private:
  const char* name_;
  bool had_ = false;
  std::string before_;
};

// The terminal's size as the screen takes it when it has no terminal to ask.
struct WindowSize {
  WindowSize(int rows, int columns)
      : lines("LINES", std::to_string(rows)), cols("COLUMNS", std::to_string(columns)) {}
  Setting lines, cols;
};

int Width(char32_t glyph) { return wcwidth(static_cast<wchar_t>(glyph)); }

struct Terminal {
  std::string what;
  Capabilities entry;
  Palette palette;
};

vt::Margins MarginsOf(const Capabilities& c) { return {c.autoMargins, c.wrapsLate}; }

std::vector<Terminal> Terminals() {
  const Capabilities xterm = EntryOf("xterm-256color");
  std::vector<Terminal> terminals = {
      {"xterm-256color", xterm, Palette::Colour16},
      {"xterm-256color in eight colours", xterm, Palette::Colour8},
      {"xterm-256color without colours", xterm, Palette::Mono},
      {"linux", EntryOf("linux"), Palette::Colour8},
      {"vt100", EntryOf("vt100"), Palette::Mono},
  };
  Terminal noDefault{"xterm-256color without its own colours to go back to", xterm,
                     Palette::Colour16};
  noDefault.entry.defaultColours.clear();
  noDefault.entry.defaultColoursKnown = false;
  terminals.push_back(noDefault);
  Terminal early{"xterm-256color wrapping at the last column", xterm, Palette::Colour16};
  early.entry.wrapsLate = false;
  terminals.push_back(early);
  Terminal noScreen{"xterm-256color without a screen of its own", xterm, Palette::Colour16};
  noScreen.entry.enterScreen.clear();
  noScreen.entry.leaveScreen.clear();
  terminals.push_back(noScreen);
  return terminals;
}

// What a cell of the frame looks like on the terminal. The PC's colours are
// the terminal's, as many as the palette has; the cells outside the page,
// and every cell without colours, are in the terminal's own; light grey on
// black is either light grey on black or, where the terminal cannot be
// asked for its own colours again, its own.
std::string Difference(const vt::VirtualTerminal& t, const Frame& f, const Terminal& s) {
  const Capabilities& c = s.entry;
  const bool colours = s.palette != Palette::Mono && c.colours >= 8 && !c.foreground.empty() &&
                       !c.background.empty();
  const int foreMask = s.palette == Palette::Colour16 ? 15 : 7;
  const bool earlyWrap = c.autoMargins && !c.wrapsLate;
  for (int r = 0; r < f.rows; ++r) {
    for (int col = 0; col < f.columns; ++col) {
      const Look& look = f.At(r, col);
      const vt::Cell& cell = t.At(r, col);
      const std::string at = "(" + std::to_string(r) + "," + std::to_string(col) + ") ";
      // A terminal that wraps at its last column would scroll there: the
      // cell stays as the clear left it.
      const bool unwritable =
          earlyWrap && r == f.rows - 1 &&
          (col == f.columns - 1 || (col == f.columns - 2 && f.At(r, col + 1).continued));
      if (unwritable) {
        if (cell != vt::Cell{}) return at + "the last cell was written";
        continue;
      }
      if (look.continued) {
        if (!cell.continued) return at + "not the right half of a wide glyph";
        continue;
      }
      std::u32string text(1, look.glyph);
      for (const char32_t m : look.marks) {
        if (m != 0) text += m;
      }
      if (cell.text != text) {
        std::string want, got;
        for (const char32_t g : text) text::AppendUtf8(want, g);
        for (const char32_t g : cell.text) text::AppendUtf8(got, g);
        return at + "shows '" + got + "', not '" + want + "'";
      }
      const vt::Rendition& is = cell.look;
      if (is.bold != look.bold || is.blink != look.blink || is.underline != look.underline ||
          is.reverse != look.reverse) {
        return at + "'" + t.Text(r) + "': other attributes";
      }
      int fore = -1, back = -1;
      bool either = false;  // light grey on black, drawn as it or in the terminal's own
      if (colours && !look.plain) {
        fore = TerminalColour(static_cast<uint8_t>(look.fore & foreMask));
        back = TerminalColour(static_cast<uint8_t>(look.back & 7));
        if ((look.fore & foreMask) == 7 && (look.back & 7) == 0) {
          either = c.defaultColoursKnown;
          if (!either) fore = back = -1;
        }
      }
      const bool ownColours = is.fore == -1 && is.back == -1;
      const bool right = (is.fore == fore && is.back == back) || (either && ownColours);
      if (!right) {
        return at + "colours " + std::to_string(is.fore) + " on " + std::to_string(is.back) +
               ", not " + std::to_string(fore) + " on " + std::to_string(back);
      }
    }
  }
  return {};
}

// Where T differs from a full redraw of F on a fresh terminal of its
// size, or that redraw from F; empty where neither does.
std::string AgainstAFullRedraw(const vt::VirtualTerminal& t, const Frame& f, const Terminal& s) {
  vt::VirtualTerminal whole(t.Rows(), t.Columns(), MarginsOf(s.entry));
  fresh = &whole;
  std::string difference;
  {
    TerminalScreen redraw(s.entry, ToFresh, -1, -1);
    if (!redraw.Enter(s.palette)) difference = "no full screen for the redraw";
    Renderer first;
    first.Draw(f, redraw);
    redraw.Update();
    if (difference.empty() && !whole.Error().empty()) difference = "the redraw: " + whole.Error();
    if (difference.empty() && !t.SameScreen(whole)) difference = "not what a full redraw shows";
    if (difference.empty()) difference = Difference(t, f, s);
  }
  fresh = nullptr;
  return difference;
}

// The page the frames are made from, changed a little at a time.
class PageScript {
 public:
  explicit PageScript(unsigned seed) : random_(seed), page_(pc::TextPageBytes) {
    for (int i = 0; i < pc::TextPageBytes; i += 2) page_[i] = ' ', page_[i + 1] = 0x07;
  }
  const uint8_t* Page() const { return page_.data(); }
  const std::vector<LegendLine>& Legend() const { return legend_; }
  int Below(int n) { return static_cast<int>(random_() % static_cast<unsigned>(n)); }

  uint8_t Attribute() {
    static constexpr uint8_t Common[] = {0x07, 0x1F, 0x1E, 0x70, 0x8C, 0x00, 0x08,
                                         0x09, 0x01, 0x0F, 0x17, 0x4E, 0x7F};
    return Below(3) == 0 ? static_cast<uint8_t>(Below(256)) : Common[Below(sizeof Common)];
  }
  void ChangeCells() {
    for (int n = 1 + Below(40); n > 0; --n) {
      const int at = 2 * Below(pc::TextPageBytes / 2);
      page_[at] = static_cast<uint8_t>(Below(4) == 0 ? ' ' : Below(256));
      page_[at + 1] = Attribute();
    }
  }
  void WriteLine() {
    static constexpr const char* Lines[] = {"C: \xFE\xFE\xFE\xFE   12.34   56.78  mb",
                                            "\xC9\xCD\xCD\xCD\xCD\xBB", "..... Scanning .....",
                                            "\xB3 D:  \xB0\xB1\xB2\xDB \xB3", ""};
    const char* line = Lines[Below(sizeof Lines / sizeof *Lines)];
    const int row = Below(pc::TextRows), column = Below(pc::TextColumns);
    const uint8_t attr = Attribute();
    for (int i = 0; line[i] != 0 && column + i < pc::TextColumns; ++i) {
      const int at = pc::CellOffset(row, column + i);
      page_[at] = static_cast<uint8_t>(line[i]);
      page_[at + 1] = attr;
    }
  }
  void ChangeLegend() {
    static constexpr const char* Names[] = {
        "C: /",
        "D: /home",
        "E: /srv/\u65E5\u672C\u8A9E",
        "F: /cafe\u0301",
        "G: /\u0410\u0411",
        "H: /a/mount/point/far/too/long/for/the/room/right/of/the/page",
        "I: /\u00FC\u0308x"};
    legend_.clear();
    for (int n = Below(5); n > 0; --n) {
      legend_.push_back({Below(pc::TextRows + 3), Names[Below(sizeof Names / sizeof *Names)]});
    }
  }

 private:
  std::mt19937 random_;
  std::vector<uint8_t> page_;
  std::vector<LegendLine> legend_;
};

struct Size {
  int rows, columns;
};
constexpr Size Sizes[] = {{30, 100}, {25, 80}, {24, 80}, {20, 60}, {26, 86}, {25, 81}, {40, 132}};

// After every update the terminal shows what a full redraw of the frame on a
// fresh one shows, and that is the frame; each update is one write at most,
// and an update with nothing changed writes nothing.
TEST(TerminalScreenReplay, EveryUpdateOverRandomFramesEqualsAFullRedraw) {
  unsigned seed = 1;
  for (const Terminal& setup : Terminals()) {
    ASSERT_TRUE(setup.entry.loaded) << setup.what << " (ncurses-base)";
    SCOPED_TRACE(setup.what);
    Size size = Sizes[0];
    auto window = std::make_unique<WindowSize>(size.rows, size.columns);
    vt::VirtualTerminal terminal(size.rows, size.columns, MarginsOf(setup.entry));
    terminal.Feed("$ drivolux\r\n");
    shown = &terminal;
    writes = 0;
    TerminalScreen screen(setup.entry, ToShown, -1, -1);
    ASSERT_TRUE(screen.Enter(setup.palette));
    Renderer renderer;
    PageScript script(seed++);
    for (int step = 0; step < 120; ++step) {
      bool unchanged = false;
      switch (script.Below(10)) {
        case 0:
        case 1:
        case 2:
        case 3:
          script.ChangeCells();
          break;
        case 4:
        case 5:
          script.WriteLine();
          break;
        case 6:
          script.ChangeLegend();
          break;
        case 7:  // back from a suspension: redrawn whole
          screen.Refit();
          renderer.Invalidate();
          break;
        case 8:  // the window resized
          size = Sizes[script.Below(sizeof Sizes / sizeof *Sizes)];
          window.reset();
          window = std::make_unique<WindowSize>(size.rows, size.columns);
          terminal.Resize(size.rows, size.columns);
          screen.Refit();
          renderer.Invalidate();
          break;
        default:
          unchanged = step > 0;
      }
      const Frame frame = ComposeFrame(script.Page(), setup.palette, script.Legend(), screen.Rows(),
                                       screen.Columns(), Width);
      const int writesBefore = writes;
      renderer.Draw(frame, screen);
      screen.Update();
      ASSERT_LE(writes - writesBefore, 1) << "step " << step;
      if (unchanged) {
        ASSERT_EQ(writes, writesBefore) << "step " << step << ": nothing changed";
      }
      ASSERT_EQ(terminal.Error(), "") << "step " << step;
      ASSERT_EQ(terminal.scrolls, 0) << "step " << step;
      ASSERT_EQ(terminal.alternate, !setup.entry.enterScreen.empty()) << "step " << step;
      if (!setup.entry.hideCursor.empty()) {
        ASSERT_FALSE(terminal.cursorShown) << "step " << step;
      }

      ASSERT_EQ(AgainstAFullRedraw(terminal, frame, setup), "") << "step " << step;
    }
    screen.Leave();
    EXPECT_EQ(terminal.Error(), "");
    EXPECT_FALSE(terminal.alternate);
    EXPECT_EQ(terminal.pen, vt::Rendition{}) << "the attributes the shell had";
    if (!setup.entry.showCursor.empty()) {
      EXPECT_TRUE(terminal.cursorShown);
    }
    if (!setup.entry.leaveScreen.empty()) {
      EXPECT_EQ(terminal.Text(0).substr(0, 10), "$ drivolux") << "the shell's screen back";
    } else {
      // The shell goes on below the page.
      EXPECT_EQ(terminal.cursorRow, size.rows - 1);
      EXPECT_EQ(terminal.cursorColumn, 0);
    }
  }
}

// Looks whose pens turn attributes and colours on and off: bold, blink,
// underline and reverse alone and together, to plain and back, a colour to
// the terminal's own. Side by side in every order, in a frame and from one
// frame to the next, each cell ends as a full redraw draws it.
TEST(TerminalScreenReplay, PenChangesThatTurnAttributesOffEqualAFullRedraw) {
  auto look = [](uint8_t fore, uint8_t back, const char* attributes) {
    Look l;
    l.glyph = U'x';
    l.fore = fore;
    l.back = back;
    for (const char* a = attributes; *a != 0; ++a) {
      l.bold |= *a == 'b';
      l.blink |= *a == 'k';
      l.underline |= *a == 'u';
      l.reverse |= *a == 'r';
      l.plain |= *a == 'p';
    }
    return l;
  };
  const std::vector<Look> looks = {
      look(7, 0, ""),  look(7, 0, "p"),    look(7, 0, "b"),   look(7, 0, "k"), look(7, 0, "u"),
      look(7, 0, "r"), look(7, 0, "bkur"), look(15, 1, "bk"), look(14, 1, ""), look(14, 1, "u"),
      look(0, 7, "r"), look(12, 4, "p"),   look(7, 0, "bu"),  look(9, 0, "k"),
  };
  const int count = static_cast<int>(looks.size());
  for (const Terminal& setup : Terminals()) {
    ASSERT_TRUE(setup.entry.loaded) << setup.what << " (ncurses-base)";
    SCOPED_TRACE(setup.what);
    const WindowSize window(24, 80);
    vt::VirtualTerminal terminal(24, 80, MarginsOf(setup.entry));
    shown = &terminal;
    TerminalScreen screen(setup.entry, ToShown, -1, -1);
    ASSERT_TRUE(screen.Enter(setup.palette));
    Renderer renderer;
    // In frame Step, each row's neighbours are Stride looks apart: over the
    // frames every look stands before every other.
    for (int step = 0; step < 2 * count; ++step) {
      const int stride = 1 + step % (count - 1);
      Frame frame;
      frame.rows = screen.Rows();
      frame.columns = screen.Columns();
      frame.areaRows = 3;
      frame.areaColumns = count + 1;
      for (int r = 0; r < frame.areaRows; ++r) {
        for (int c = 0; c < frame.areaColumns; ++c) {
          frame.cells.push_back(looks[static_cast<size_t>((c * stride + r + step) % count)]);
        }
      }
      const Frame kept = frame;
      renderer.Draw(std::move(frame), screen);
      screen.Update();
      ASSERT_EQ(terminal.Error(), "") << "step " << step;

      ASSERT_EQ(AgainstAFullRedraw(terminal, kept, setup), "") << "step " << step;
    }
    screen.Leave();
    EXPECT_EQ(terminal.pen, vt::Rendition{}) << "the attributes the shell had";
  }
}

// The help written at the cursor, replayed: each row's cells up to its last
// that is not blank in their looks (the PC's plain text, and black behind
// the text, in the terminal's own colours; no colours without a palette),
// nothing after them, and the attributes off at the end of every line.
TEST(NormalScreenReplay, RowsAtTheCursorShowEachCellsLook) {
  unsigned seed = 100;
  for (const Terminal& setup : Terminals()) {
    SCOPED_TRACE(setup.what);
    const Capabilities& c = setup.entry;
    const bool colours = setup.palette != Palette::Mono && c.colours >= 8;
    const int foreMask = setup.palette == Palette::Colour16 ? 15 : 7;
    PageScript script(seed++);
    for (int page = 0; page < 20; ++page) {
      for (int n = 0; n < 4; ++n) script.ChangeCells(), script.WriteLine();
      const std::string text =
          PageRowsText(script.Page(), 0, pc::TextRows, setup.palette, &c, CharacterSet::Utf8);
      vt::VirtualTerminal terminal(pc::TextRows + 1, pc::TextColumns);
      size_t from = 0;
      for (int r = 0; r < pc::TextRows; ++r) {
        const size_t end = text.find('\n', from);
        ASSERT_NE(end, std::string::npos) << "row " << r;
        terminal.Feed(std::string_view(text).substr(from, end - from));
        ASSERT_EQ(terminal.pen, vt::Rendition{}) << "page " << page << ", the end of row " << r;
        terminal.Feed("\r\n");
        from = end + 1;
      }
      ASSERT_EQ(terminal.Error(), "") << "page " << page;
      for (int r = 0; r < pc::TextRows; ++r) {
        for (int col = 0; col < pc::TextColumns; ++col) {
          const std::string at = "page " + std::to_string(page) + " (" + std::to_string(r) + "," +
                                 std::to_string(col) + ")";
          const vt::Cell& cell = terminal.At(r, col);
          if (col >= host::RowEnd(script.Page(), r)) {
            ASSERT_EQ(cell, vt::Cell{}) << at << ": written after the row's end";
            continue;
          }
          const uint8_t attr = script.Page()[pc::CellOffset(r, col) + 1];
          const Look look = LookOf(script.Page()[pc::CellOffset(r, col)], attr, setup.palette);
          ASSERT_EQ(cell.text, std::u32string(1, look.glyph)) << at;
          vt::Rendition want;
          want.bold = look.bold;
          want.blink = look.blink;
          want.underline = look.underline;
          want.reverse = look.reverse;
          if (colours && attr != 0x07) {
            want.fore = TerminalColour(static_cast<uint8_t>(look.fore & foreMask));
            want.back = look.back == 0 ? -1 : TerminalColour(look.back);
          }
          ASSERT_EQ(cell.look, want) << at << " attribute " << static_cast<int>(attr);
        }
      }
    }
  }
}

// The line-drawing set as the entries switch to it: designated into G0
// (xterm's smacs and rmacs), or into G1 and shifted in and out (the Linux
// console's and the vt100's).
TEST(VirtualTerminal, DrawsLinesInTheLineDrawingSet) {
  vt::VirtualTerminal terminal(2, 5);
  terminal.Feed("\033(0lqk\033(Bq\r\n\033)0\016x\017x");
  EXPECT_EQ(terminal.Error(), "");
  EXPECT_EQ(terminal.Text(0), "\u250C\u2500\u2510q ");
  EXPECT_EQ(terminal.Text(1), "\u2502x   ");
}

}  // namespace
