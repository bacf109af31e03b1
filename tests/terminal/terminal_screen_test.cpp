#include "platform/terminal/screen/terminal_screen.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using namespace terminal;

std::vector<std::string> sent;
void Keep(std::string_view bytes) { sent.emplace_back(bytes); }

// An ANSI terminal's entry, 3 x 10, with short strings.
Capabilities Terminal(bool wrapsLate = true, bool ownScreen = true) {
  Capabilities c;
  c.loaded = true;
  c.colours = 256;
  c.pairs = 65536;
  c.placeCursor = "\033[%i%p1%d;%p2%dH";
  c.reset = "<0>";
  c.bold = "<b>";
  c.blink = "<k>";
  c.underline = "<u>";
  c.reverse = "<r>";
  c.foreground = "<f%p1%d>";
  c.background = "<g%p1%d>";
  if (ownScreen) {
    c.enterScreen = "<in>";
    c.leaveScreen = "<out>";
  }
  c.hideCursor = "<hide>";
  c.showCursor = "<show>";
  c.clear = "<clear>";
  c.defaultColours = "<op>";
  c.defaultColoursKnown = true;
  c.autoMargins = true;
  c.wrapsLate = wrapsLate;
  c.entryRows = 3;
  c.entryColumns = 10;
  return c;
}

Look Cell(char32_t glyph, uint8_t fore = 7, uint8_t back = 0) {
  Look l;
  l.glyph = glyph;
  l.fore = fore;
  l.back = back;
  return l;
}

// The first frame is sent in one write, and nothing before it; a frame with
// nothing put sends nothing. What the writes show: the replay tests.
TEST(TerminalScreen, AFrameIsOneWrite) {
  sent.clear();
  TerminalScreen screen(Terminal(), Keep, -1, -1);
  ASSERT_TRUE(screen.Enter(Palette::Colour16));
  EXPECT_EQ(screen.Rows(), 3);
  EXPECT_EQ(screen.Columns(), 10);
  EXPECT_TRUE(sent.empty()) << "nothing before the first frame";
  Look bright = Cell(U'b', 15, 1);
  bright.blink = true;
  screen.Put(0, 0, Cell(U'a'));
  screen.Put(0, 2, bright);
  screen.Put(2, 4, Cell(U'p'));
  screen.Update();
  EXPECT_EQ(sent.size(), 1u);
  screen.Update();
  EXPECT_EQ(sent.size(), 1u) << "nothing put, nothing sent";
  screen.Put(1, 1, Cell(U'c'));
  screen.Put(2, 2, Cell(U'd'));
  screen.Update();
  EXPECT_EQ(sent.size(), 2u);
}

// A screen never drawn on is given back without a byte; an entry that cannot
// place the cursor gets no full screen.
TEST(TerminalScreen, AScreenNeverDrawnOnIsLeftWithoutAByte) {
  sent.clear();
  {
    TerminalScreen screen(Terminal(), Keep, -1, -1);
    ASSERT_TRUE(screen.Enter(Palette::Mono));
  }
  EXPECT_TRUE(sent.empty());
  Capabilities noCursor = Terminal();
  noCursor.placeCursor.clear();
  TerminalScreen cannot(noCursor, Keep, -1, -1);
  EXPECT_FALSE(cannot.Enter(Palette::Mono));
}

// An old terminal's entry asks for delays ("$<5>") that the library's own
// output would turn into timing: the strings the program sends go without.
TEST(TerminalScreen, TheEntrysStringsComeWithoutPaddingDelays) {
  const char* before = std::getenv("TERM");
  const std::string saved = before != nullptr ? before : "";
  setenv("TERM", "vt100", 1);
  const int null = open("/dev/null", O_WRONLY);
  const Capabilities vt100 = ReadCapabilities(null);
  close(null);
  if (before != nullptr)
    setenv("TERM", saved.c_str(), 1);
  else
    unsetenv("TERM");
  ASSERT_TRUE(vt100.loaded) << "the vt100 entry (ncurses-base)";
  for (const std::string& s : {vt100.placeCursor, vt100.reset, vt100.bold, vt100.reverse,
                               vt100.underline, vt100.blink, vt100.clear}) {
    EXPECT_EQ(s.find("$<"), std::string::npos) << s;
  }
  EXPECT_EQ(vt100.clear, "\033[H\033[J");
}

}  // namespace
