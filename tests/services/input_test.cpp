#include <gtest/gtest.h>

#include "services/input.h"
#include "tests/services/emulated_screen.h"

namespace {

using testpc::Bound;

struct Poll {
  int16_t ascii = -1, scan = -1, left = -1, right = -1;
};

Poll PollOnce(int16_t useMouse = 0) {
  Poll p;
  PollInput(useMouse, p.ascii, p.scan, p.left, p.right);
  return p;
}

class InputTest : public ::testing::Test {
 protected:
  InputTest() { ResetInputSetUp(); }
  ~InputTest() override { ResetInputSetUp(); }
};

struct KeyCase {
  const char* name;
  uint16_t word;
  bool enhanced;
  int16_t ascii, scan;
};

TEST_F(InputTest, KeyWordsBecomeCharacterAndScanCode) {
  const KeyCase cases[] = {
      {"Enter", 0x1C0D, true, 13, 28},
      {"Esc", 0x011B, true, 27, 1},
      {"F10", 0x4400, true, 0, 68},
      {"grey cursor up", 0x48E0, true, 0, 72},
      {"Alt+224 on the keypad", 0x00E0, true, 224, 0},
      {"keypad Enter, enhanced", 0xE00D, true, 13, 224},
      {"keypad Enter, plain", 0xE00D, false, 13, 28},
      {"grey cursor up, plain", 0x48E0, false, 0, 72},
      {"Ctrl-Break", 0x0000, true, 0, 0},
  };
  for (const KeyCase& c : cases) {
    ResetInputSetUp();
    emu::Machine m({.enhancedKeyboard = c.enhanced});
    Bound bound(m);
    m.PushKey(c.word);
    const Poll p = PollOnce();
    EXPECT_EQ(p.ascii, c.ascii) << c.name;
    EXPECT_EQ(p.scan, c.scan) << c.name;
    EXPECT_EQ(m.KeysWaiting(), 0u) << c.name << ": the key is taken";
  }
}

TEST_F(InputTest, TakesOneKeyAtATimeAndNeverWaits) {
  emu::Machine m;
  Bound bound(m);
  Poll p = PollOnce();
  EXPECT_EQ(p.ascii, 0);
  EXPECT_EQ(p.scan, 0);
  EXPECT_EQ(p.left, 0);
  EXPECT_EQ(p.right, 0);

  m.PushKey(0x1E61);
  m.PushKey(0x3062);
  p = PollOnce();
  EXPECT_EQ(p.ascii, 'a');
  EXPECT_EQ(m.KeysWaiting(), 1u);
  p = PollOnce();
  EXPECT_EQ(p.ascii, 'b');
  EXPECT_EQ(p.scan, 0x30);
}

// The keyboard kind is read once, at the first poll of a run.
TEST_F(InputTest, SetUpIsKeptUntilReset) {
  emu::Machine m;  // enhanced
  Bound bound(m);
  PollOnce();
  m.At(pc::bda::Segment, pc::bda::KeyboardFlags) = 0;  // now claims a plain keyboard
  m.PushKey(0x8500);     // F11 exists only for the enhanced functions
  EXPECT_EQ(PollOnce().scan, 0x85);

  ResetInputSetUp();
  m.PushKey(0x8500);
  EXPECT_EQ(PollOnce().scan, 0);  // the plain functions never see it
}

TEST_F(InputTest, MousePressesSinceTheLastQuery) {
  emu::Machine m({.mouseDriver = true});
  Bound bound(m);
  m.PressMouse(0);
  m.PressMouse(0);
  m.PressMouse(1);

  Poll p = PollOnce(0);
  EXPECT_EQ(p.left, 0);
  EXPECT_EQ(p.right, 0);
  const uint64_t setUpCalls = m.MouseCalls();  // 0015h only

  p = PollOnce(1);
  EXPECT_EQ(p.left, 2);  // kept in the driver while UseMouse was 0
  EXPECT_EQ(p.right, 1);
  p = PollOnce(-1);
  EXPECT_EQ(p.left, 0);
  EXPECT_EQ(p.right, 0);
  EXPECT_EQ(m.MouseCalls(), setUpCalls + 4);
}

TEST_F(InputTest, NoMouseWithoutADriver) {
  {
    emu::Machine m;  // INT 33h vector 0000:0000
    Bound bound(m);
    m.PressMouse(0);
    const Poll p = PollOnce(1);
    EXPECT_EQ(p.left, 0);
    EXPECT_EQ(m.MouseCalls(), 0u);
  }
  ResetInputSetUp();
  {
    // A vector with segment 0 but an offset is still no driver.
    emu::Machine m;
    Bound bound(m);
    m.At(0, 0x33 * 4) = 0x34;
    int calls = 0;
    m.SetHandler({0, 0x0034}, [&](pc::Regs& r) { ++calls, r.bx = 1; });
    PollOnce(1);
    EXPECT_EQ(calls, 0);
  }
  ResetInputSetUp();
  {
    // A driver that answers 0015h with no state size is not taken as a mouse.
    emu::Machine m({.mouseDriver = true});
    Bound bound(m);
    const pc::FarAddress driver = m.GetVector(0x33);
    int calls = 0;
    m.SetHandler(driver, [&](pc::Regs& r) { ++calls, r.bx = 0; });
    PollOnce(1);
    PollOnce(1);
    EXPECT_EQ(calls, 1);
  }
}

TEST(WaitRetrace, CountsRetraceStartsWithInterruptsMasked) {
  emu::Machine m;
  Bound bound(m);
  testpc::RetraceProbe probe;
  probe.Attach(m);
  WaitRetrace(0);
  EXPECT_EQ(probe.reads, 0u);

  WaitRetrace(3);
  EXPECT_EQ(probe.starts, 3u);
  EXPECT_EQ(probe.unmasked, 0u);
  EXPECT_TRUE(m.InterruptsEnabled());

  probe = {};
  probe.Attach(m);
  WaitRetrace(65536);  // the high word counts
  EXPECT_EQ(probe.starts, 65536u);
}

TEST(WaitRetrace, TopBitCountIsALongUnsignedWait) {
  emu::Machine m;
  Bound bound(m);
  testpc::RetraceProbe probe;
  probe.Attach(m);
  probe.stopAfter = 300000;
  EXPECT_THROW(WaitRetrace(0x80000000u), testpc::RetraceProbe::Stopped);
  EXPECT_GT(probe.starts, 65536u);
}

TEST(WaitRetrace, UsesTheCrtcPortOfAnyAdapter) {
  emu::Machine m({.adapter = emu::Adapter::Monochrome});
  Bound bound(m);
  WaitRetrace(2);
  EXPECT_GE(m.StatusReads(), 4u);
}

}  // namespace
