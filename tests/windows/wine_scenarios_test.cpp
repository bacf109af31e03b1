// drivolux.exe under wine, end to end: in a console of its own, with drive
// letters of the test's own, keys typed and the console read back cell by
// cell. Its pages are those of the DOS build and the emulated PC (the goldens
// in tests/dos/goldens); the user's console comes back exactly every time.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include "platform/pc_layout.h"
#include "platform/text/cp437.h"
#include "platform/text/utf8.h"
#include "tests/golden_pages.h"
#include "tests/windows/wine_session.h"
#include "tests/windows/wine_world.h"
#include "tools/scenario_run.h"

namespace {

using Page = std::array<uint8_t, pc::TextPageBytes>;

const std::string Program = DRIVOLUX_WINDOWS_EXE;
const std::string SlowDrives = DRIVOLUX_WINDOWS_TESTS_DIR "/slow_drives.exe";
constexpr const char* Prompt = "Press any key to continue";
constexpr const char* UserTitle = "user title";
constexpr int UserCursorColumn = 5, UserCursorRow = 7;
// STATUS_CONTROL_C_EXIT: the end of a console program that Ctrl+C or
// Ctrl+Break ended.
constexpr uint32_t EndedByCtrlC = 0xC000013A;

// A golden's page with its heading.
struct GoldenPage {
  std::string label;
  Page page{};
};

std::vector<GoldenPage> ReadGolden(const std::string& name, std::string& text) {
  std::ifstream in(std::string(DOS_GOLDEN_DIR) + "/" + name + ".txt");
  std::stringstream all;
  all << in.rdbuf();
  text = all.str();
  std::vector<GoldenPage> pages;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind("=== ", 0) != 0) continue;
    GoldenPage golden;
    golden.label = line.substr(4, line.find(',') - 4);
    for (int r = 0; r < pc::TextRows && std::getline(lines, line); ++r) {
      const std::u32string row = text::DecodeUtf8(line.substr(1, line.size() - 2));
      for (int c = 0; c < pc::TextColumns && c < static_cast<int>(row.size()); ++c) {
        const char32_t glyph = row[static_cast<size_t>(c)];
        const int byte = glyph == U'\u2400' ? 0 : text::UnicodeToCp437(glyph);
        golden.page[static_cast<size_t>(pc::CellOffset(r, c))] = static_cast<uint8_t>(byte);
      }
    }
    std::getline(lines, line);  // --- attributes
    for (int r = 0; r < pc::TextRows && std::getline(lines, line); ++r) {
      for (int c = 0; c < pc::TextColumns; ++c) {
        golden.page[static_cast<size_t>(pc::CellOffset(r, c) + 1)] = static_cast<uint8_t>(
            std::stoul(line.substr(static_cast<size_t>(c) * 2, 2), nullptr, 16));
      }
    }
    pages.push_back(golden);
  }
  return pages;
}

// What a blinking cell shows in its phase without the character.
uint16_t Hidden(uint8_t attribute) {
  const auto background = static_cast<uint16_t>(attribute & 0x70);
  return static_cast<uint16_t>(background | (background >> 4));
}

// The console's cells as the PC's page: code page 437, the PC's attributes.
// A cell that blinks in Golden is given its golden attribute when the console
// shows it in either phase.
scenario::Snapshot PageOf(const wine::Screen& screen, const Page* golden = nullptr) {
  scenario::Snapshot shot;
  for (int r = 0; r < std::min(screen.rows, pc::TextRows); ++r) {
    for (int c = 0; c < std::min(screen.columns, pc::TextColumns); ++c) {
      const size_t cell = static_cast<size_t>(r * screen.columns + c);
      const int byte = text::UnicodeToCp437(screen.characters[cell]);
      auto attribute = static_cast<uint8_t>(screen.attributes[cell]);
      const auto at = static_cast<size_t>(pc::CellOffset(r, c));
      if (golden != nullptr && ((*golden)[at + 1] & 0x80)) {
        const uint8_t blinking = (*golden)[at + 1];
        if (attribute == (blinking & 0x7F) || attribute == Hidden(blinking)) attribute = blinking;
      }
      shot.page[at] = static_cast<uint8_t>(byte < 0 ? '?' : byte);
      shot.page[at + 1] = attribute;
    }
  }
  shot.cursorRow = screen.cursorRow + 1;
  shot.cursorColumn = screen.cursorColumn + 1;
  return shot;
}

