// The command line at a shell: its options, the program's tail made of them,
// the help and version texts.
#include "platform/terminal/command/options.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/main_sequence.h"
#include "platform/pc_layout.h"
#include "platform/terminal/command/help_text.h"
#include "tests/terminal/terminal_entry.h"
#include "tests/terminal/virtual_terminal.h"

namespace {

using namespace terminal;

// The files and directories that exist for these cases; /secret cannot be
// looked into.
int FakeCheck(const std::string& path) {
  static const std::set<std::string> existing = {"/",    "/home", "/tmp", "/Tmp",
                                                 "/T30", "-odd",  "/h",   "notes.txt"};
  if (path.rfind("/secret/", 0) == 0) return EACCES;
  return existing.count(path) != 0 ? 0 : ENOENT;
}

// The options a case expects: Switches holds h (the shell's help), s (the
// program's help screen), v (version), f (floppies), j (JSON).
Options Expect(const std::string& switches, std::optional<double> timeout = {},
               std::vector<std::string> paths = {}) {
  Options o;
  o.help = switches.find('h') != std::string::npos;
  o.helpScreen = switches.find('s') != std::string::npos;
  o.version = switches.find('v') != std::string::npos;
  o.floppies = switches.find('f') != std::string::npos;
  o.json = switches.find('j') != std::string::npos;
  o.timeout = timeout;
  o.paths = std::move(paths);
  return o;
}

std::string Shown(const std::vector<std::string>& arguments) {
  std::string line;
  for (const std::string& a : arguments) line += "[" + a + "]";
  return line;
}

TEST(Options, BothFormsEitherCaseAndPaths) {
  const struct {
    std::vector<std::string> arguments;
    Options options;
  } cases[] = {
      {{}, Expect("")},
      {{"/F"}, Expect("f")},
      {{"/f"}, Expect("f")},
      {{"-f"}, Expect("f")},
      {{"-F"}, Expect("f")},
      {{"/T", "45"}, Expect("", 45)},
      {{"/T45"}, Expect("", 45)},
      {{"/t:45"}, Expect("", 45)},
      {{"-t", "45"}, Expect("", 45)},
      {{"-t45"}, Expect("", 45)},
      {{"-T", "4.5"}, Expect("", 4.5)},
      {{"/T", "-1"}, Expect("", -1)},
      {{"-t-1"}, Expect("", -1)},
      {{"-t", "-1"}, Expect("", -1)},  // the next argument, dash or not
      {{"/T", "1000"}, Expect("", 1000)},
      {{"/H"}, Expect("s")},
      {{"/h"}, Expect("s")},  // a switch, though /h exists
      {{"/?"}, Expect("s")},
      {{"-h"}, Expect("h")},
      {{"-?"}, Expect("h")},
      {{"--help"}, Expect("h")},
      {{"--version"}, Expect("v")},
      {{"-V"}, Expect("v")},
      {{"--json"}, Expect("j")},
      {{"--json", "-f", "/home"}, Expect("fj", {}, {"/home"})},
      // both forms mixed, letters grouped, the last time-out counts
      {{"-f", "/T", "5"}, Expect("f", 5)},
      {{"/F", "-t5", "/home"}, Expect("f", 5, {"/home"})},
      {{"-ft", "5"}, Expect("f", 5)},
      {{"-ft5"}, Expect("f", 5)},
      {{"-t", "5", "/T", "9"}, Expect("", 9)},
      {{"/T30"}, Expect("", 30)},  // a switch, though /T30 exists
      // paths, those that start with /T or a dash included
      {{"/home", "/"}, Expect("", {}, {"/home", "/"})},
      {{"/tmp"}, Expect("", {}, {"/tmp"})},
      {{"/Tmp"}, Expect("", {}, {"/Tmp"})},
      {{"notes.txt"}, Expect("", {}, {"notes.txt"})},
      {{"-odd"}, Expect("", {}, {"-odd"})},
      {{"--", "-odd", "/home"}, Expect("", {}, {"-odd", "/home"})},
      {{"-f", "--", "/tmp"}, Expect("f", {}, {"/tmp"})},
      // paths that cannot be looked up, taken for the run to name: any that
      // does not read as a switch, and any after "--"
      {{"foo", "/nonexistent", "/secret/x"}, Expect("", {}, {"foo", "/nonexistent", "/secret/x"})},
      {{"/Tabc", "/test"}, Expect("", {}, {"/Tabc", "/test"})},
      {{"-"}, Expect("", {}, {"-"})},
      {{"--", "/T", "-f", "/X"}, Expect("", {}, {"/T", "-f", "/X"})},
      {{"/secret/X"}, Expect("", {}, {"/secret/X"})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Shown(c.arguments));
    const ParsedCommandLine parsed = ParseCommandLine(c.arguments, FakeCheck);
    EXPECT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.options.help, c.options.help);
    EXPECT_EQ(parsed.options.helpScreen, c.options.helpScreen);
    EXPECT_EQ(parsed.options.version, c.options.version);
    EXPECT_EQ(parsed.options.floppies, c.options.floppies);
    EXPECT_EQ(parsed.options.json, c.options.json);
    EXPECT_EQ(parsed.options.timeout, c.options.timeout);
    EXPECT_EQ(parsed.options.paths, c.options.paths);
  }
}

