// DRIVOLUX.COM end to end in DOSBox, run by HARNESS.COM with scripted keys.
//
// Every scenario is checked three ways: against what DOS itself reported for
// the drives (function 36h, recorded by the harness before the run), against
// the same drives given to the emulated PC as a fixture, and against one
// golden file that serves both builds (the date and time line masked).
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/usage_report.h"
#include "services/figure_format.h"
#include "tests/dos/dosbox_session.h"
#include "tests/dos/screen_checks.h"
#include "tests/page_cells.h"
#include "tools/scenario_run.h"

namespace {

using dosbox::Mount;
using namespace dostest;

Mount Folder(char letter, unsigned bytes, unsigned sectors, unsigned total, unsigned free) {
  Mount mount;
  mount.letter = letter;
  mount.geometry[0] = bytes;
  mount.geometry[1] = sectors;
  mount.geometry[2] = total;
  mount.geometry[3] = free;
  return mount;
}

// The drives of the geometry scenario: half full, empty, over 1000 MB, full.
std::vector<Mount> GeometryMounts() {
  return {Folder('D', 512, 8, 4000, 4000), Folder('C', 512, 8, 2000, 1000),
          Folder('E', 512, 64, 40000, 3000), Folder('F', 4096, 1, 1000, 0)};
}

// The drives DOS answered for, as the emulated PC is to offer them.
scenario::Fixture FixtureFor(const harness::Record& record, bool mono, const std::string& tail,
                             size_t keys, const std::vector<uint16_t>& keyWords) {
  scenario::Fixture fixture;
  fixture.config.adapter = mono ? emu::Adapter::Monochrome : emu::Adapter::Colour;
  fixture.config.dosMajor = static_cast<uint8_t>(record.dosVersion & 0xFF);
  fixture.config.dosMinor = static_cast<uint8_t>(record.dosVersion >> 8);
  fixture.config.commandTail = tail.empty() ? "" : " " + tail;
  fixture.screen = scenario::UserScreen::Pattern;
  for (int letter = 0; letter < harness::Letters; ++letter) {
    const harness::DriveFacts& facts = record.drives[letter];
    if ((facts.remoteFlags & 1) || facts.spaceAx == 0xFFFF) continue;
    scenario::FixtureDrive drive;
    drive.letter = static_cast<char>('A' + letter);
    drive.drive = emu::DriveFixture::Fixed(facts.spaceCx, facts.spaceAx, facts.spaceDx,
                                           facts.spaceBx);
    drive.drive.removable = !(facts.removableFlags & 1) && facts.removableAx == 0;
    fixture.drives.push_back(drive);
  }
  for (size_t key = 0; key < keys; ++key) {
    scenario::FixtureKey at;
    at.keyWord = keyWords[key];
    at.poll = key;
    fixture.keys.push_back(at);
  }
  return fixture;
}


struct Scenario {
  std::string name;
  std::vector<Mount> mounts;
  std::string tail;
  std::vector<std::string> steps;
  std::string machine = "svga_s3";
  std::vector<std::string> before;
};

struct Result {
  harness::Record record{};
  std::vector<harness::Snapshot> waits;   // at keyboard checks
  std::vector<harness::Snapshot> cursor;  // at cursor-shape calls
};

std::vector<uint16_t> KeysOf(const std::vector<std::string>& steps) {
  std::vector<uint16_t> keys;
  for (const std::string& step : steps)
    if (step[0] == 'K' && step.back() != '-')
      keys.push_back(static_cast<uint16_t>(std::stoul(step.substr(step.rfind(' ') + 1), nullptr, 16)));
  return keys;
}

// Runs the scenario in DOSBox and on the emulated PC, and compares both with
// the golden.
Result RunBoth(const Scenario& setup) {
  Result result;
  const std::string missing = dosbox::Missing();
  EXPECT_TRUE(missing.empty()) << missing;
  if (!missing.empty()) return result;

  dosbox::HarnessRun run;
  run.session.name = setup.name;
  run.session.machine = setup.machine;
  run.session.before = setup.before;
  run.session.mounts = setup.mounts;
  run.tail = setup.tail;
  run.steps = setup.steps;
  const dosbox::HarnessOutcome outcome = dosbox::RunHarness(run);
  EXPECT_TRUE(outcome.outcome.ran) << outcome.outcome.log;
  EXPECT_TRUE(outcome.haveRecord) << "no record from HARNESS.COM\n" << outcome.outcome.log;
  if (!outcome.haveRecord) return result;
  result.record = outcome.record;
  std::cout << setup.name << ": DOSBox run " << outcome.outcome.seconds << " s, "
            << result.record.polls << " keyboard checks\n";
  for (int index = 0; index < result.record.snapshotCount; ++index) {
    const harness::Snapshot& shot = result.record.snapshots[index];
    (shot.event == harness::KeyboardCheck ? result.waits : result.cursor).push_back(shot);
  }
  EXPECT_EQ(result.record.stepsDone, setup.steps.size()) << "the program did not take every key";

  const std::vector<uint16_t> keys = KeysOf(setup.steps);
  const scenario::RunResult emulated =
      scenario::RunScenario(FixtureFor(result.record, setup.machine == "hercules", setup.tail,
                                       keys.size(), keys));
  EXPECT_TRUE(emulated.ended);

  std::string dos, emu;
  for (size_t index = 0; index < result.waits.size(); ++index)
    dos += Golden(FromDos(result.waits[index].screen), "wait " + std::to_string(index + 1));
  dos += Golden(FromDos(result.record.after), "end");
  for (size_t index = 0; index + 1 < emulated.snapshots.size(); ++index)
    emu += Golden(emulated.snapshots[index], "wait " + std::to_string(index + 1));
  if (!emulated.snapshots.empty()) emu += Golden(emulated.snapshots.back(), "end");

  const std::string path = std::string(DOS_GOLDEN_DIR) + "/" + setup.name + ".txt";
  if (std::getenv("DRIVOLUX_UPDATE_GOLDENS") != nullptr) std::ofstream(path) << emu;
  const std::string golden = dosbox::ReadText(path);
  EXPECT_FALSE(golden.empty()) << "no golden " << path;
  ExpectSameText(dos, golden, setup.name, "dosbox", DOSBOX_RUN_DIR);
  ExpectSameText(emu, golden, setup.name, "emulated", DOSBOX_RUN_DIR);
  return result;
}


void ExpectRowsAsDosReports(const Result& result, const std::vector<harness::Snapshot>& pages,
                            char first) {
  const auto expected = ExpectedRows(result.record, first);
  const auto shown = ShownRows(pages);
  ASSERT_EQ(shown.size(), expected.size());
  for (size_t index = 0; index < shown.size(); ++index) {
    EXPECT_EQ(shown[index].letter, expected[index].letter) << "row " << index;
    EXPECT_EQ(shown[index].bar, expected[index].bar) << expected[index].letter;
    EXPECT_EQ(shown[index].figures, expected[index].figures) << expected[index].letter;
  }
}

TEST(DosEndToEnd, DrivesOfKnownGeometry) {
  const Result result = RunBoth({"geometry", GeometryMounts(), "", {"K 1 1C0D"}});
  ASSERT_EQ(result.waits.size(), 1u);
  ExpectRowsAsDosReports(result, result.waits, 'C');
  // Half full, empty, a drive of 1,310 MB in gb, full.
  const auto shown = ShownRows(result.waits);
  ASSERT_GE(shown.size(), 4u);
  EXPECT_EQ(shown[0].bar, 25);
  EXPECT_EQ(shown[1].bar, 0);
  EXPECT_EQ(shown[2].figures.substr(12, 9), "  1.31 gb");
  EXPECT_EQ(shown[3].bar, 50);
  // A letter with nothing mounted fails both IOCTL queries with AX = 0Fh.
  const harness::DriveFacts& unmounted = result.record.drives['Y' - 'A'];
  EXPECT_EQ(unmounted.removableFlags & 1, 1);
  EXPECT_EQ(unmounted.removableAx, 0x0F);
  EXPECT_EQ(unmounted.remoteFlags & 1, 1);
  EXPECT_EQ(unmounted.remoteAx, 0x0F);
  ExpectHandedBack(result.record);
}

TEST(DosEndToEnd, TwoPagesAndTheAboutWindowAtAPagePrompt) {
  // C: to Q: and Z:, sixteen drives: fifteen on the first page.
  std::vector<Mount> mounts;
  for (char letter = 'C'; letter <= 'Q'; ++letter)
    mounts.push_back(Folder(letter, 512, 4, static_cast<unsigned>(1000 * (letter - 'B')),
                            static_cast<unsigned>(300 * (letter - 'B'))));
  // F10 at the page prompt; Enter closes the About window; the screen is
  // copied when the list area is cleared for the next page; Enter at the end.
  const Result result = RunBoth(
      {"two_pages", mounts, "", {"K 1 4400", "K 1 1C0D", "V 1 -", "K 1 1C0D"}});
  ASSERT_EQ(result.waits.size(), 3u);
  ASSERT_EQ(result.cursor.size(), 1u);
  ExpectRowsAsDosReports(result, {result.waits[0], result.waits[2]}, 'C');
  EXPECT_EQ(Text(result.waits[0].screen, 22, 18, 26), "... More...  press any key");
  // Every cell as it was before the About window opened.
  EXPECT_EQ(std::memcmp(result.cursor[0].screen.cells, result.waits[0].screen.cells,
                        harness::PageBytes),
            0);
  ExpectHandedBack(result.record);
}

TEST(DosEndToEnd, AboutWindowAtTheFinalPrompt) {
  const Result result = RunBoth({"about", GeometryMounts(), "", {"K 1 4400", "K 1 011B"}});
  ASSERT_EQ(result.waits.size(), 2u);
  EXPECT_EQ(Text(result.waits[1].screen, 23, 42, 25), "Press any key to continue");
  const harness::Screen& about = result.waits[1].screen;
  EXPECT_EQ(Text(about, 14, 55, 22), "Version 1.0 - Dec 1990");
  // Each logo line in one colour of its own, 2 to 15 on blue.
  for (int row = LogoRow; row < LogoRow + LogoLines; ++row) {
    const uint8_t first = testpage::AttrAt(about.cells, row, LogoColumn);
    EXPECT_GE(first, 0x12) << "row " << row;
    EXPECT_LE(first, 0x1F) << "row " << row;
    for (int column = LogoColumn; column < LogoColumn + LogoWidth; ++column) {
      if (Cell(about, row, column) == ' ') continue;
      EXPECT_EQ(testpage::AttrAt(about.cells, row, column), first) << row << "," << column;
    }
  }
  ExpectHandedBack(result.record);
}

TEST(DosEndToEnd, FloppyImageWithTheFloppySwitch) {
  Mount floppy;
  floppy.letter = 'B';
  floppy.kind = "floppy";
  const Result result = RunBoth(
      {"floppy", {Folder('C', 512, 8, 2000, 1000), floppy}, "/F", {"K 1 1C0D"}});
  ASSERT_EQ(result.waits.size(), 1u);
  ExpectRowsAsDosReports(result, result.waits, 'A');
  const auto shown = ShownRows(result.waits);
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown[0].letter, 'B');
  ExpectHandedBack(result.record);
}