// The screens, in order, against the golden's pages of the same count; the
// golden's last page, the DOS build's screen after the end, applies only
// where asked (on Windows the user's console comes back with its own cursor).
void ExpectGolden(const std::string& name, const std::vector<const wine::Screen*>& screens) {
  std::string whole;
  const std::vector<GoldenPage> golden = ReadGolden(name, whole);
  ASSERT_GE(golden.size(), screens.size()) << name;
  std::string actual, expected;
  for (size_t i = 0; i < screens.size(); ++i) {
    actual += goldens::Golden(PageOf(*screens[i], &golden[i].page), golden[i].label);
    std::istringstream blocks(whole);
    std::string line, block;
    int seen = -1;
    while (std::getline(blocks, line)) {
      if (line.rfind("=== ", 0) == 0) ++seen;
      if (seen == static_cast<int>(i)) block += line + "\n";
    }
    expected += block;
  }
  goldens::ExpectSameText(actual, expected, name, "wine", DRIVOLUX_WINE_RUNS);
}

Page UserPage() {
  Page page{};
  scenario::FillPattern(page.data());
  return page;
}

// Beyond 80 x 25 the user's console holds these.
constexpr wine::UserCell Around{u'#', 0x2E};

// The user's console: 80 x 25 unless given, the pattern of the DOS tests.
std::string UserConsole(int columns = pc::TextColumns, int rows = pc::TextRows) {
  const Page page = UserPage();
  return wine::UserConsole(page.data(), columns, rows, UserCursorColumn, UserCursorRow, UserTitle,
                           Around);
}

// Every cell, its colours, the cursor and the title as they were.
void ExpectUserConsoleBack(const wine::Screen& screen) {
  SCOPED_TRACE("the user's console after " + screen.label);
  const Page page = UserPage();
  int differing = 0;
  std::string rows;  // each row that differs, as it is and as it was
  for (int r = 0; r < screen.rows; ++r) {
    std::string is, was;
    bool differs = false;
    for (int c = 0; c < screen.columns; ++c) {
      wine::UserCell user = Around;
      if (r < pc::TextRows && c < pc::TextColumns) {
        const auto at = static_cast<size_t>(pc::CellOffset(r, c));
        user = {static_cast<char16_t>(text::Cp437ToUnicode(page[at])), page[at + 1]};
      }
      const size_t cell = static_cast<size_t>(r * screen.columns + c);
      text::AppendUtf8(is, screen.characters[cell]);
      text::AppendUtf8(was, user.character);
      if (screen.characters[cell] != user.character || screen.attributes[cell] != user.attribute) {
        differs = true;
        if (++differing == 1)
          ADD_FAILURE() << "row " << r + 1 << ", column " << c + 1 << " differs";
      }
    }
    if (differs) rows += "row " + std::to_string(r + 1) + " is  |" + is + "|\n       was |" + was + "|\n";
  }
  EXPECT_EQ(differing, 0) << rows;
  EXPECT_EQ(screen.cursorColumn, UserCursorColumn);
  EXPECT_EQ(screen.cursorRow, UserCursorRow);
  EXPECT_TRUE(screen.cursorVisible);
  EXPECT_EQ(screen.title, u"user title");
}

// Text of one row of a screen, as UTF-8.
std::string RowOf(const wine::Screen& screen, int row) {
  std::string text;
  for (int c = 0; c < screen.columns; ++c)
    text::AppendUtf8(text, screen.characters[static_cast<size_t>(row * screen.columns + c)]);
  return text;
}

// The letters of the drive rows a screen lists.
std::string ListedLetters(const wine::Screen& screen) {
  std::string letters;
  for (int r = 6; r < 21 && r < screen.rows; ++r) {
    const size_t at = static_cast<size_t>(r * screen.columns);
    const char16_t letter = screen.characters[at + 3];
    if (screen.characters[at + 4] == u':' && letter >= u'A' && letter <= u'Z')
      letters += static_cast<char>(letter);
  }
  return letters;
}

// Plain text with the date and time of the title bar (row 2, columns 49 to
// 77) masked as the goldens mask them.
std::string MaskedDate(const std::string& text) {
  std::istringstream lines(text);
  std::string line, out;
  for (int row = 1; std::getline(lines, line); ++row) {
    if (row == 2) {
      std::u32string glyphs = text::DecodeUtf8(line);
      for (size_t c = 48; c < 77 && c < glyphs.size(); ++c) glyphs[c] = U'*';
      line.clear();
      for (const char32_t glyph : glyphs) text::AppendUtf8(line, glyph);
    }
    out += line + "\n";
  }
  return out;
}

