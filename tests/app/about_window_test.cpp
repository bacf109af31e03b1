#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <string>

#include "app/about_window.h"
#include "app/main_sequence.h"
#include "procedure_run.h"
#include "tests/page_cells.h"
#include "tools/scenario_run.h"

namespace {

using Page = std::array<uint8_t, pc::TextPageBytes>;
using testpage::AttrAt;
using testpage::CharAt;
using testpage::TextAt;

Page PageOf(const emu::Machine& machine) {
  Page page;
  std::memcpy(page.data(), machine.TextPage(), page.size());
  return page;
}

// The About window as the main sequence calls it, after a key of ScanCode.
std::function<void()> About(int16_t scanCode) {
  return [scanCode] {
    Shared.LastScanCode = scanCode;
    ShowAbout();
  };
}

TEST(RandomLogo, KnownSeedGivesKnownColours) {
  ResetSharedData();
  const uint32_t states[] = {11837123, 8949370, 9722709, 4858052,
                             5065847,  12997982, 235177, 12762824};
  const int16_t colours[] = {11, 9, 10, 6, 6, 12, 2, 12};
  for (int i = 0; i < 8; ++i) {
    RandomLogoColor();
    EXPECT_EQ(Shared.RandomState, states[i]) << "draw " << i;
    EXPECT_EQ(Shared.AttrBuffer, 0x10 | colours[i]) << "draw " << i;
  }
}

TEST(RandomLogo, ReseedFromTheClockKeepsTheLowByte) {
  struct Case {
    float seconds;  // time of day
    uint32_t state;
    int16_t colours[6];
  };
  const Case cases[] = {
      {50830.0f, 0x912800, {11, 11, 11, 3, 7, 10}},               // 14:07:10.00
      {50830.0f + 5.0f / 100.0f, 0x912900, {15, 3, 13, 8, 15, 7}},  // 14:07:10.05
  };
  for (const Case& c : cases) {
    ResetSharedData();
    Shared.RandomState = 0xABCDEF;
    ReseedRandom(c.seconds);
    EXPECT_EQ(Shared.RandomState, c.state | 0xEF);
    Shared.RandomState = c.state;
    for (int16_t colour : c.colours) {
      RandomLogoColor();
      EXPECT_EQ(Shared.AttrBuffer, 0x10 | colour);
    }
  }
}

TEST(RandomLogo, ForegroundStaysWithinTwoToFifteen) {
  ResetSharedData();
  for (uint32_t state : {0u, 0xFFFFFFu, 0x123456u}) {
    for (int i = 0; i < 2000; ++i) {
      Shared.RandomState = state;
      RandomLogoColor();
      state = Shared.RandomState;
      const int foreground = Shared.AttrBuffer & 0x0F;
      ASSERT_GE(foreground, 2);
      ASSERT_EQ(Shared.AttrBuffer & 0xF0, 0x10);
    }
  }
}

TEST(AboutWindow, OpensOnF10AndPutsEveryCellBack) {
  emu::Machine machine;
  scenario::FillPattern(machine.TextPage());
  const Page before = PageOf(machine);
  Page shown{};
  procedure::Run(machine, About(68), 5, [&](emu::Machine& pc, uint64_t poll) {
    if (poll == 0) {
      shown = PageOf(pc);
      pc.PushKey(0x0000);  // a Ctrl-Break entry does not close it
    }
    if (poll == 3) pc.PushKey(0x1C0D);
  });
  EXPECT_EQ(machine.KeyboardPolls(), 4u);
  EXPECT_EQ(Shared.LastScanCode, 0x1C);
  EXPECT_TRUE(PageOf(machine) == before) << "every cell is back, shadow included";

  // The frame, the credit block flush at column 76, the logo and the prompt.
  EXPECT_EQ(CharAt(shown, 13, 31), 0xC9);
  EXPECT_EQ(CharAt(shown, 24, 79), 0xBC);
  EXPECT_EQ(AttrAt(shown, 13, 31), 0x1F);
  EXPECT_EQ(TextAt(shown, 14, 55, 22), "Version 1.0 - Dec 1990");
  EXPECT_EQ(TextAt(shown, 15, 45, 32), "Copyright (C) 1990 Drivolux Lab.");
  EXPECT_EQ(TextAt(shown, 16, 53, 24), "Drivolux Disk Tools Lab.");
  EXPECT_EQ(TextAt(shown, 17, 59, 18), "& Quill Marrowvane");
  EXPECT_EQ(TextAt(shown, 19, 67, 10), "Written by");
  EXPECT_EQ(TextAt(shown, 20, 61, 16), "Quill Marrowvane");
  EXPECT_EQ(CharAt(shown, 16, 77), ' ');
  EXPECT_EQ(AttrAt(shown, 15, 45), 0x1F);
  EXPECT_EQ(TextAt(shown, 23, 42, 25), "Press any key to continue");
  EXPECT_EQ(AttrAt(shown, 23, 42), 0x17);
  for (int line = 0; line < 6; ++line) {
    const uint8_t attr = AttrAt(shown, 16 + line, 35 + (line == 5 ? 6 : 0));
    EXPECT_EQ(attr & 0xF0, 0x10) << "logo line " << line;
    EXPECT_GE(attr & 0x0F, 2) << "logo line " << line;
  }
  EXPECT_EQ(CharAt(shown, 16, 37), 0xC9);
  // The shadow: grey on black, the characters under it kept.
  for (int row = 14; row <= 25; ++row) {
    for (int column = 29; column <= (row == 25 ? 77 : 30); ++column) {
      EXPECT_EQ(AttrAt(shown, row, column), 0x08) << row << "," << column;
      EXPECT_EQ(CharAt(shown, row, column), CharAt(before, row, column)) << row << "," << column;
    }
  }
  EXPECT_EQ(AttrAt(shown, 25, 78), AttrAt(before, 25, 78));
  EXPECT_EQ(AttrAt(shown, 13, 29), AttrAt(before, 13, 29));
}

TEST(AboutWindow, F10ClosesItLikeAnyKey) {
  emu::Machine machine;
  machine.PushKey(0x4400);
  procedure::Run(machine, About(68));
  EXPECT_EQ(machine.KeyboardPolls(), 1u);
  EXPECT_EQ(Shared.LastScanCode, 68);
}

TEST(AboutWindow, OtherScanCodesLeaveEverythingAlone) {
  for (int16_t code : {0, 28, 93 /* Shift+F10 */, 103 /* Ctrl+F10 */, 113 /* Alt+F10 */}) {
    emu::Machine machine;
    scenario::FillPattern(machine.TextPage());
    const Page before = PageOf(machine);
    machine.PushKey(0x1C0D);
    procedure::Run(machine, About(code));
    EXPECT_EQ(machine.KeyboardPolls(), 0u) << code;
    EXPECT_EQ(machine.KeysWaiting(), 1u) << code;
    EXPECT_EQ(Shared.RandomState, RandomStartState) << code;
    EXPECT_TRUE(PageOf(machine) == before) << code;
  }
}

}  // namespace