// One line says what was not understood, and how to get help; the first
// wrong argument is the one named.
TEST(Options, WhatIsWrongIsNamed) {
  const std::string hint = "; try 'drivolux --help'";
  const std::string neither = "' is neither an option nor an existing file or directory" + hint;
  const struct {
    std::vector<std::string> arguments;
    std::string error;
  } cases[] = {
      {{"--bogus"}, "drivolux: unknown option '--bogus'" + hint},
      {{"-x"}, "drivolux: unknown option '-x'" + hint},
      {{"-fx"}, "drivolux: unknown option '-fx'" + hint},
      {{"-v"}, "drivolux: unknown option '-v'" + hint},
      {{"--help=x"}, "drivolux: unknown option '--help=x'" + hint},
      {{"--JSON"}, "drivolux: unknown option '--JSON'" + hint},
      {{"-j"}, "drivolux: unknown option '-j'" + hint},
      {{"/X"}, "drivolux: '/X" + neither},
      {{"/T5x"}, "drivolux: '/T5x" + neither},
      {{"/t-"}, "drivolux: '/t-" + neither},
      {{"/X:5"}, "drivolux: '/X:5" + neither},
      {{"/", "/?x"}, "drivolux: '/?x" + neither},
      {{"/T", "abc"}, "drivolux: '/T' needs a number of seconds, not 'abc'" + hint},
      {{"/t", "5s"}, "drivolux: '/t' needs a number of seconds, not '5s'" + hint},
      {{"/T", "--help"}, "drivolux: '/T' needs a number of seconds, not '--help'" + hint},
      {{"-tabc"}, "drivolux: '-t' needs a number of seconds, not 'abc'" + hint},
      {{"/T"}, "drivolux: '/T' needs a number of seconds" + hint},
      {{"-t"}, "drivolux: '-t' needs a number of seconds" + hint},
      {{"-ft"}, "drivolux: '-t' needs a number of seconds" + hint},
      {{"-x", "-y"}, "drivolux: unknown option '-x'" + hint},
      {{"--help", "--bogus"}, "drivolux: unknown option '--bogus'" + hint},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseCommandLine(c.arguments, FakeCheck).error, c.error) << Shown(c.arguments);
  }
}

// What the user typed is written back escaped as the legend writes names:
// an argument that holds terminal controls, a newline or bytes that are not
// UTF-8 never reaches the terminal raw.
TEST(Options, WhatWasTypedIsWrittenBackEscaped) {
  const std::string hint = "; try 'drivolux --help'";
  const struct {
    std::vector<std::string> arguments;
    std::string error;
  } cases[] = {
      {{"/\x1b"},
       "drivolux: '/\\x1B' is neither an option nor an existing file or directory" + hint},
      {{"--bogus\x1b[2J"}, "drivolux: unknown option '--bogus\\x1B[2J'" + hint},
      {{"-t", "5\x1b[2J"}, "drivolux: '-t' needs a number of seconds, not '5\\x1B[2J'" + hint},
      {{"-t5\n"}, "drivolux: '-t' needs a number of seconds, not '5\\x0A'" + hint},
      {{"/T", "\xff\xfe"}, "drivolux: '/T' needs a number of seconds, not '\\xFF\\xFE'" + hint},
      {{"-x\xc3\xa9"}, "drivolux: unknown option '-x\xc3\xa9'" + hint},  // UTF-8 stays
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseCommandLine(c.arguments, FakeCheck).error, c.error) << Shown(c.arguments);
  }
}