constexpr uint64_t Mb = 1000000;

class WineConsole : public ::testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "needs root: a private mount namespace and loop devices";
    const std::string missing = wine::Missing();
    if (!missing.empty()) FAIL() << missing;
    session_ = std::make_unique<wine::Session>(
        ::testing::UnitTest::GetInstance()->current_test_info()->name());
  }

  // The drives of the DOS tests' geometry scenario: half full, empty, over
  // 1000 MB, full, and a full Z: of 2^30 bytes as DOSBox has it.
  void GeometryDrives() {
    session_->AddDrive('C', 8192000, 4096000);
    session_->AddDrive('D', 16384000, 16384000);
    session_->AddDrive('E', 1310720000, 98304000);
    session_->AddDrive('F', 4096000, 0);
    session_->AddDrive('Z', 1073741824, 0);
  }

  // Runs Steps after the user's console is set up; every step must work.
  wine::HarnessRun Run(const std::string& steps, const std::string& console = UserConsole()) {
    wine::HarnessRun run = session_->Run(console + steps);
    EXPECT_TRUE(run.errors.empty()) << run.output;
    return run;
  }

  std::unique_ptr<wine::Session> session_;
};

TEST_F(WineConsole, ReportWithExactFiguresAndItsBlinkingTenths) {
  GeometryDrives();
  const wine::HarnessRun run =
      Run("start " + Program + "\nwait " + Prompt + "\nsnap wait 1\n" + "sleep 600\nsnap later\n" +
          wine::Key("Enter") + "exit\nsnap end\n");
  ASSERT_EQ(run.screens.size(), 3u) << run.output;
  EXPECT_EQ(run.exitCode, 0u);
  ExpectGolden("geometry", {&run.screens[0]});
  EXPECT_EQ(run.screens[0].title, u"Drivolux 1.0");
  EXPECT_FALSE(run.screens[0].cursorVisible);
  // The last tenth of E:'s bar blinks: in one of the two screens its cells
  // show their glyph, in the other only the background.
  std::string whole;
  const Page golden = ReadGolden("geometry", whole)[0].page;
  int blinking = 0, toggled = 0;
  for (int c = 0; c < pc::TextColumns; ++c) {
    const auto at = static_cast<size_t>(pc::CellOffset(8, c));
    if (!(golden[at + 1] & 0x80)) continue;
    ++blinking;
    const size_t cell = static_cast<size_t>(8 * pc::TextColumns + c);
    const uint16_t first = run.screens[0].attributes[cell],
                   second = run.screens[1].attributes[cell];
    if (first != second && (first == Hidden(golden[at + 1]) || second == Hidden(golden[at + 1])))
      ++toggled;
  }
  EXPECT_GT(blinking, 0);
  EXPECT_EQ(toggled, blinking);
  ExpectUserConsoleBack(run.screens[2]);
}

TEST_F(WineConsole, AboutWindowOnF10AtTheFinalPrompt) {
  GeometryDrives();
  const wine::HarnessRun run =
      Run("start " + Program + "\nwait " + Prompt + "\nsnap wait 1\n" + wine::Key("F10") +
          "wait Written by\nsnap wait 2\n" + wine::Key("Esc") + "exit\nsnap end\n");
  ASSERT_EQ(run.screens.size(), 3u) << run.output;
  EXPECT_EQ(run.exitCode, 0u);
  ExpectGolden("about", {&run.screens[0], &run.screens[1]});
  ExpectUserConsoleBack(run.screens[2]);
}

TEST_F(WineConsole, SixteenDrivesPageByPageWithTheAboutWindowBetween) {
  for (char letter = 'C'; letter <= 'Q'; ++letter) {
    const auto k = static_cast<uint64_t>(letter - 'B');
    session_->AddDrive(letter, 2048000 * k, 614400 * k);
  }
  session_->AddDrive('Z', 1073741824, 0);
  const wine::HarnessRun run =
      Run("start " + Program + "\nwait More...\nsnap wait 1\n" + wine::Key("F10") +
          "wait Written by\nsnap wait 2\n" + wine::Key("Enter") + "wait \u2551  Z:\nsnap wait 3\n" +
          wine::Key("Enter") + "exit\nsnap end\n");
  ASSERT_EQ(run.screens.size(), 4u) << run.output;
  EXPECT_EQ(run.exitCode, 0u);
  ExpectGolden("two_pages", {&run.screens[0], &run.screens[1], &run.screens[2]});
  ExpectUserConsoleBack(run.screens[3]);
}

