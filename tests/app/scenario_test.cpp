// Whole runs of the program on the emulated PC. The distinctive screens are
// compared with the goldens in goldens/ (DRIVOLUX_UPDATE_GOLDENS=1 rewrites
// them); the other runs check the cells that matter.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/page_cells.h"
#include "tests/app/scenario_text.h"
#include "tools/scenario_fixture.h"
#include "tools/scenario_run.h"

namespace {

using scenario::RunResult;
using scenario::RunText;
using scenario::Snapshot;

const std::string ScenarioDir = DRIVOLUX_APP_TEST_DIR "/scenarios/";
const std::string GoldenDir = DRIVOLUX_APP_TEST_DIR "/goldens/";

// The drive lines of a fixture: Count fixed drives from First on, each 1000
// clusters of 4 KB with 250 free: 1.02 mb of 4.10 mb, 38 cells.
std::string Drives(int count, char first = 'C') {
  std::string text;
  for (int i = 0; i < count; ++i) {
    text += std::string("drive ") + static_cast<char>(first + i) + " fixed 512 8 1000 250\n";
  }
  return text;
}

std::string Row(const Snapshot& shot, int row) { return scenario::RowText(shot.page, row); }

// Code page 437 text of a row's columns, as bytes.
std::string Cells(const Snapshot& shot, int row, int column, int length) {
  return testpage::TextAt(shot.page, row, column, length);
}

uint8_t Attr(const Snapshot& shot, int row, int column) {
  return testpage::AttrAt(shot.page, row, column);
}

bool RowIsBlankFrame(const Snapshot& shot, int row) {
  return Cells(shot, row, 2, 77) == std::string(77, ' ') && Attr(shot, row, 40) == 0x1F;
}

class Golden : public testing::TestWithParam<const char*> {};

TEST_P(Golden, RunMatchesItsGolden) {
  const std::string name = GetParam();
  scenario::Fixture fixture;
  std::string error;
  ASSERT_TRUE(scenario::LoadFixture(ScenarioDir + name + ".fixture", fixture, error)) << error;
  const RunResult result = scenario::RunScenario(fixture);
  EXPECT_TRUE(result.ended);
  EXPECT_EQ(result.exitCode, 0);
  const std::string actual = scenario::FormatRun(result, true);
  const std::string path = GoldenDir + name + ".golden";

  const char* update = std::getenv("DRIVOLUX_UPDATE_GOLDENS");
  if (update != nullptr && std::strcmp(update, "1") == 0) {
    std::ofstream(path, std::ios::binary) << actual;
    return;
  }
  std::ifstream file(path, std::ios::binary);
  ASSERT_TRUE(file) << "no golden " << path << " (DRIVOLUX_UPDATE_GOLDENS=1 writes it)";
  std::ostringstream expected;
  expected << file.rdbuf();
  EXPECT_EQ(actual, expected.str()) << "run of " << name << " differs from " << path;
}

INSTANTIATE_TEST_SUITE_P(Scenarios, Golden,
                         testing::Values("three_drives_colour", "three_drives_mono", "no_drive",
                                         "drives_14", "drives_15", "help_screen", "about_at_end",
                                         "large_drives"));

TEST(Scenario, ThirteenDrivesFillTheWindowWithoutABreak) {
  const RunResult run = RunText(Drives(13) + "key 0x1C0D at 0\n");
  ASSERT_EQ(run.snapshots.size(), 2u);
  const Snapshot& page = run.snapshots[0];
  EXPECT_EQ(Cells(page, 19, 4, 2), "O:");
  EXPECT_EQ(Cells(page, 20, 57, 21), "---------   ---------");
  EXPECT_EQ(Cells(page, 21, 57, 21), " 13.26 mb    53.30 mb") << Row(page, 21);
  EXPECT_EQ(Cells(page, 22, 19, 25), "Press any key to continue");
  EXPECT_EQ(Cells(page, 23, 1, 2), "\xC8\xCD");  // the frame's bottom edge
}

TEST(Scenario, TwentySixDrivesTakeTwoPages) {
  const RunResult run =
      RunText("tail /F\ndrive A removable 512 8 1000 250\ndrive B removable 512 8 1000 250\n" +
              Drives(24) + "key 0x1C0D at 0\nkey 0x1C0D at 1\n");
  ASSERT_EQ(run.snapshots.size(), 3u);
  const Snapshot& first = run.snapshots[0];
  EXPECT_EQ(Cells(first, 7, 4, 2), "A:");
  EXPECT_EQ(Cells(first, 21, 4, 2), "O:");
  EXPECT_EQ(Cells(first, 22, 18, 26), "... More...  press any key");
  EXPECT_EQ(Attr(first, 22, 18), 0x17);
  const Snapshot& second = run.snapshots[1];
  EXPECT_EQ(Cells(second, 7, 4, 2), "P:");
  EXPECT_EQ(Cells(second, 17, 4, 2), "Z:");
  EXPECT_EQ(Cells(second, 18, 57, 21), "---------   ---------");
  EXPECT_EQ(Cells(second, 19, 57, 21), " 26.52 mb   106.60 mb") << Row(second, 19);
  EXPECT_EQ(Cells(second, 20, 19, 25), "Press any key to continue");
  EXPECT_TRUE(RowIsBlankFrame(second, 21));
  EXPECT_TRUE(RowIsBlankFrame(second, 22)) << "the page prompt is gone";
}

TEST(Scenario, F10AtAPagePromptOpensAboutThenTheListGoesOn) {
  const RunResult run = RunText("screen pattern\n" + Drives(15) +
                                "key 0x4400 at 0\nkey 0x1C0D at 1\nkey 0x1C0D at 2\n");
  ASSERT_EQ(run.snapshots.size(), 4u);
  const Snapshot& page = run.snapshots[0];
  const Snapshot& about = run.snapshots[1];
  const Snapshot& next = run.snapshots[2];
  EXPECT_EQ(Cells(about, 23, 42, 25), "Press any key to continue");
  EXPECT_EQ(Cells(about, 13, 31, 1), "\xC9");
  // Under the window the next page shows the report's own cells again: the
  // frame's right side, its bottom edge and the user's rows 24 and 25.
  for (int row = 11; row <= 25; ++row) {
    for (int column = 29; column <= 80; ++column) {
      if (row >= 7 && row <= 22 && column >= 2 && column <= 78) continue;  // the new page
      const size_t at = testpage::At(row, column);
      EXPECT_EQ(next.page[at], page.page[at]) << row << "," << column;
      EXPECT_EQ(next.page[at + 1], page.page[at + 1]) << row << "," << column;
    }
  }
  EXPECT_EQ(Cells(next, 7, 57, 21), "---------   ---------");
  EXPECT_TRUE(run.snapshots[3].page == run.userScreen);
}

TEST(Scenario, ShiftF10DoesNotOpenAbout) {
  const RunResult run = RunText(Drives(2) + "key 0x5D00 at 0\n");
  ASSERT_EQ(run.snapshots.size(), 2u);
  EXPECT_EQ(run.polls, 1u);
}

TEST(Scenario, ReportRunsOutAfterThirtySecondsOfAMovingClock) {
  const RunResult run = RunText(Drives(1) + "clock 1990-03-05 14:07:10.00 step 5\n");
  EXPECT_TRUE(run.ended);
  // Start 50830, deadline 50860: the clock passes it on 14:07:40.05.
  EXPECT_EQ(run.polls, 601u);
  EXPECT_EQ(run.snapshots.size(), 2u);
}

TEST(Scenario, KeysTypedDuringTheScanEndTheFirstWait) {
  const RunResult run = RunText(Drives(15) + "key 0x1C0D at scan\nkey 0x1C0D at scan\n");
  EXPECT_TRUE(run.ended);
  EXPECT_EQ(run.polls, 2u);
  ASSERT_EQ(run.snapshots.size(), 3u);
}

TEST(Scenario, FloppySwitchLeavesAnEmptyDriveOutWithoutAPrompt) {
  const RunResult run =
      RunText("tail /f\ndrive A removable not-ready\n" + Drives(1) + "key 0x1C0D at 0\n");
  EXPECT_FALSE(run.promptReached);
  const Snapshot& page = run.snapshots[0];
  EXPECT_EQ(Cells(page, 7, 4, 2), "C:");
  EXPECT_EQ(Cells(page, 8, 57, 9), "---------");
  EXPECT_EQ(Cells(page, 10, 19, 5), "Press");
}

// Which letters make the list: without the floppy switch A: and B: are left
// alone and a network drive is listed; a drive whose free-space query fails is
// left out without a gap.
TEST(Scenario, DrivesThatAreListed) {
  const char* fixtures[] = {
      "drive A removable 512 8 1000 250\ndrive B removable 512 8 1000 250\n"
      "drive C fixed 512 8 1000 250 remote\ndrive E fixed 512 8 1000 500\n",
      "drive C fixed 512 8 1000 250\ndrive D fixed 512 8 1000 250 space-fails\n"
      "drive E fixed 512 8 1000 500\n",
  };
  for (const char* fixture : fixtures) {
    const RunResult run = RunText(std::string(fixture) + "key 0x1C0D at 0\n");
    const Snapshot& page = run.snapshots[0];
    EXPECT_EQ(Cells(page, 7, 4, 2), "C:") << fixture;
    EXPECT_EQ(Cells(page, 8, 4, 2), "E:") << fixture;
    EXPECT_EQ(Cells(page, 9, 57, 9), "---------") << fixture;
    EXPECT_EQ(Cells(page, 10, 57, 21), "  3.07 mb     8.20 mb") << fixture;
  }
}

// The letters of a report page's list, from row 7 down to the totals' ruler.
std::string ListedLetters(const Snapshot& page) {
  std::string letters;
  for (int row = 7; row <= 21 && Cells(page, row, 5, 1) == ":"; ++row) letters += Cells(page, row, 4, 2);
  return letters;
}

// The floppy drives with the floppy switch, as a DOS with its own disk driver
// meets them: with one floppy drive B: is a second letter of A:, and asking
// it would stop at DOS's prompt to change diskettes; an empty drive passes
// the probe, and its free-space figures after an ignored critical error are
// those of an empty diskette, not the drive's.
TEST(Scenario, FloppyDrivesWithTheFloppySwitch) {
  const struct {
    const char* name;
    const char* fixture;
    const char* listed;
    uint32_t criticalErrors;
  } cases[] = {
      {"one floppy drive", "floppy-drives 1\ndrive A removable 512 1 2847 1000\n", "A:C:", 0},
      {"no diskette in B:", "drive A removable 512 1 2847 1000\ndrive B removable no-medium\n",
       "A:C:", 1},
      {"no diskette in B:, extended free space",
       "dos 7.10 extended\ndrive A removable 512 1 2847 1000\ndrive B removable no-medium\n",
       "A:C:", 1},
      {"a diskette in B:",
       "drive A removable 512 1 2847 1000\ndrive B removable 512 1 2847 2000\n", "A:B:C:", 0},
  };
  for (const auto& c : cases) {
    const RunResult run =
        RunText(std::string("tail /F\n") + c.fixture + Drives(1) + "key 0x1C0D at 0\n");
    EXPECT_TRUE(run.ended) << c.name;
    EXPECT_FALSE(run.diskettePromptReached) << c.name;
    EXPECT_FALSE(run.promptReached) << c.name;
    EXPECT_EQ(ListedLetters(run.snapshots[0]), c.listed) << c.name;
    EXPECT_EQ(run.criticalErrors, c.criticalErrors) << c.name << ": the drive is asked once";
  }
}

TEST(Scenario, DosVersionDecidesWhetherDrivesAreFound) {
  const RunResult old = RunText("dos 3.00\n" + Drives(3) + "key 0x1C0D at 0\n");
  EXPECT_EQ(Cells(old.snapshots[0], 7, 57, 21), "---------   ---------");
  EXPECT_EQ(Cells(old.snapshots[0], 8, 57, 21), "  0.00 mb     0.00 mb");
  EXPECT_EQ(Cells(old.snapshots[0], 9, 19, 5), "Press");
  const RunResult enough = RunText("dos 3.10\n" + Drives(3) + "key 0x1C0D at 0\n");
  EXPECT_EQ(Cells(enough.snapshots[0], 9, 4, 2), "E:");
}

// A drive of 1 to 2 GB and a total past 1000 mb are written in gb, each
// figure in the columns of every other one.
TEST(Scenario, FiguresOfAThousandMegabytesAndMoreInGigabytes) {
  const RunResult run = RunText(
      "dos 7.10 extended\ndrive C bytes 1082130432 536870912\ndrive D bytes 400000000 0\n"
      "key 0x1C0D at 0\n");
  const Snapshot& page = run.snapshots[0];
  EXPECT_EQ(Cells(page, 7, 57, 21), "536.87 mb     1.08 gb") << Row(page, 7);
  EXPECT_EQ(Cells(page, 8, 57, 21), "  0.00 mb   400.00 mb") << Row(page, 8);
  EXPECT_EQ(Cells(page, 10, 57, 21), "536.87 mb     1.48 gb") << Row(page, 10);
}

TEST(Scenario, FreeAboveSizeShowsTheFiguresWithoutABar) {
  const RunResult run = RunText("drive C fixed 512 8 1000 3000\nkey 0x1C0D at 0\n");
  const Snapshot& page = run.snapshots[0];
  EXPECT_EQ(Cells(page, 7, 4, 74), "C:" + std::string(51, ' ') + " 12.29 mb     4.10 mb");
}

TEST(Scenario, ScanningNoticeThenTheUsersScreenComesBackExactly) {
  const RunResult run = RunText("screen pattern\n" + Drives(2) + "key 0x1C0D at 0\n");
  ASSERT_TRUE(run.scan.has_value());
  const Snapshot& scan = *run.scan;
  EXPECT_EQ(Cells(scan, 3, 24, 20), "..... Scanning .....");
  EXPECT_EQ(Attr(scan, 3, 24), 0x1C);
  EXPECT_EQ(Cells(scan, 4, 1, 2), "\xC8\xCD");
  EXPECT_EQ(Cells(scan, 5, 1, 80), std::string(80, ' '));
  EXPECT_EQ(Attr(scan, 24, 80), 0x07);
  for (int column = 1; column <= 80; ++column) {
    const size_t at = testpage::At(25, column);
    EXPECT_EQ(scan.page[at], run.userScreen[at]) << "row 25 stays, column " << column;
    EXPECT_EQ(scan.page[at + 1], run.userScreen[at + 1]) << "row 25 stays, column " << column;
  }
  EXPECT_EQ(Attr(run.snapshots[0], 25, 1), testpage::AttrAt(run.userScreen, 25, 1));

  const Snapshot& end = run.snapshots.back();
  EXPECT_TRUE(end.page == run.userScreen);
  EXPECT_EQ(end.cursorRow, 24);
  EXPECT_EQ(end.cursorColumn, 1);
  EXPECT_EQ(end.cursorShape, 0x0607) << "the cursor is visible again";
}

TEST(Scenario, MonochromeNoticeAndAboutColours) {
  const RunResult run =
      RunText("mode mono\nscreen pattern\n" + Drives(1) + "key 0x4400 at 0\nkey 0x1C0D at 1\n");
  ASSERT_TRUE(run.scan.has_value());
  EXPECT_EQ(Attr(*run.scan, 3, 24), 0x0F);
  ASSERT_EQ(run.snapshots.size(), 3u);
  const Snapshot& about = run.snapshots[1];
  EXPECT_EQ(Attr(about, 14, 55), 0x0F);
  EXPECT_EQ(Attr(about, 23, 42), 0x07);
  EXPECT_EQ(Attr(about, 13, 31), 0x0F);
  EXPECT_EQ(Attr(about, 25, 29), 0x08);
  EXPECT_TRUE(run.snapshots[2].page == run.userScreen);
  EXPECT_EQ(run.snapshots[2].cursorShape, 0x0B0C);
}

TEST(Scenario, HelpScreenWhateverElseTheTailHolds) {
  for (const char* tail : {"/?", "/h", "/T30 /F /?", "OTHER"}) {
    const RunResult run = RunText(std::string("screen pattern\n") + Drives(1) + "tail " + tail + "\n");
    EXPECT_TRUE(run.ended) << tail;
    EXPECT_EQ(run.polls, 0u) << tail;
    EXPECT_FALSE(run.scan.has_value()) << "no drive is queried: " << tail;
    ASSERT_EQ(run.snapshots.size(), 1u);
    const Snapshot& end = run.snapshots[0];
    EXPECT_EQ(Cells(end, 1, 14, 41), "............. Drivolux Help .............") << tail;
    EXPECT_EQ(end.cursorRow, 13) << tail;
    EXPECT_EQ(end.cursorColumn, 1) << tail;
    // Never saved, so never restored: row 25 is the user's, the rest is help.
    EXPECT_EQ(std::memcmp(end.page.data() + 24 * 160, run.userScreen.data() + 24 * 160, 160), 0);
    EXPECT_EQ(Attr(end, 17, 45), 0x0E);
  }
}

TEST(ScenarioFixture, FaultsNameTheLine) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"mode colour\nmode vga\n", "line 2: expected: mode colour | mode mono | mode NUMBER"},
      {"drive C fixed 512 8\n", "line 1: expected: drive L fixed BYTES/SECTOR SECTORS/CLUSTER TOTAL FREE"},
      {"drive C fixed 512 8 10 5 shiny\n", "line 1: unknown drive flag 'shiny'"},
      {"clock 1990-13-01 00:00:00.00\n", "line 1: expected: clock YYYY-MM-DD HH:MM:SS.hh [step HUNDREDTHS]"},
      {"key F10 at 3\n",
       "line 1: expected: key WORD at POLL | key WORD after POLL | key WORD at scan | key WORD "
       "before | key WORD before call N"},
      {"key ctrl-c before call 0\n",
       "line 1: expected: key WORD at POLL | key WORD after POLL | key WORD at scan | key WORD "
       "before | key WORD before call N"},
      {"break maybe\n", "line 1: expected: break on | break off"},
      {"rows 30\n", "line 1: expected: rows 25 | rows 43 | rows 50"},
      {"colour\n", "line 1: unknown line 'colour'"},
      {"floppy-drives 0\n", "line 1: expected: floppy-drives 1 | floppy-drives 2"},
  };
  for (const Case& c : cases) {
    scenario::Fixture fixture;
    std::string error;
    EXPECT_FALSE(scenario::ParseFixture(c.text, fixture, error)) << c.text;
    EXPECT_EQ(error, c.error);
  }
  scenario::Fixture fixture;
  std::string error;
  ASSERT_TRUE(scenario::ParseFixture("tail   /T 45 # kept\n# note\ndos 3.30 # old\n", fixture, error));
  EXPECT_EQ(fixture.config.commandTail, "  /T 45 # kept");
  EXPECT_EQ(fixture.config.dosMinor, 30);

  // As a person writes them: "3.1" is DOS 3.10, and a leading 0 is decimal.
  scenario::Fixture written;
  ASSERT_TRUE(scenario::ParseFixture("dos 3.1\nkey 0x1C0D at 08\ndrive C fixed 0512 010 100 50\n",
                                     written, error))
      << error;
  EXPECT_EQ(written.config.dosMinor, 10);
  ASSERT_EQ(written.keys.size(), 1u);
  EXPECT_EQ(written.keys[0].poll, 8u);
  ASSERT_EQ(written.drives.size(), 1u);
  EXPECT_EQ(written.drives[0].drive.bytesPerSector, 512u);
  EXPECT_EQ(written.drives[0].drive.sectorsPerCluster, 10u);
}

}  // namespace
