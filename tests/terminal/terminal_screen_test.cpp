#include "platform/terminal/screen/terminal_screen.h"
#include "platform/terminal/screen/character_set.h"
#include "tests/terminal/terminal_entry.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <string_view>

#include "platform/text/cp437.h"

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

// The entry named Name compiled from Source, as anyone can point TERMINFO
// at; its capabilities read as the program does.
Capabilities CompiledEntry(const std::string& name, const std::string& source) {
  const CompiledTerminfo entry(name, source);
  if (!entry.Ok()) ADD_FAILURE() << "tic (ncurses-bin) could not compile it";
  return entry.Read();
}

// A string the program fills in with numbers that asks for text instead
// (%s, %l) would have the terminal library read a text that was never
// given: such a string counts as missing, as does one that asks for more
// numbers than there are.
TEST(TerminalScreen, AStringThatAsksForTextIsNotUsed) {
  const Capabilities c =
      CompiledEntry("hostile",
                    "hostile|strings that take text,\n"
                    "\tam, cols#80, lines#24, colors#8, pairs#64,\n"
                    "\tclear=\\E[H\\E[J, cup=\\E[%p1%s;%p2%sH, sgr0=\\E[m, op=\\E[39;49m,\n"
                    "\tsetaf=\\E[3%p1%l%dm, setab=\\E[4%p9%sm, smcup=\\E[?1049h,\n");
  ASSERT_TRUE(c.loaded);
  EXPECT_FALSE(c.CanPlaceCursor());
  EXPECT_EQ(c.foreground, "");
  EXPECT_EQ(c.background, "");
  EXPECT_EQ(c.clear, "\033[H\033[J") << "the strings without parameters stay";
  const struct {
    const char* capability;
    std::string formatted;
  } cases[] = {
      {"<%p1%s>", ""},     {"<%p1%l%d>", ""},       {"<%p9%s>", ""},
      {"<%p1%:-10s>", ""}, {"<%p2%.3s>", ""},       {"<%p1%d;%p2%d>", "<3;4>"},
      {"<%p9%d>", "<0>"},  {"<%%s%p1%d>", "<%s3>"}, {"<%'s'%c>", "<s>"},
  };
  for (const auto& k : cases) {
    EXPECT_EQ(Terminfo::Format(k.capability, 3, 4), k.formatted) << k.capability;
  }
}

// In ASCII, lines and corners (double ones as single) go in the terminal's
// line drawing where its acsc has their letter, and leave it before any
// other glyph, before the pen changes and at the end of the frame; every
// other glyph is ASCII; a terminal without line drawing gets '-', '|', '+'.
TEST(TerminalScreen, AsciiDrawsLinesInTheTerminalsLineDrawing) {
  for (const bool haveLines : {true, false}) {
    SCOPED_TRACE(haveLines);
    sent.clear();
    Capabilities c = Terminal();
    if (haveLines) {
      c.lineDrawing = "qQxXlLkK";  // no cross: 'n' is missing
      c.enterLineDrawing = "<so>";
      c.leaveLineDrawing = "<si>";
      c.enableLineDrawing = "<en>";
    }
    TerminalScreen screen(c, Keep, -1, -1, CharacterSet::Ascii);
    ASSERT_TRUE(screen.Enter(Palette::Colour16));
    const char32_t row[] = {U'\u2554', U'\u2550', U'\u256C', U'\u2557', U'\u25A0', U'\u00E9'};
    for (int col = 0; col < 6; ++col) screen.Put(0, col, Cell(row[col], col == 4 ? 14 : 7));
    screen.Put(1, 0, Cell(U'\u2551'));
    screen.Update();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], haveLines ? "<in><en><hide><0><op><clear>"
                                   "\033[1;1H<f7><g0><so>LQ<si>+<so>K"
                                   "<si><f11>#<f7>?"
                                   "\033[2;1H<so>X<si>"
                                 : "<in><hide><0><op><clear>"
                                   "\033[1;1H<f7><g0>+-++"
                                   "<f11>#<f7>?"
                                   "\033[2;1H|");
  }
}