// The help screen's text is written at the cursor, as any command writes:
// its lines as the DOS build's help screen has them (the golden's), with the
// empty rows between the text and the credit block.
TEST_F(WineConsole, HelpWrittenAtTheCursor) {
  const Page user = UserPage();
  const wine::HarnessRun run = Run("start " + Program + " /?\nexit\nsnap end\n",
                                   wine::UserConsole(user.data(), 80, 25, 0, 2, UserTitle, Around));
  ASSERT_EQ(run.screens.size(), 1u) << run.output;
  EXPECT_EQ(run.exitCode, 0u);
  const wine::Screen& screen = run.screens[0];
  std::string whole;
  const Page help = ReadGolden("help", whole)[0].page;
  constexpr int HelpRows = 22;  // from the title to the credit block's last row
  for (int line = 0; line < HelpRows; ++line) {
    const int row = 2 + line;
    int end = pc::TextColumns;
    while (end > 0 && help[static_cast<size_t>(pc::CellOffset(line, end - 1))] == ' ') --end;
    for (int c = 0; c < end; ++c) {
      const size_t cell = static_cast<size_t>(row * screen.columns + c);
      const auto at = static_cast<size_t>(pc::CellOffset(line, c));
      ASSERT_EQ(screen.characters[cell], text::Cp437ToUnicode(help[at])) << "line " << line;
      ASSERT_EQ(screen.attributes[cell], 0x07) << "the console's own colours, line " << line;
    }
  }
  EXPECT_EQ(screen.cursorRow, 2 + HelpRows);
  EXPECT_EQ(screen.cursorColumn, 0);
  EXPECT_EQ(screen.title, u"user title");
}

TEST_F(WineConsole, TimeOutEndsTheRun) {
  GeometryDrives();
  const wine::HarnessRun run =
      Run("start " + Program + " /T 1\nwait " + Prompt + "\nexit\nsnap end\n");
  ASSERT_EQ(run.screens.size(), 1u) << run.output;
  EXPECT_EQ(run.exitCode, 0u);
  // Ended by itself, not at once: the wait runs to the clock's next second
  // after the one it started in.
  EXPECT_GE(run.exitMilliseconds - run.seen.at(Prompt), 400);
  ExpectUserConsoleBack(run.screens[0]);
}

// A command line longer than a DOS command tail holds: its switches are read
// from all of it, the last one too.
TEST_F(WineConsole, ALongCommandLineIsReadWhole) {
  GeometryDrives();
  const wine::HarnessRun run = Run("start " + Program + " " + std::string(130, 'x') +
                                   " /T 1\nwait " + Prompt + "\nexit 5000\nsnap end\n");
  ASSERT_EQ(run.screens.size(), 1u) << run.output;
  EXPECT_EQ(run.exitCode, 0u);
  EXPECT_LT(run.exitMilliseconds - run.seen.at(Prompt), 3000) << "the time-out was not read";
  ExpectUserConsoleBack(run.screens[0]);
}

// Ctrl+C ends the program wherever it waits, as it ends any console
// program: the user's console given back first, whether the console sends it
// as a key or, as wine does from a terminal, as an event.
TEST_F(WineConsole, CtrlCEndsTheProgram) {
  const std::string key = wine::Key("Ctrl+C"), event = "ctrl c\n";
  const std::string more = "wait More...\n";
  const struct {
    const char* where;
    std::string steps;  // after the start
  } cases[] = {
      {"the page prompt, a key", more + key},
      {"the page prompt, an event", more + event},
      {"the report", more + wine::Key("Enter") + "wait " + Prompt + "\n" + key},
      {"the About window", more + wine::Key("F10") + "wait Written by\n" + event},
  };
  GeometryDrives();
  for (char letter = 'G'; letter <= 'Q'; ++letter) session_->AddDrive(letter, 2048000, 614400);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    const wine::HarnessRun run =
        Run("start " + Program + " /T -1\n" + c.steps + "exit\nsnap end\n");
    ASSERT_EQ(run.screens.size(), 1u) << run.output;
    EXPECT_EQ(run.exitCode, EndedByCtrlC);
    ExpectUserConsoleBack(run.screens[0]);
  }
}