TEST(Options, SecondsAreADecimalNumberAndNothingElse) {
  const struct {
    const char* text;
    std::optional<double> seconds;
  } cases[] = {
      {"45", 45},    {"+4.5", 4.5},    {".5", 0.5}, {"5.", 5},    {"-0", -0.0}, {"1e3", 1000},
      {"1E-1", 0.1}, {"-2.5e+1", -25}, {"", {}},    {".", {}},    {"-", {}},    {"e3", {}},
      {"1e", {}},    {"1 2", {}},      {" 5", {}},  {"0x10", {}}, {"inf", {}},  {"nan", {}},
      {"5s", {}},    {"--5", {}},      {"1d2", {}}, {"1,5", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadSeconds(c.text), c.seconds) << c.text;
  EXPECT_EQ(ReadSeconds("1e999"), std::numeric_limits<double>::infinity());
}

// The tail handed to the program gives the time-out that the program's own
// rule makes of the number: 1 to 999 rounded (a half to the even
// neighbour), 0 s from above 0 to 0.5, a wait for a key for a negative
// number, the default 30 for 0 and above 999.
TEST(Options, TheProgramsTailGivesTheProgramsOwnTimeout) {
  const struct {
    bool floppies;
    std::optional<double> timeout;
    const char* tail;
    int16_t firstDrive;
    int32_t seconds;
  } cases[] = {
      {false, {}, "", 67, 30},
      {true, {}, "/F", 65, 30},
      {false, 45, "/T45", 67, 45},
      {true, 45, "/F /T45", 65, 45},
      {false, 0.4, "/T.4", 67, 0},
      {false, 0.5, "/T.4", 67, 0},
      {false, 1.5, "/T2", 67, 2},
      {false, 2.5, "/T2", 67, 2},
      {false, 998.5, "/T998", 67, 998},
      {false, 999, "/T999", 67, 999},
      {false, 999.4, "", 67, 30},
      {false, 999.5, "", 67, 30},
      {false, 1000, "", 67, 30},
      {false, 0, "", 67, 30},
      {false, -0.0, "", 67, 30},
      {false, -0.1, "/T-1", 67, KeyOnlyTimeout},
      {false, -1, "/T-1", 67, KeyOnlyTimeout},
      {false, -1e300, "/T-1", 67, KeyOnlyTimeout},
      {false, std::numeric_limits<double>::infinity(), "", 67, 30},
  };
  for (const auto& c : cases) {
    Options o;
    o.floppies = c.floppies;
    o.timeout = c.timeout;
    const std::string tail = DosCommandTail(o);
    EXPECT_EQ(tail, c.tail) << c.timeout.value_or(NAN);
    ResetSharedData();
    PrepareCommandTail(tail.c_str(), Shared.CommandTail);
    if (Shared.CommandTail[0] != '\0') ReadCommandLine();
    EXPECT_EQ(Shared.FirstDrive, c.firstDrive) << tail;
    EXPECT_EQ(Shared.TimeoutSeconds, c.seconds) << tail;
  }
}

}  // namespace

