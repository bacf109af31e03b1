// The FreeDOS package as a user installs it: the zip unpacked onto C: with
// its folders, as FreeDOS's package tools lay them out, and
// C:\BIN\DRIVOLUX.COM run from there on FreeDOS in qemu.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/dos/screen_checks.h"
#include "tests/freedos/qemu_session.h"

namespace {

namespace fs = std::filesystem;

std::string Quote(const fs::path& path) { return "'" + path.string() + "'"; }

TEST(FreeDosPackage, ProgramRunsFromItsInstalledFolder) {
  const std::string missing = qemu::Missing();
  ASSERT_TRUE(missing.empty()) << missing;

  const fs::path work = fs::path(FREEDOS_RUN_DIR) / "package_zip";
  fs::remove_all(work);
  fs::create_directories(work);
  const fs::path zip = work / "DRIVOLUX.ZIP", tree = work / "C";
  const std::string make = Quote(DRIVOLUX_MAKE_ZIP) + " " + Quote(DRIVOLUX_SOURCE_DIR) + " " +
                           Quote(DRIVOLUX_COM) + " " + DRIVOLUX_VERSION + " " + Quote(zip) +
                           " && unzip -q " + Quote(zip) + " -d " + Quote(tree);
  ASSERT_EQ(std::system(make.c_str()), 0) << make;

  qemu::HarnessRun run;
  run.machine.name = "package_install";
  run.machine.trees = {tree.string()};
  run.program = "C:\\BIN\\DRIVOLUX.COM";
  run.steps = {"K 1 1C0D"};
  const qemu::Outcome outcome = qemu::RunHarness(run);
  ASSERT_TRUE(outcome.ended) << (outcome.timedOut ? "qemu did not end in time; the screen:\n"
                                                  : "qemu did not end through QEXIT.COM\n")
                             << outcome.screen << outcome.log;
  ASSERT_TRUE(outcome.haveRecord) << "no record from HARNESS.COM\n" << outcome.log;
  const harness::Record& record = outcome.record;

  // The report, held for a key: the title with this version, and drive C:.
  std::vector<harness::Snapshot> waits;
  for (int index = 0; index < record.snapshotCount; ++index)
    if (record.snapshots[index].event == harness::KeyboardCheck)
      waits.push_back(record.snapshots[index]);
  ASSERT_EQ(waits.size(), 1u) << outcome.log;
  const std::string title = dostest::Text(waits[0].screen, 2, 1, 80);
  EXPECT_NE(title.find("Drivolux " DRIVOLUX_VERSION " "), std::string::npos) << title;
  const std::vector<dostest::DriveRow> rows = dostest::ShownRows(waits);
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows[0].letter, 'C');
  dostest::ExpectHandedBack(record);
}

}  // namespace