// Ctrl+C while a drive keeps the scan waiting ends the program then, not at
// the scan's deadline.
TEST_F(WineConsole, CtrlCEndsTheProgramDuringTheScan) {
  session_->AddDrive('C', 8192000, 4096000);
  session_->AddDrive('E', 4096000, 0);
  setenv("DRIVOLUX_SLOW_DRIVES", "E=-1", 1);
  const wine::HarnessRun run =
      Run("start " + SlowDrives + "\nwait Scanning\nctrl c\nexit\nsnap end\n");
  unsetenv("DRIVOLUX_SLOW_DRIVES");
  ASSERT_EQ(run.screens.size(), 1u) << run.output;
  EXPECT_EQ(run.exitCode, EndedByCtrlC);
  EXPECT_LT(run.exitMilliseconds, 1800) << "the scan's deadline was waited for";
  EXPECT_EQ(run.seen.count(Prompt), 0u);
  ExpectUserConsoleBack(run.screens[0]);
}

// Ctrl+Break and the closing of the window end the program as they end any
// other; the user's console is given back first.
TEST_F(WineConsole, CtrlBreakAndClosingGiveTheConsoleBack) {
  GeometryDrives();
  for (const char* event : {"break", "close"}) {
    SCOPED_TRACE(event);
    const wine::HarnessRun run = Run("start " + Program + " /T -1\nwait " + Prompt + "\nctrl " +
                                     event + "\nexit 5000\nsnap end\n");
    ASSERT_EQ(run.screens.size(), 1u) << run.output;
    EXPECT_EQ(run.exitCode, EndedByCtrlC);
    ExpectUserConsoleBack(run.screens[0]);
  }
}

// With /F: A:, a floppy drive without a disk, is left out at once and without
// a word; B:, one with a disk, is listed.
TEST_F(WineConsole, FloppyWithoutADiskLeftOutWithTheFloppySwitch) {
  session_->AddEmpty('A');
  session_->AddDrive('B', 1474560, 737280);
  session_->AddDrive('C', 8192000, 4096000);
  const wine::HarnessRun run = Run("start " + Program + " /F\nwait " + Prompt + "\nsnap wait 1\n" +
                                   wine::Key("Enter") + "exit\nsnap end\n");
  ASSERT_EQ(run.screens.size(), 2u) << run.output;
  EXPECT_EQ(ListedLetters(run.screens[0]), "BC");
  // 1,474,560 bytes: 1.48 mb, as the report rounds (from 0.45 of the last place up).
  EXPECT_NE(RowOf(run.screens[0], 6).find("0.74 mb     1.48 mb"), std::string::npos)
      << RowOf(run.screens[0], 6);
  EXPECT_LT(run.seen.at(Prompt), 2000) << "the empty drive held the scan up to the deadline";
  ExpectUserConsoleBack(run.screens[1]);
}

// A letter that answers late is listed; one that never answers is left out
// at the deadline, and named once the console is given back.
TEST_F(WineConsole, SlowDriveListedStuckDriveLeftOutAtTheDeadline) {
  session_->AddDrive('C', 8192000, 4096000);
  session_->AddDrive('D', 16384000, 16384000);
  session_->AddDrive('E', 4096000, 0);
  setenv("DRIVOLUX_SLOW_DRIVES", "D=600,E=-1", 1);
  const std::string errors = session_->Dir() + "/errors.txt";
  const wine::HarnessRun run =
      Run("stderr " + errors + "\nstart " + SlowDrives + "\nwait " + Prompt +
          " 6000\nsnap wait 1\n" + wine::Key("Enter") + "exit\nsnap end\n");
  unsetenv("DRIVOLUX_SLOW_DRIVES");
  ASSERT_EQ(run.screens.size(), 2u) << run.output;
  EXPECT_EQ(ListedLetters(run.screens[0]), "CD");
  const long shown = run.seen.at(Prompt);
  EXPECT_GE(shown, 2000) << "before the deadline";
  EXPECT_LE(shown, 4000) << "long after the deadline";
  std::ifstream in(errors);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "drivolux: left out, no answer within 2 seconds: E:\r") << "a CR LF line end";
  ExpectUserConsoleBack(run.screens[1]);
}

