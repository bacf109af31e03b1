// DRIVOLUX.COM end to end on FreeDOS in qemu, run by HARNESS.COM with
// scripted keys.
//
// FreeDOS gives what DOSBox does not: a FAT32 disk whose 32-bit counts come
// from 7303h, a phantom B: on a machine with one floppy drive, and a floppy
// drive without a medium that raises a critical error. Each scenario is
// checked against what DOS reported before the run (recorded by the harness),
// against the disk as mtools counts it, and against a golden of its screens
// (the date and time line and the logo's colours masked).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "tests/dos/harness_run.h"
#include "tests/dos/screen_checks.h"
#include "tests/freedos/qemu_session.h"

namespace {

using namespace dostest;
using qemu::SecondFloppy;

constexpr uint64_t MB = 1000000;

struct Result {
  qemu::Outcome outcome;
  std::vector<harness::Snapshot> waits;  // at keyboard checks
};

std::string Screens(const Result& result) {
  std::string text;
  for (size_t index = 0; index < result.waits.size(); ++index)
    text += Golden(FromDos(result.waits[index].screen), "wait " + std::to_string(index + 1));
  return text + Golden(FromDos(result.outcome.record.after), "end");
}

// Boots the machine, runs the program with the steps, and compares its
// screens with the golden (in tests/dos/goldens when golden names one that
// the DOSBox runs share).
Result RunOnFreeDos(const qemu::Machine& machine, const std::string& tail,
                    const std::vector<std::string>& steps, const std::string& golden = "") {
  Result result;
  const std::string missing = qemu::Missing();
  EXPECT_TRUE(missing.empty()) << missing;
  if (!missing.empty()) return result;

  qemu::HarnessRun run;
  run.machine = machine;
  run.tail = tail;
  run.steps = steps;
  result.outcome = qemu::RunHarness(run);
  const qemu::Outcome& outcome = result.outcome;
  EXPECT_TRUE(outcome.ended) << (outcome.timedOut ? "qemu did not end in time; the screen:\n"
                                                  : "qemu did not end through QEXIT.COM\n")
                             << outcome.screen << outcome.log;
  EXPECT_TRUE(!outcome.ended || outcome.haveRecord) << "no record from HARNESS.COM\n"
                                                    << outcome.log;
  if (!outcome.haveRecord) return result;
  const harness::Record& record = outcome.record;
  std::cout << machine.name << ": qemu run " << outcome.seconds << " s"
            << (outcome.boots > 1 ? " (booted twice)" : "") << ", " << record.polls
            << " keyboard checks of the program, " << record.foreignPolls << " of DOS\n";
  for (int index = 0; index < record.snapshotCount; ++index)
    if (record.snapshots[index].event == harness::KeyboardCheck)
      result.waits.push_back(record.snapshots[index]);
  EXPECT_EQ(record.stepsDone, steps.size()) << "the program did not take every key";
  EXPECT_EQ(record.keysDelivered, steps.size());

  const std::string screens = Screens(result);
  const std::string path = golden.empty()
                               ? std::string(FREEDOS_GOLDEN_DIR) + "/" + machine.name + ".txt"
                               : std::string(DOS_GOLDEN_DIR) + "/" + golden + ".txt";
  if (std::getenv("DRIVOLUX_UPDATE_GOLDENS") != nullptr && golden.empty())
    std::ofstream(path) << screens;
  const std::string expected = harness::ReadText(path);
  EXPECT_FALSE(expected.empty()) << "no golden " << path;
  ExpectSameText(screens, expected, machine.name, "freedos", FREEDOS_RUN_DIR);
  return result;
}

// No page showed a prompt of DOS's own (a diskette change, a critical error).
void ExpectNoDosPrompt(const Result& result) {
  std::vector<const harness::Screen*> pages = {&result.outcome.record.after};
  for (const harness::Snapshot& shot : result.waits) pages.push_back(&shot.screen);
  for (const harness::Screen* page : pages)
    for (int row = 1; row <= 25; ++row) {
      const std::string text = Text(*page, row, 1, 80);
      EXPECT_EQ(text.find("diskette"), std::string::npos) << text;
      EXPECT_EQ(text.find("(A)bort"), std::string::npos) << text;
    }
}

void ExpectRowsAsDosReports(const Result& result, char first) {
  const auto expected = ExpectedRows(result.outcome.record, first);
  const auto shown = ShownRows(result.waits);
  ASSERT_EQ(shown.size(), expected.size());
  for (size_t index = 0; index < shown.size(); ++index) {
    EXPECT_EQ(shown[index].letter, expected[index].letter) << "row " << index;
    EXPECT_EQ(shown[index].bar, expected[index].bar) << expected[index].letter;
    EXPECT_EQ(shown[index].figures, expected[index].figures) << expected[index].letter;
  }
}

std::string Letters(const Result& result) {
  std::string letters;
  for (const DriveRow& row : ShownRows(result.waits)) letters += row.letter;
  return letters;
}

qemu::Machine Machine(const std::string& name) {
  qemu::Machine machine;
  machine.name = name;
  return machine;
}

TEST(FreeDosEndToEnd, LargeFat32DiskInGigabytesFromTheExtendedCounts) {
  qemu::Machine machine = Machine("large_disk");
  machine.fillers = {{"FILL1.BIN", 200 * MB}, {"FILL2.BIN", 150 * MB}, {"FILL3.BIN", 5 * MB}};
  const Result result = RunOnFreeDos(machine, "", {"K 1 1C0D"});
  ASSERT_TRUE(result.outcome.haveRecord);
  const harness::DriveFacts& c = result.outcome.record.drives['C' - 'A'];
  const qemu::DiskCount& disk = result.outcome.disk;
  // 7303h: 4096-byte clusters, its free count as mtools finds it, and one
  // cluster more in total than the data area holds.
  ASSERT_EQ(c.extendedFlags & 1, 0);
  EXPECT_EQ(c.extendedBytes * c.extendedSectors, disk.clusterBytes);
  EXPECT_EQ(disk.clusterBytes, 4096u);
  EXPECT_EQ(c.extendedTotal, disk.dataClusters + 1);
  EXPECT_EQ(c.extendedFree, disk.freeClusters);
  // The kernel checks the keyboard for Ctrl+C from inside its functions; the
  // harness passes those checks on, and the program's one check takes the key.
  EXPECT_GT(result.outcome.record.foreignPolls, 0u);
  EXPECT_EQ(result.outcome.record.polls, 1u);
  // 36h cannot say more than 65,525 clusters of 32 KB.
  EXPECT_EQ(c.spaceDx, 0xFFF5);
  ASSERT_EQ(result.waits.size(), 1u);
  ExpectRowsAsDosReports(result, 'C');
  const auto shown = ShownRows(result.waits);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].figures.substr(7, 2), "gb");
  EXPECT_EQ(shown[0].bar, 2) << "355 MB of 8.57 GB used";
  ExpectHandedBack(result.outcome.record);
}