// The locale's character set from the first of LC_ALL, LC_CTYPE and LANG
// that is set: its name's codeset where it gives one, C and POSIX as ASCII,
// and a name without a codeset as the C library has it (here, where only
// the C locales are installed, a locale that is not: ASCII).
TEST(CharacterSet, TheLocalesCharacterSetByItsName) {
  const struct {
    const char *all, *ctype, *lang;
    CharacterSet expected;
  } cases[] = {
      {nullptr, nullptr, "C.UTF-8", CharacterSet::Utf8},
      {nullptr, nullptr, "en_US.utf8", CharacterSet::Utf8},
      {nullptr, nullptr, "de_DE.UTF-8@euro", CharacterSet::Utf8},
      {nullptr, nullptr, "de_DE.ISO-8859-1", CharacterSet::Ascii},
      {nullptr, nullptr, "C", CharacterSet::Ascii},
      {nullptr, nullptr, "POSIX", CharacterSet::Ascii},
      {nullptr, nullptr, nullptr, CharacterSet::Ascii},
      {nullptr, nullptr, "xx_NOWHERE", CharacterSet::Ascii},
      {"C", nullptr, "C.UTF-8", CharacterSet::Ascii},
      {"", "C.UTF-8", "C", CharacterSet::Utf8},
      {nullptr, "C", "C.UTF-8", CharacterSet::Ascii},
  };
  const auto set = [](const char* name, const char* value) {
    if (value == nullptr) {
      unsetenv(name);
    } else {
      setenv(name, value, 1);
    }
  };
  std::string saved[3];
  const char* names[3] = {"LC_ALL", "LC_CTYPE", "LANG"};
  bool had[3];
  for (int i = 0; i < 3; ++i) {
    const char* value = std::getenv(names[i]);
    had[i] = value != nullptr;
    if (had[i]) saved[i] = value;
  }
  for (const auto& c : cases) {
    set("LC_ALL", c.all);
    set("LC_CTYPE", c.ctype);
    set("LANG", c.lang);
    EXPECT_EQ(LocaleCharacterSet(), c.expected)
        << (c.all ? c.all : "-") << " " << (c.ctype ? c.ctype : "-") << " "
        << (c.lang ? c.lang : "-");
  }
  for (int i = 0; i < 3; ++i) set(names[i], had[i] ? saved[i].c_str() : nullptr);
  std::setlocale(LC_CTYPE, "C");
}

TEST(CharacterSet, GlyphsAsAsciiAndNamesEscaped) {
  EXPECT_EQ(AsciiText("\u2554\u2550\u2566\u2557 \u2502\u00A0\u25A0\u2588\u2591 "
                      "80 \u00D7 25\u2026 caf\u00E9\n\u263A"),
            "+-++ | ### 80 x 25> caf?\n?");
  EXPECT_EQ(AsciiEscaped("C: /m\u00E9dia/\u65E5 \\x41"),
            "C: /m\\xC3\\xA9dia/\\xE6\\x97\\xA5 \\x41");
  EXPECT_EQ(LineLetterOf(U'\u255D'), 'j');
  EXPECT_EQ(LineLetterOf(U'\u253C'), 'n');
  EXPECT_EQ(LineLetterOf(U'x'), 0);
}

// The widths known without a locale are the C library's under UTF-8: the
// page's glyphs and ASCII; any other (a name's) is the library's own.
TEST(TerminalScreen, GlyphColumnsAreTheCLibrarysUnderUtf8) {
  std::vector<char32_t> glyphs = {U'\u2026',     U'\u0301', U'\u4E00', U'\u00E9', U'\u2603',
                                  U'\U0001F600', U'\u200B', U'\t',     U'\x7F'};
  for (int c = 0x20; c < 0x7F; ++c) glyphs.push_back(static_cast<char32_t>(c));
  for (int byte = 0; byte < 256; ++byte) {
    glyphs.push_back(text::Cp437ToUnicode(static_cast<uint8_t>(byte)));
  }
  std::vector<int> columns;
  for (char32_t g : glyphs) columns.push_back(GlyphColumns(g));
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  for (size_t i = 0; i < glyphs.size(); ++i) {
    EXPECT_EQ(columns[i], wcwidth(static_cast<wchar_t>(glyphs[i])))
        << "U+" << std::hex << static_cast<unsigned>(glyphs[i]);
  }
  std::setlocale(LC_CTYPE, "C");
}

}  // namespace
