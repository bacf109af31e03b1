// Pages written where nothing waits: the prompts for a key are taken off,
// everything else of the page stays.
#include "platform/host/key_prompts.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/host/page_text.h"
#include "tools/scenario_run.h"

namespace {

// Fifteen drives: two pages, the first ending in the page break's prompt,
// the second in the report's.
constexpr const char* TwoPages =
    "mode colour\n"
    "dos 6.22\n"
    "clock 1990-03-05 14:07:10.00 step 5\n"
    "drive C fixed 512 8 2000 2000\n"
    "drive D fixed 512 8 6000 5571\n"
    "drive E fixed 512 8 10000 8571\n"
    "drive F fixed 512 8 14000 11000\n"
    "drive G fixed 512 8 18000 12857\n"
    "drive H fixed 512 8 22000 14142\n"
    "drive I fixed 512 8 26000 14857\n"
    "drive J fixed 512 8 30000 15000\n"
    "drive K fixed 512 8 34000 14571\n"
    "drive L fixed 512 8 38000 13571\n"
    "drive M fixed 512 8 42000 12000\n"
    "drive N fixed 512 8 46000 9857\n"
    "drive O fixed 512 8 50000 7142\n"
    "drive P fixed 512 8 54000 3857\n"
    "drive Q fixed 512 8 58000 0\n"
    "key 0x1C0D at 2\n"
    "key 0x1C0D at 5\n";

TEST(KeyPrompts, EachPagesPromptRowIsLeftBlankAndTheRestStays) {
  scenario::Fixture fixture;
  std::string error;
  ASSERT_TRUE(scenario::ParseFixture(TwoPages, fixture, error)) << error;
  const scenario::RunResult run = scenario::RunScenario(fixture);
  ASSERT_GE(run.snapshots.size(), 2u);
  const struct {
    const char* prompt;
    int row;  // 0-based
  } pages[] = {{"... More...  press any key", 21}, {"Press any key to continue", 8}};
  for (int p = 0; p < 2; ++p) {
    SCOPED_TRACE(pages[p].prompt);
    const auto& shown = run.snapshots[p].page;
    const std::string before = host::PageText(shown.data());
    ASSERT_NE(before.find(pages[p].prompt), std::string::npos) << before;
    const auto without = host::WithoutKeyPrompts(shown.data());
    const std::string after = host::PageText(without.data());
    EXPECT_EQ(after.find("ress any key"), std::string::npos) << after;
    for (int i = 0; i < pc::TextPageBytes; ++i) {
      const int row = i / (2 * pc::TextColumns);
      const int column = (i / 2) % pc::TextColumns;
      // The window's frame stands in columns 0 and 78, its shadow in 79.
      if (row == pages[p].row && i % 2 == 0 && column > 0 && column < pc::TextColumns - 2) {
        EXPECT_EQ(without[i], ' ') << "the prompt's row blank inside the frame, column " << column;
      } else {
        EXPECT_EQ(without[i], shown[i]) << "row " << row << ", column " << column;
      }
    }
  }
}

TEST(KeyPrompts, APageWithoutAPromptIsTheSame) {
  std::array<uint8_t, pc::TextPageBytes> page{};
  const std::string text = "Press any key";  // no prompt of the program's
  for (size_t i = 0; i < text.size(); ++i) page[2 * i] = static_cast<uint8_t>(text[i]);
  EXPECT_EQ(host::WithoutKeyPrompts(page.data()), page);
}

}  // namespace
