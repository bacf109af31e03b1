// DRIVOLUX.COM on FreeDOS as a user runs it: from the boot's batch file, with
// no keyboard hook, the keys pressed on qemu's keyboard (QMP send-key), with
// DOS's BREAK on and off. Whatever comes, Ctrl+C and Ctrl+Break included, the
// program ends with exit code 0 and the user's screen back, DOS holds no
// break for later, and the batch file runs on to its end: no "Terminate batch
// file" prompt stands. And screens other than 80 x 25: 40 columns are
// refused, 50 rows keep the rows below.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "tests/freedos/qemu_session.h"

namespace {

constexpr double KeySeconds = 10;  // the most a step waits for the screen

std::string Text(const shot::Record& shot, int row, int column, int length) {
  std::string text;
  for (int index = 0; index < length; ++index)
    text += static_cast<char>(shot.cells[((row - 1) * shot.columns + column - 1 + index) * 2]);
  return text;
}

// A step of what the user does: "wait TEXT" until the screen shows it,
// "press KEY+KEY" (qemu's key codes), "still TEXT": half a second later the
// screen shows it yet.
bool Play(qemu::Live& live, const std::vector<std::string>& steps, std::string& failure) {
  for (const std::string& step : steps) {
    const size_t blank = step.find(' ');
    const std::string verb = step.substr(0, blank), what = step.substr(blank + 1);
    bool done = false;
    if (verb == "wait") {
      done = live.WaitFor(what, KeySeconds);
    } else if (verb == "still") {
      usleep(500000);
      done = live.WaitFor(what, 0);
    } else if (verb == "press") {
      std::vector<std::string> keys;
      for (size_t from = 0, plus = 0; plus != std::string::npos; from = plus + 1) {
        plus = what.find('+', from);
        keys.push_back(what.substr(from, plus - from));
      }
      done = live.Press(keys);
    }
    // DOS's own "^C" never reaches the screen while the program runs.
    if (live.LastScreen().find("^C") != std::string::npos) {
      failure = "^C on the screen after \"" + step + "\":\n" + live.LastScreen();
      return false;
    }
    if (!done) {
      failure = "\"" + step + "\" did not happen; the screen:\n" + live.LastScreen();
      return false;
    }
  }
  return true;
}

struct Ran {
  qemu::KeysOutcome outcome;
  std::string failure;  // of the steps
};

Ran RunOnFreeDos(const std::string& name, bool breakOn, const std::string& tail,
                 const std::vector<std::string>& steps,
                 qemu::SecondFloppy second = qemu::SecondFloppy::None,
                 const std::vector<std::string>& setUp = {}, const std::string& loader = "") {
  Ran ran;
  const std::string missing = qemu::Missing();
  EXPECT_TRUE(missing.empty()) << missing;
  if (!missing.empty()) return ran;
  qemu::KeysRun run;
  run.machine.name = "keys_" + name;
  run.machine.secondFloppy = second;
  run.breakOn = breakOn;
  run.setUp = setUp;
  run.loader = loader;
  run.tail = tail;
  run.keys = [&](qemu::Live& live) { return Play(live, steps, ran.failure); };
  ran.outcome = qemu::RunWithKeys(run);
  const qemu::KeysOutcome& outcome = ran.outcome;
  std::cout << name << ": qemu run " << outcome.seconds << " s"
            << (outcome.boots > 1 ? ", booted twice" : "") << "\n";
  EXPECT_TRUE(outcome.keysDone) << ran.failure;
  EXPECT_TRUE(outcome.ended) << "the batch file did not run to its end; the screen:\n"
                             << outcome.screen << outcome.log;
  EXPECT_TRUE(!outcome.ended || outcome.haveShots) << "no shots from SHOT.COM\n" << outcome.log;
  return ran;
}

// The program ended with exit code 0, the user's screen back as it was and
// the cursor on row 24; DOS's BREAK, its vectors and the BIOS's break flag as
// before.
void ExpectHandedBack(const qemu::KeysOutcome& outcome, bool breakOn, int pageBytes) {
  if (!outcome.haveShots) return;
  const shot::Record& before = outcome.before;
  const shot::Record& after = outcome.after;
  EXPECT_EQ(after.exitCode, 0);
  EXPECT_EQ(before.breakOn, breakOn ? 1 : 0);
  EXPECT_EQ(after.breakOn, before.breakOn) << "the user's BREAK setting";
  EXPECT_EQ(after.breakFlag & 0x80, 0) << "a Ctrl+Break left for DOS";
  EXPECT_EQ(after.ctrlBreakVector, before.ctrlBreakVector);
  EXPECT_EQ(after.ctrlCVector, before.ctrlCVector);
  EXPECT_EQ(after.cursor, 23 << 8) << "row 24, column 1";
  for (int row = 1; row <= pageBytes / 160; ++row)
    EXPECT_EQ(Text(after, row, 1, 80), Text(before, row, 1, 80)) << "row " << row;
  EXPECT_EQ(std::memcmp(after.cells, before.cells, static_cast<size_t>(pageBytes)), 0)
      << "the characters and attributes as the user had them";
}

struct KeysCase {
  const char* name;
  bool breakOn;
  bool emptyB;  // B: a floppy drive without a diskette, scanned with /F
  std::vector<std::string> steps;
};

void PrintTo(const KeysCase& each, std::ostream* out) { *out << each.name; }

class FreeDosKeys : public testing::TestWithParam<KeysCase> {};

TEST_P(FreeDosKeys, TheUsersScreenComesBackAndTheBatchFileGoesOn) {
  const KeysCase& c = GetParam();
  const Ran ran = RunOnFreeDos(c.name, c.breakOn, c.emptyB ? "/F /T -1" : "/T -1", c.steps,
                               c.emptyB ? qemu::SecondFloppy::Empty : qemu::SecondFloppy::None);
  ExpectHandedBack(ran.outcome, c.breakOn, 4000);
}

const std::vector<std::string> CtrlBreakInAWait = {
    "wait Press any key", "press ctrl+pause", "still Press any key", "press ret"};
const std::vector<std::string> CtrlCInAWait = {"wait Press any key", "press ctrl+c"};
const std::vector<std::string> CtrlCInTheScan = {"wait Scanning", "press ctrl+c"};
const std::vector<std::string> CtrlBreakInTheScan = {"wait Scanning", "press ctrl+pause",
                                                     "wait Press any key", "still Press any key",
                                                     "press ret"};
const std::vector<std::string> CtrlCInTheAboutWindow = {"wait Press any key", "press f10",
                                                        "wait Version", "press ctrl+c"};

// With BREAK ON, Ctrl+C in a wait was a race between DOS and the program:
// the racy case runs several times.
INSTANTIATE_TEST_SUITE_P(
    Cases, FreeDosKeys,
    testing::Values(KeysCase{"on_ctrl_break_in_a_wait", true, false, CtrlBreakInAWait},
                    KeysCase{"off_ctrl_break_in_a_wait", false, false, CtrlBreakInAWait},
                    KeysCase{"on_ctrl_c_in_a_wait_1", true, false, CtrlCInAWait},
                    KeysCase{"on_ctrl_c_in_a_wait_2", true, false, CtrlCInAWait},
                    KeysCase{"on_ctrl_c_in_a_wait_3", true, false, CtrlCInAWait},
                    KeysCase{"on_ctrl_c_in_a_wait_4", true, false, CtrlCInAWait},
                    KeysCase{"off_ctrl_c_in_a_wait", false, false, CtrlCInAWait},
                    KeysCase{"on_ctrl_c_in_the_scan", true, true, CtrlCInTheScan},
                    KeysCase{"off_ctrl_c_in_the_scan", false, true, CtrlCInTheScan},
                    KeysCase{"on_ctrl_break_in_the_scan", true, true, CtrlBreakInTheScan},
                    KeysCase{"off_ctrl_break_in_the_scan", false, true, CtrlBreakInTheScan},
                    KeysCase{"on_ctrl_c_in_the_about_window", true, false, CtrlCInTheAboutWindow},
                    KeysCase{"off_ctrl_c_in_the_about_window", false, false,
                             CtrlCInTheAboutWindow}),
    [](const testing::TestParamInfo<KeysCase>& each) { return std::string(each.param.name); });

// A Ctrl+C typed before the program's first DOS calls, put into the BIOS's
// keyboard buffer by KEYAHEAD.COM just before the child's call of that
// number: with BREAK ON, DOS looks for it in those calls that it checks. It
// is a key like any other: it ends the first wait (with /T -1 nothing else
// would), and DOS neither writes "^C" nor ends the program.
class FreeDosCtrlCAhead : public testing::TestWithParam<int> {};

TEST_P(FreeDosCtrlCAhead, EndsTheFirstWait) {
  const std::string call = std::to_string(GetParam());
  const Ran ran = RunOnFreeDos("ctrl_c_before_call_" + call, true, "/T -1", {},
                               qemu::SecondFloppy::None, {}, "KEYAHEAD.COM " + call);
  ExpectHandedBack(ran.outcome, true, 4000);
}

// The start-up's calls: taking the hold (33h twice, 35h and 25h twice each),
// the command tail, the date and the time, and the drive scan's first.
INSTANTIATE_TEST_SUITE_P(
    Calls, FreeDosCtrlCAhead, testing::Range(1, 11),
    [](const testing::TestParamInfo<int>& each) { return "call_" + std::to_string(each.param); });

// The help screen and the refusal of other screens end the program before
// any wait, and the refusal writes its line through DOS, which looks for
// Ctrl+C there whatever BREAK says: each puts back DOS's BREAK and the
// vectors and ends with its own exit code, a Ctrl+C typed ahead of the
// refusal too.
TEST(FreeDosCtrlCAhead, TheHelpAndTheRefusalGiveBackTheBreak) {
  struct Way {
    const char* name;
    const char* tail;
    std::vector<std::string> setUp;
    const char* loader;
    int exitCode;
  };
  const Way ways[] = {
      {"help", "/?", {}, "", 0},
      {"refusal_ctrl_c_before_call_1", "/T -1", {"VMODE.COM 40"}, "KEYAHEAD.COM 1", 1},
      {"refusal_ctrl_c_before_call_7", "/T -1", {"VMODE.COM 40"}, "KEYAHEAD.COM 7", 1},
  };
  for (const Way& way : ways) {
    const Ran ran = RunOnFreeDos(std::string("way_out_") + way.name, true, way.tail, {},
                                 qemu::SecondFloppy::None, way.setUp, way.loader);
    if (!ran.outcome.haveShots) continue;
    const shot::Record& before = ran.outcome.before;
    const shot::Record& after = ran.outcome.after;
    EXPECT_EQ(after.exitCode, way.exitCode) << way.name;
    EXPECT_EQ(after.breakOn, 1) << way.name << ": the user's BREAK setting";
    EXPECT_EQ(after.breakFlag & 0x80, 0) << way.name;
    EXPECT_EQ(after.ctrlBreakVector, before.ctrlBreakVector) << way.name;
    EXPECT_EQ(after.ctrlCVector, before.ctrlCVector) << way.name;
  }
}

TEST(FreeDosScreens, FortyColumnsGetOneLineAndExitCode1) {
  const Ran ran = RunOnFreeDos("forty_columns", true, "/T -1", {}, qemu::SecondFloppy::None,
                               {"VMODE.COM 40"});
  if (!ran.outcome.haveShots) return;
  const shot::Record& before = ran.outcome.before;
  const shot::Record& after = ran.outcome.after;
  ASSERT_EQ(before.columns, 40);
  EXPECT_EQ(after.exitCode, 1);
  EXPECT_EQ(after.mode, 1);
  EXPECT_EQ(after.columns, 40);
  // The line where the cursor stood, and a new line after it, which on the
  // last row scrolls the page up one row; the rest as it was.
  const std::string line = "Drivolux needs an 80-column text mode.";
  const int rows = before.lastRow + 1;
  const int row = before.cursor >> 8;
  ASSERT_EQ(before.cursor & 0xFF, 0);
  const int scrolled = row == rows - 1 ? 1 : 0;
  for (int at = 1; at <= rows - scrolled; ++at) {
    const std::string was = Text(before, at + scrolled, 1, 40);
    const std::string expected =
        at + scrolled == row + 1 ? line + was.substr(line.size()) : was;
    EXPECT_EQ(Text(after, at, 1, 40), expected) << "row " << at;
  }
  EXPECT_EQ(after.cursor >> 8, row + 1 - scrolled);
}

TEST(FreeDosScreens, FiftyRowsKeepTheRowsBelowTheProgramsTwentyFive) {
  const Ran ran = RunOnFreeDos("fifty_rows", true, "/T -1", {"wait Press any key", "press ret"},
                               qemu::SecondFloppy::None, {"VMODE.COM 50"});
  if (!ran.outcome.haveShots) return;
  ASSERT_EQ(ran.outcome.before.lastRow, 49);
  ASSERT_EQ(ran.outcome.before.columns, 80);
  EXPECT_EQ(ran.outcome.after.lastRow, 49);
  ExpectHandedBack(ran.outcome, true, 8000);
}

}  // namespace
