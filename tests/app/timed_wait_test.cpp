#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "app/main_sequence.h"
#include "app/timed_wait.h"
#include "procedure_run.h"

namespace {

// The timed wait with a time-out of Timeout seconds.
std::function<void()> Wait(int32_t timeout) {
  return [timeout] {
    Shared.TimeoutSeconds = timeout;
    TimedWait();
  };
}

emu::Time At(int h, int m, int s, int hundredths) {
  return emu::Time{static_cast<uint8_t>(h), static_cast<uint8_t>(m), static_cast<uint8_t>(s),
                   static_cast<uint8_t>(hundredths)};
}

struct TimeoutCase {
  const char* what;
  int32_t timeout;
  emu::Time start;
  uint32_t step;
  uint64_t polls;  // polls until the wait ran out
};

TEST(TimedWait, RunsOutOnTheSecondAfterTheDeadline) {
  const TimeoutCase cases[] = {
      {"two seconds", 2, At(12, 0, 0, 0), 5, 41},       // ends on 12:00:02.05
      {"start 12.50 counts as 12", 1, At(0, 0, 12, 50), 5, 11},
      {"start 13.50 counts as 14", 1, At(0, 0, 13, 50), 5, 31},
      {"no time-out at all", 0, At(0, 0, 10, 0), 5, 1},
      {"across midnight", 5, At(23, 59, 59, 0), 50, 11},  // ends on 00:00:04.50
  };
  for (const TimeoutCase& c : cases) {
    emu::Machine machine;
    machine.SetClock({1990, 3, 5, 1}, c.start);
    procedure::Run(machine, Wait(c.timeout), c.step);
    EXPECT_EQ(machine.KeyboardPolls(), c.polls) << c.what;
    EXPECT_EQ(Shared.LastScanCode, 0) << c.what;
  }
}

TEST(TimedWait, AClockSetBackALittleIsNotMidnight) {
  emu::Machine machine;
  machine.SetClock({1990, 3, 5, 1}, At(12, 0, 0, 0));
  procedure::Run(machine, Wait(2), 5, [](emu::Machine& pc, uint64_t poll) {
    if (poll == 10) pc.SetClock({1990, 3, 5, 1}, At(11, 59, 59, 50));
  });
  // From 11:59:59.55 on to 12:00:02.05, fifty polls more.
  EXPECT_EQ(machine.KeyboardPolls(), 61u);
  EXPECT_EQ(Shared.LastScanCode, 0);
}

TEST(TimedWait, AnyKeyWithACodeEndsItButAnEmptyEntryDoesNot) {
  struct KeyCase {
    uint16_t keyWord;
    int16_t scanCode;
  };
  const KeyCase cases[] = {{0x1C0D, 0x1C}, {0x4B00, 0x4B}, {0x4400, 0x44 /* F10 */},
                           {0x00E0, 0x00}};
  for (const KeyCase& c : cases) {
    emu::Machine machine;
    machine.PushKey(0x0000);  // what Ctrl-Break leaves in the buffer
    machine.PushKey(c.keyWord);
    machine.PushKey(0x3920);  // stays for whoever reads next
    // F10 opens the About window, which the space closes.
    procedure::Run(machine, Wait(30), 5);
    if (c.keyWord == 0x4400) {
      EXPECT_EQ(Shared.LastScanCode, 0x39);
      EXPECT_EQ(machine.KeysWaiting(), 0u);
    } else {
      EXPECT_EQ(Shared.LastScanCode, c.scanCode) << std::hex << c.keyWord;
      EXPECT_EQ(machine.KeysWaiting(), 1u) << std::hex << c.keyWord;
    }
  }
}

TEST(TimedWait, KeyOnlyWaitOutlastsSeveralDays) {
  emu::Machine machine;
  machine.SetClock({1990, 3, 5, 1}, At(23, 0, 0, 0));
  // Twenty minutes a poll: 500 polls are nearly a week.
  procedure::Run(machine, Wait(KeyOnlyTimeout), 120000, [](emu::Machine& pc, uint64_t poll) {
    if (poll == 500) pc.PushKey(0x1C0D);
  });
  EXPECT_EQ(machine.KeyboardPolls(), 501u);
  EXPECT_EQ(Shared.LastScanCode, 0x1C);
}

// Between polls the wait gives up its time slice, saying how long it may
// sleep: a host that sleeps that long wakes on the hundredth after the
// deadline, and a wait already over never sleeps.
TEST(TimedWait, SleepsBetweenPollsUntilTheDeadlineOrAKey) {
  struct SleepCase {
    const char* what;
    int32_t timeout;
    emu::Time start;
    uint64_t polls;               // the wait ends on this poll
    std::vector<uint32_t> sleeps;  // what each give-up offered
  };
  const SleepCase cases[] = {
      {"two seconds from a whole second", 2, At(12, 0, 0, 0), 2, {201}},
      {"one second from 13.50, which counts as 14", 1, At(0, 0, 13, 50), 2, {151}},
      {"a wait over at its first look", 0, At(0, 0, 10, 30), 1, {}},
      {"for a key only", KeyOnlyTimeout, At(12, 0, 0, 0), 3, {NoTimeLimit, NoTimeLimit}},
  };
  for (const SleepCase& c : cases) {
    emu::Machine machine;
    machine.SetClock({1990, 3, 5, 1}, c.start);
    std::vector<uint32_t> sleeps;
    machine.onIdle = [&sleeps](emu::Machine& pc, uint32_t hundredths) {
      sleeps.push_back(hundredths);
      if (hundredths != NoTimeLimit) pc.AdvanceClock(hundredths);
      if (sleeps.size() == 2) pc.PushKey(0x1C0D);  // a key ends the longest sleep
    };
    procedure::Run(machine, Wait(c.timeout));
    EXPECT_EQ(machine.KeyboardPolls(), c.polls) << c.what;
    EXPECT_EQ(sleeps, c.sleeps) << c.what;
  }
}

}  // namespace