// The floppy switch on three machines: B: a phantom of the one floppy
// drive, a second drive without a medium, a second drive with a medium.
struct FloppyCase {
  const char* name;
  SecondFloppy second;
  const char* letters;  // listed
};

void PrintTo(const FloppyCase& each, std::ostream* out) { *out << each.name; }

class FreeDosFloppies : public testing::TestWithParam<FloppyCase> {};

TEST_P(FreeDosFloppies, EveryFloppyThatCanBeReadIsListedWithoutAPrompt) {
  const FloppyCase& setup = GetParam();
  qemu::Machine machine = Machine(setup.name);
  machine.secondFloppy = setup.second;
  machine.floppyFiles = {{"README.TXT", std::string(3000, 'r')},
                         {"DATA.BIN", std::string(100000, 'd')}};
  const Result result = RunOnFreeDos(machine, "/F", {"K 1 1C0D"});
  ASSERT_TRUE(result.outcome.haveRecord);
  ASSERT_EQ(result.waits.size(), 1u);
  ExpectNoDosPrompt(result);
  EXPECT_EQ(Letters(result), setup.letters);
  ExpectRowsAsDosReports(result, 'A');
  ExpectHandedBack(result.outcome.record);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FreeDosFloppies,
    testing::Values(FloppyCase{"one_floppy", SecondFloppy::None, "AC"},
                    FloppyCase{"empty_b", SecondFloppy::Empty, "AC"},
                    FloppyCase{"floppy_b", SecondFloppy::Medium, "ABC"}),
    [](const testing::TestParamInfo<FloppyCase>& each) { return std::string(each.param.name); });

TEST(FreeDosEndToEnd, AboutWindowOnF10) {
  const Result result = RunOnFreeDos(Machine("about"), "", {"K 1 4400", "K 1 011B"});
  ASSERT_TRUE(result.outcome.haveRecord);
  ASSERT_EQ(result.waits.size(), 2u);
  EXPECT_EQ(Text(result.waits[1].screen, 14, 55, 22), "Version 1.0 - Dec 1990");
  EXPECT_EQ(Text(result.waits[1].screen, 23, 42, 25), "Press any key to continue");
  ExpectHandedBack(result.outcome.record);
}

TEST(FreeDosEndToEnd, HelpScreenAsInDosBox) {
  const Result result = RunOnFreeDos(Machine("help"), "/?", {}, "help");
  ASSERT_TRUE(result.outcome.haveRecord);
  const harness::Record& record = result.outcome.record;
  EXPECT_EQ(record.polls, 0u);
  EXPECT_EQ(record.execFlags & 1, 0);
  EXPECT_EQ(record.exitCode, 0);
  EXPECT_EQ(record.vector24After, record.vector24Before);
  EXPECT_EQ(record.after.cursor, 12 << 8) << "row 13, column 1";
  EXPECT_EQ(std::memcmp(record.after.cells + 24 * 160, record.before.cells + 24 * 160, 160), 0)
      << "row 25 is the user's";
}