// Standard output to a file: each page as plain UTF-8 text with CR LF line
// ends, with no wait (a file has no reader to wait for), the console's own
// buffer untouched.
TEST_F(WineConsole, PlainTextWhenOutputIsAFile) {
  GeometryDrives();
  const std::string file = session_->Dir() + "/report.txt";
  const wine::HarnessRun run =
      Run("stdout " + file + "\nstart " + Program + " /T -1\nexit 5000\nsnap end\n");
  ASSERT_EQ(run.screens.size(), 1u) << run.output;
  EXPECT_EQ(run.exitCode, 0u);
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  std::string whole;
  ReadGolden("geometry", whole);
  // The golden's first page as plain text: rows without their marks and
  // trailing blanks, up to the last that holds something, and an empty line;
  // the key prompt blank.
  std::string expected;
  std::istringstream lines(whole);
  std::string line;
  std::getline(lines, line);
  std::vector<std::string> rows;
  // Row 25 is the user's on the console; in a file there is none.
  for (int r = 1; r < pc::TextRows && std::getline(lines, line); ++r) {
    std::string row = line.substr(line.find('|') + 1);
    row = row.substr(0, row.rfind('|'));
    // Nothing waits for a key: the prompt's row is left blank.
    if (const size_t at = row.find(Prompt); at != std::string::npos) {
      row.replace(at, std::string(Prompt).size(), std::string(std::string(Prompt).size(), ' '));
    }
    while (!row.empty() && row.back() == ' ') row.pop_back();
    rows.push_back(row);
  }
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  for (const std::string& row : rows) expected += row + "\r\n";
  expected += "\r\n";
  EXPECT_EQ(MaskedDate(text.str()), expected);
  ExpectUserConsoleBack(run.screens[0]);
}

// A console larger than 80 x 25 shows the page over the user's window: what
// lies beyond the page stays in view as it was.
TEST_F(WineConsole, LargerConsoleShowsTheUsersCellsAroundThePage) {
  GeometryDrives();
  const wine::HarnessRun run = Run("start " + Program + "\nwait " + Prompt + "\nsnap wait 1\n" +
                                       wine::Key("Enter") + "exit\nsnap end\n",
                                   UserConsole(120, 40));
  ASSERT_EQ(run.screens.size(), 2u) << run.output;
  const wine::Screen& shown = run.screens[0];
  ASSERT_EQ(shown.columns, 120);
  ASSERT_EQ(shown.rows, 40);
  int differing = 0;
  for (int r = 0; r < shown.rows; ++r) {
    for (int c = 0; c < shown.columns; ++c) {
      if (r < pc::TextRows && c < pc::TextColumns) continue;
      const size_t cell = static_cast<size_t>(r * shown.columns + c);
      if (shown.characters[cell] != Around.character || shown.attributes[cell] != Around.attribute)
        ++differing;
    }
  }
  EXPECT_EQ(differing, 0);
  ExpectGolden("geometry", {&shown});
  ExpectUserConsoleBack(run.screens[1]);
}

// A console smaller than 80 x 25 shows what fits of the page.
TEST_F(WineConsole, SmallConsoleShowsWhatFits) {
  GeometryDrives();
  const wine::HarnessRun run = Run("start " + Program + "\nwait " + "Press any key" +
                                       "\nsnap wait 1\n" + wine::Key("Enter") + "exit\nsnap end\n",
                                   UserConsole(60, 20));
  ASSERT_EQ(run.screens.size(), 2u) << run.output;
  const wine::Screen& shown = run.screens[0];
  EXPECT_EQ(shown.columns, 60);
  EXPECT_EQ(shown.rows, 20);
  std::string whole;
  const Page golden = ReadGolden("geometry", whole)[0].page;
  const scenario::Snapshot page = PageOf(shown, &golden);
  int differing = 0;
  for (int r = 0; r < 20; ++r) {
    for (int c = 0; c < 60; ++c) {
      const auto at = static_cast<size_t>(pc::CellOffset(r, c));
      const bool date = r == 1 && c >= 48;
      if ((!date && page.page[at] != golden[at]) || page.page[at + 1] != golden[at + 1])
        ++differing;
    }
  }
  EXPECT_EQ(differing, 0);
  ExpectUserConsoleBack(run.screens[1]);
}

}  // namespace
