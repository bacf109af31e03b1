// Holding the break: BREAK off and the two break vectors the program's while
// it holds them, the user's again after; and the last guard, a Ctrl+C that
// DOS catches after all, which the next keyboard poll gives as the key.
#include <gtest/gtest.h>

#include "platform/dos_facts.h"
#include "services/breaks.h"
#include "services/input.h"
#include "tests/services/emulated_screen.h"

namespace {

using testpc::Bound;

bool Same(pc::FarAddress a, pc::FarAddress b) {
  return a.segment == b.segment && a.offset == b.offset;
}

struct Poll {
  int16_t ascii = -1, scan = -1;
};

Poll PollOnce() {
  Poll p;
  int16_t left = 0, right = 0;
  PollInput(0, p.ascii, p.scan, left, right);
  return p;
}

TEST(BreakHold, HeldThenGivenBackAsTheUserHadThem) {
  for (const bool breakOn : {false, true}) {
    emu::MachineConfig config;
    config.breakOn = breakOn;
    emu::Machine machine(config);
    Bound bound(machine);
    const pc::FarAddress ctrlBreak = machine.GetVector(pc::dos::CtrlBreakVector);
    const pc::FarAddress ctrlC = machine.GetVector(pc::dos::CtrlCVector);
    HoldBreak();
    EXPECT_FALSE(machine.BreakOn());
    EXPECT_TRUE(Same(machine.GetVector(pc::dos::CtrlBreakVector), pc::CtrlBreakHandler()));
    EXPECT_TRUE(Same(machine.GetVector(pc::dos::CtrlCVector), pc::CtrlCHandler()));
    ReleaseBreak();
    EXPECT_EQ(machine.BreakOn(), breakOn);
    EXPECT_TRUE(Same(machine.GetVector(pc::dos::CtrlBreakVector), ctrlBreak));
    EXPECT_TRUE(Same(machine.GetVector(pc::dos::CtrlCVector), ctrlC));
  }
}

TEST(BreakHold, ACtrlCThatDosCatchesComesToThePollAsTheKey) {
  emu::Machine machine;
  Bound bound(machine);
  ResetInputSetUp();
  HoldBreak();
  // DOS's character calls look for a Ctrl+C whatever the BREAK setting.
  machine.PushKey(pc::dos::CtrlCKey);
  machine.PushKey(0x1C0D);
  pc::Regs status;
  status.ax = 0x0B00;
  pc::Interrupt(0x21, status);
  EXPECT_EQ(machine.BreaksCaught(), 1u);
  const Poll caught = PollOnce();
  EXPECT_EQ(caught.ascii, 3);
  EXPECT_EQ(caught.scan, 0x2E);
  const Poll next = PollOnce();
  EXPECT_EQ(next.ascii, 13) << "once, and then the keys as they come";
  // Ctrl+Break leaves nothing pending; its 0000h entry polls as no key.
  machine.PressCtrlBreak();
  EXPECT_FALSE(machine.BreakPending());
  const Poll passed = PollOnce();
  EXPECT_EQ(passed.ascii, 0);
  EXPECT_EQ(passed.scan, 0);
  ReleaseBreak();
  ResetInputSetUp();
}

}  // namespace