// DOS gives the program a memory block shorter than its image and stack
// (HARNESS.COM takes the rest): one line where the cursor stood, exit code 8,
// and nothing else on the screen changed.
TEST(FreeDosEndToEnd, AMemoryBlockTooShortGetsOneLineAndExitCode8) {
  const std::string missing = qemu::Missing();
  ASSERT_TRUE(missing.empty()) << missing;
  qemu::HarnessRun run;
  run.machine = Machine("memory");
  run.steps = {"M 1600 -"};
  const qemu::Outcome outcome = qemu::RunHarness(run);
  ASSERT_TRUE(outcome.haveRecord) << outcome.screen << outcome.log;
  const harness::Record& record = outcome.record;
  EXPECT_LT(record.childHigh - record.childLow, 1700) << "the child's block was not cut down";
  EXPECT_EQ(record.execFlags & 1, 0) << "EXEC failed with " << record.execAx;
  EXPECT_EQ(record.exitCode, 0x0008);
  EXPECT_EQ(record.polls, 0u);
  const std::string line = "Drivolux needs more memory.";
  const int row = (record.before.cursor >> 8) + 1, column = (record.before.cursor & 0xFF) + 1;
  EXPECT_EQ(Text(record.after, row, column, static_cast<int>(line.size())), line);
  harness::Screen expected = record.before;
  for (size_t index = 0; index < line.size(); ++index)
    expected.cells[((row - 1) * 80 + column - 1 + static_cast<int>(index)) * 2] =
        static_cast<uint8_t>(line[index]);
  EXPECT_EQ(std::memcmp(expected.cells, record.after.cells, harness::PageBytes), 0);
  EXPECT_EQ(record.after.cursor, row << 8) << "the next row, column 1";
}

// On a PC without a maths coprocessor (CR0.EM set under HARNESS.COM, so that
// any x87 instruction traps to INT 07h): the floppy scan, the report, a few
// hundred turns of the wait's clock reading, and the About window's random
// colours, with not one trap.
TEST(FreeDosEndToEnd, NoCoprocessorIsNeededForTheReportOrTheAboutWindow) {
  const std::string missing = qemu::Missing();
  ASSERT_TRUE(missing.empty()) << missing;
  qemu::HarnessRun run;
  run.machine = Machine("no_coprocessor");
  run.tail = "/F";
  run.steps = {"X 0 -", "K 300 4400", "K 100 011B"};
  const qemu::Outcome outcome = qemu::RunHarness(run);
  ASSERT_TRUE(outcome.haveRecord) << outcome.screen << outcome.log;
  const harness::Record& record = outcome.record;
  EXPECT_EQ(record.noCoprocessor, 1) << "HARNESS.COM did not take the X step";
  EXPECT_EQ(record.execFlags & 1, 0) << "EXEC failed with " << record.execAx;
  EXPECT_EQ(record.exitCode, 0);
  EXPECT_EQ(record.stepsDone, 2) << "the program did not take every key";
  EXPECT_GE(record.polls, 400u);
  EXPECT_EQ(record.x87Traps, 0u) << "x87 instructions ran";
  std::vector<harness::Snapshot> waits;
  for (int index = 0; index < record.snapshotCount; ++index)
    if (record.snapshots[index].event == harness::KeyboardCheck)
      waits.push_back(record.snapshots[index]);
  ASSERT_EQ(waits.size(), 2u);
  EXPECT_EQ(Text(waits[0].screen, 7, 4, 2), "A:") << "the floppy's row";
  EXPECT_EQ(Text(waits[1].screen, 14, 55, 22), "Version 1.0 - Dec 1990");
  ExpectHandedBack(record);
}

// A run that never ends fails at its bound, with the screen where it stood:
// here the program waits for a key that the script never gives.
TEST(FreeDosSession, AHangingRunEndsAtItsBoundShowingTheScreen) {
  const std::string missing = qemu::Missing();
  ASSERT_TRUE(missing.empty()) << missing;
  qemu::HarnessRun run;
  run.machine = Machine("hanging");
  run.tail = "/T -1";
  const qemu::Outcome outcome = qemu::RunHarness(run, 8);
  EXPECT_FALSE(outcome.ended);
  EXPECT_TRUE(outcome.timedOut);
  EXPECT_LT(outcome.seconds, 20);
  EXPECT_NE(outcome.screen.find("Press any key to continue"), std::string::npos)
      << outcome.screen;
}

}  // namespace