namespace {

// Text written at the cursor, as a terminal shows it: the line discipline
// turns each new line into a return and a new line.
vt::VirtualTerminal Shown(const std::string& text) {
  vt::VirtualTerminal terminal(10, 20);
  std::string lines;
  for (const char c : text) {
    if (c == '\n') lines += '\r';
    lines += c;
  }
  terminal.Feed(lines);
  return terminal;
}

// The help screen as a command's output: its rows above its cursor, one
// empty line, the credit block; colours only with the terminal's strings,
// a black background left the terminal's own, the attributes off at the
// end of every line.
TEST(HelpText, TheHelpScreensTextAndTheCredits) {
  std::vector<uint8_t> page(pc::TextPageBytes);
  for (int i = 0; i < pc::TextPageBytes; i += 2) page[i] = ' ', page[i + 1] = 0x07;
  auto put = [&page](int row, int column, const char* text, uint8_t attr) {
    for (int i = 0; text[i] != 0; ++i) {
      page[pc::CellOffset(row, column + i)] = static_cast<uint8_t>(text[i]);
      page[pc::CellOffset(row, column + i) + 1] = attr;
    }
  };
  put(0, 2, "Help", 0x07);
  put(2, 0, "/F", 0x07);
  put(15, 10, "Version", 0x0E);
  put(17, 4, "x", 0x1E);
  put(17, 5, "y", 0x07);
  const std::string plain = HelpText(page.data(), 4, Palette::Colour16, nullptr);
  EXPECT_EQ(plain, "  Help\n\n/F\n\n\n          Version\n\n    xy\n");

  const Capabilities xterm = EntryOf("xterm-256color");
  ASSERT_TRUE(xterm.loaded) << "the xterm-256color entry (ncurses-base)";
  const std::string coloured = HelpText(page.data(), 4, Palette::Colour16, &xterm);
  EXPECT_EQ(coloured.substr(0, 12), "  Help\n\n/F\n\n");
  const vt::VirtualTerminal sixteen = Shown(coloured);
  ASSERT_EQ(sixteen.Error(), "");
  EXPECT_EQ(sixteen.Text(5), "          Version   ");
  const vt::Rendition brightYellow{.fore = 11};
  for (int col = 10; col < 17; ++col) EXPECT_EQ(sixteen.At(5, col).look, brightYellow) << col;
  const vt::Rendition onBlue{.fore = 11, .back = 4};
  EXPECT_EQ(sixteen.At(7, 4).look, onBlue);
  EXPECT_EQ(sixteen.At(7, 5).look, vt::Rendition{});
  EXPECT_EQ(sixteen.pen, vt::Rendition{}) << "the attributes off at the end";
  const std::string eight = HelpText(page.data(), 4, Palette::Colour8, &xterm);
  const vt::VirtualTerminal shownInEight = Shown(eight);
  ASSERT_EQ(shownInEight.Error(), "");
  const vt::Rendition boldYellow{.bold = true, .fore = 3};
  EXPECT_EQ(shownInEight.At(5, 10).look, boldYellow);
  EXPECT_EQ(shownInEight.At(7, 5).look, vt::Rendition{});
  EXPECT_EQ(VersionText(), "drivolux " DRIVOLUX_VERSION "\n");
}

// The shell's help: the usage line first, every option on a line of its
// own that starts with its switches, the pages and keys, the exit status
// and the manual, within 80 columns and few enough lines that a 24-row
// terminal shows it whole with the command above it, and the prompt and the
// line a script echoes below.
TEST(UsageText, TheShellsHelpFitsOneScreenAndNamesEveryOption) {
  const std::string help = UsageText();
  EXPECT_EQ(help.rfind("Usage: drivolux [OPTION]... [PATH]...\n", 0), 0u) << help;
  std::vector<std::string> lines;
  for (size_t from = 0; from < help.size();) {
    const size_t end = help.find('\n', from);
    ASSERT_NE(end, std::string::npos) << "every line ends in a new line";
    lines.push_back(help.substr(from, end - from));
    from = end + 1;
  }
  EXPECT_LE(lines.size(), 21u) << help;
  std::string switches;  // the words that start the option lines
  for (const std::string& line : lines) {
    EXPECT_LE(line.size(), 79u) << line;
    EXPECT_EQ(line.find_first_of("\t\x1b"), std::string::npos) << line;
    if (line.rfind("  -", 0) != 0 && line.rfind("  /", 0) != 0) continue;
    switches += line.substr(2, line.find("  ", 2) - 2) + "|";
  }
  EXPECT_EQ(switches,
            "-f, /F|-t N, -tN, /T N, /TN, /T:N|--json|-h, --help|/H, /?|-V, --version|--|")
      << help;
  for (const char* words : {"F10", "Ctrl+C", "Exit status:", "man drivolux", "no terminal"}) {
    EXPECT_NE(help.find(words), std::string::npos) << words;
  }
}

}  // namespace
