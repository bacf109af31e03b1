// Screens other than 80 x 25 text: a text mode of more rows is used in its
// top 25 rows and keeps the rest; any mode that is not an 80-column text mode
// gets one line through DOS and exit code 1, before anything is drawn.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/pc_layout.h"
#include "tests/page_cells.h"
#include "tests/app/scenario_text.h"
#include "tools/scenario_fixture.h"
#include "tools/scenario_run.h"

namespace {

using scenario::RunResult;
using scenario::RunText;

constexpr const char* Refusal = "Drivolux needs an 80-column text mode.\r\n";

TEST(OtherScreens, ModesThatAreNotEightyColumnTextAreRefused) {
  // The 40-column text modes, 40- and 80-column graphics modes.
  for (const char* mode : {"0", "1", "4", "6", "0x0D", "0x12", "0x13"}) {
    const RunResult run = RunText(std::string("mode ") + mode +
                                  "\ndrive C fixed 512 8 1000 250\ntail /T 5\nkey 0x1C0D at 0\n");
    EXPECT_TRUE(run.ended) << mode;
    EXPECT_EQ(run.exitCode, 1) << mode;
    EXPECT_EQ(run.dosOutput, Refusal) << mode;
    EXPECT_EQ(run.polls, 0u) << mode;
    EXPECT_FALSE(run.scan.has_value()) << "no drive is asked about: " << mode;
    EXPECT_EQ(run.breakOnAfter, run.breakOnAtStart);
    EXPECT_TRUE(run.breakVectorsKept);
    // Nothing but DOS's own line at the cursor, in the attributes that stood
    // there.
    std::vector<uint8_t> expected = run.videoBefore;
    for (size_t index = 0; index + 2 < std::strlen(Refusal); ++index)
      expected[index * 2] = static_cast<uint8_t>(Refusal[index]);
    EXPECT_TRUE(run.videoAfter == expected) << mode;
  }
  // Not even the help screen is drawn in a 40-column mode.
  const RunResult help = RunText("mode 1\ntail /?\n");
  EXPECT_EQ(help.exitCode, 1);
  EXPECT_EQ(help.dosOutput, Refusal);
}

TEST(OtherScreens, TextModesOfMoreRowsAreUsedInTheirTopTwentyFiveRows) {
  for (const char* screen : {"rows 43\n", "rows 50\n", "mode 2\n"}) {
    const RunResult run = RunText(std::string(screen) +
                                  "screen pattern\ndrive C fixed 512 8 1000 250\n"
                                  "key 0x4400 at 0\nkey 0x1C0D at 1\n");
    EXPECT_TRUE(run.ended) << screen;
    EXPECT_EQ(run.exitCode, 0) << screen;
    EXPECT_EQ(run.dosOutput, "") << screen;
    ASSERT_EQ(run.snapshots.size(), 3u) << screen << "the report, the About window, the end";
    EXPECT_EQ(testpage::TextAt(run.snapshots[0].page, 7, 4, 2), "C:") << screen;
    // Everything comes back: the top 25 rows from the program's copy, the
    // rows below because nothing touched them.
    EXPECT_TRUE(run.videoAfter == run.videoBefore) << screen;
  }
}

}  // namespace