TEST(DosEndToEnd, HelpScreenStaysAndTheProgramEnds) {
  const Result result = RunBoth({"help", GeometryMounts(), "/?", {}});
  EXPECT_EQ(result.record.polls, 0u);
  EXPECT_EQ(result.record.exitCode, 0);
  EXPECT_EQ(Text(result.record.after, 3, 1, 18), "DRIVOLUX /F /Txxx ");
  EXPECT_EQ(result.record.after.cursor, 12 << 8) << "row 13, column 1";
  // Row 25 is the user's.
  EXPECT_EQ(std::memcmp(result.record.after.cells + 24 * 160, result.record.before.cells + 24 * 160,
                        160),
            0);
}

TEST(DosEndToEnd, MonochromeAdapter) {
  const Result result = RunBoth({"mono", GeometryMounts(), "", {"K 1 1C0D"}, "hercules"});
  EXPECT_EQ(result.record.videoSegment, 0xB000);
  ASSERT_EQ(result.waits.size(), 1u);
  EXPECT_EQ(result.waits[0].screen.mode, 7);
  ExpectRowsAsDosReports(result, result.waits, 'C');
  ExpectHandedBack(result.record);
}

TEST(DosEndToEnd, DosOlderThan310FindsNoDrive) {
  const Result result =
      RunBoth({"dos3", GeometryMounts(), "", {"K 1 1C0D"}, "svga_s3", {"ver set 3 0"}});
  EXPECT_EQ(result.record.dosVersion, 0x0003);
  ASSERT_EQ(result.waits.size(), 1u);
  EXPECT_TRUE(ShownRows(result.waits).empty());
  EXPECT_EQ(Text(result.waits[0].screen, 9, 19, 25), "Press any key to continue");
  ExpectHandedBack(result.record);
}

}  // namespace
