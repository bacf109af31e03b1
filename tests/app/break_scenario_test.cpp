// Ctrl+C and Ctrl+Break pressed while the program runs, with DOS's BREAK
// setting on and off: whenever they come, the program ends through DOS
// function 4Ch with the user's screen back, and DOS holds no break for later
// and wrote nothing of its own.
#include <gtest/gtest.h>

#include <string>

#include "tests/page_cells.h"
#include "tests/app/scenario_text.h"
#include "tools/scenario_fixture.h"
#include "tools/scenario_run.h"

namespace {

using scenario::RunResult;
using scenario::RunText;

bool AnyPageShows(const RunResult& run, const std::string& text) {
  for (const scenario::Snapshot& shot : run.snapshots)
    for (int row = 1; row <= 25; ++row)
      if (testpage::TextAt(shot.page, row, 1, 80).find(text) != std::string::npos) return true;
  return false;
}

struct BreakCase {
  const char* name;
  const char* fixture;
  uint64_t polls;  // the poll whose key ended the last wait, plus one
};

void PrintTo(const BreakCase& each, std::ostream* out) { *out << each.name; }

class Breaks : public testing::TestWithParam<BreakCase> {};



// The run ended through DOS function 4Ch after Polls keyboard polls, with
// the user's screen back, DOS's BREAK and vectors as before and no break of
// DOS's own.
void ExpectHandedBack(const RunResult& run, uint64_t polls) {
  EXPECT_FALSE(run.endedByBreak) << "DOS's own Ctrl+C handler ended the program";
  EXPECT_TRUE(run.ended);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.polls, polls) << "the wait ends on Ctrl+C and on no Ctrl+Break";
  EXPECT_TRUE(run.snapshots.back().page == run.userScreen);
  EXPECT_EQ(run.snapshots.back().cursorRow, 24);
  EXPECT_EQ(run.breaksCaught, 0u) << "DOS found a break and wrote ^C";
  EXPECT_FALSE(AnyPageShows(run, "^C"));
  EXPECT_FALSE(run.breakPending) << "COMMAND.COM would report the break";
  EXPECT_EQ(run.breakOnAfter, run.breakOnAtStart) << "the user's BREAK setting";
  EXPECT_TRUE(run.breakVectorsKept);
}

const std::string UsersPc = "screen pattern\ndrive C fixed 512 8 1000 250\n";

TEST_P(Breaks, TheUsersScreenComesBackAndNoBreakIsLeft) {
  const BreakCase& c = GetParam();
  ExpectHandedBack(RunText(UsersPc + c.fixture + "polls 100\n"), c.polls);
}

// A Ctrl+C typed before the program has made its first DOS calls is a key
// like any other: with BREAK on, DOS would look for it in those calls and end
// the program itself. It ends the first wait, at its first poll. The calls
// counted reach past the start-up into the drive scan.
TEST(BreaksFromTheStart, ACtrlCBeforeAnyOfTheFirstDosCallsEndsTheFirstWait) {
  for (const bool breakOn : {true, false}) {
    for (int call = 1; call <= 12; ++call) {
      SCOPED_TRACE(std::string(breakOn ? "break on" : "break off") + ", Ctrl+C before call " +
                   std::to_string(call));
      ExpectHandedBack(RunText(UsersPc + (breakOn ? "break on\n" : "break off\n") +
                               "key ctrl-c before call " + std::to_string(call) +
                               "\npolls 100\n"),
                       1);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Breaks,
    testing::Values(
        BreakCase{"on_ctrl_break_in_a_wait", "break on\nkey ctrl-break at 0\nkey 0x1C0D at 3\n", 4},
        BreakCase{"on_ctrl_c_in_the_scan_of_an_empty_floppy",
                  "break on\ntail /F\ndrive B removable no-medium\nkey ctrl-c at scan\n", 1},
        // The key comes after the program's look at the keyboard: DOS's next
        // call, the clock's reading, would see it first.
        BreakCase{"on_ctrl_c_in_a_wait_dos_first", "break on\nkey ctrl-c after 0\n", 2},
        BreakCase{"on_ctrl_c_in_a_wait_the_program_first", "break on\nkey ctrl-c at 2\n", 3},
        BreakCase{"off_ctrl_break_in_a_wait", "break off\nkey ctrl-break at 0\nkey 0x1C0D at 3\n",
                  4},
        BreakCase{"off_ctrl_c_in_a_wait", "break off\nkey ctrl-c after 0\n", 2},
        BreakCase{"on_ctrl_break_in_the_scan_of_an_empty_floppy",
                  "break on\ntail /F\ndrive B removable no-medium\nkey ctrl-break at scan\n"
                  "key 0x1C0D at 1\n",
                  2},
        BreakCase{"off_ctrl_break_in_the_scan_of_an_empty_floppy",
                  "break off\ntail /F\ndrive B removable no-medium\nkey ctrl-break at scan\n"
                  "key 0x1C0D at 1\n",
                  2},
        BreakCase{"off_ctrl_c_in_the_scan_of_an_empty_floppy",
                  "break off\ntail /F\ndrive B removable no-medium\nkey ctrl-c at scan\n", 1},
        // F10 opens the About window; Ctrl+Break there is passed over, and
        // Ctrl+C closes it as any key does.
        BreakCase{"on_ctrl_break_and_ctrl_c_in_the_about_window",
                  "break on\nkey 0x4400 at 0\nkey ctrl-break at 1\nkey ctrl-c after 2\n", 4}),
    [](const testing::TestParamInfo<BreakCase>& each) { return std::string(each.param.name); });

}  // namespace

// The help screen and the refusal of other screens end the program before
// any wait, and the refusal writes its line through DOS, which looks for
// Ctrl+C there whatever BREAK says: each puts back what the hold took and
// ends with its own exit code, a Ctrl+C typed ahead of the refusal too (its
// first character is the program's call 7).
TEST(BreaksFromTheStart, TheHelpAndTheRefusalGiveBackTheBreak) {
  struct Way {
    const char* fixture;
    int exitCode;
  };
  const Way ways[] = {
      {"tail /?\n", 0},
      {"mode 1\n", 1},
      {"mode 1\nkey ctrl-c before call 1\n", 1},
      {"mode 1\nkey ctrl-c before call 7\n", 1},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.fixture);
    const RunResult run = RunText(std::string("break on\n") + way.fixture);
    EXPECT_FALSE(run.endedByBreak) << "DOS's own Ctrl+C handler ended the program";
    EXPECT_TRUE(run.ended);
    EXPECT_EQ(run.exitCode, way.exitCode);
    EXPECT_TRUE(run.breakOnAfter) << "the user's BREAK setting";
    EXPECT_TRUE(run.breakVectorsKept);
  }
}
