#include <gtest/gtest.h>

#include <string>

#include "services/system.h"
#include "tests/services/emulated_screen.h"

namespace {

using testpc::Bound;

std::string TailOf(const std::string& commandTail, int16_t capacity) {
  emu::Machine m({.commandTail = commandTail});
  Bound bound(m);
  char tail[200];
  std::fill(std::begin(tail), std::end(tail), '?');
  ReadCommandTail(tail, capacity);
  return capacity > 0 ? std::string(tail) : std::string(tail, 3);
}

TEST(ReadCommandTail, ReadsUpToTheCarriageReturnWithinCapacity) {
  EXPECT_EQ(TailOf(" /t 20 f", 128), " /t 20 f");
  EXPECT_EQ(TailOf("", 128), "");
  EXPECT_EQ(TailOf(" /t 20 f", 4), " /t");
  EXPECT_EQ(TailOf(" abc", 1), "");
  EXPECT_EQ(TailOf(" abc", 0), "???");  // no room even for the NUL
  EXPECT_EQ(TailOf(std::string("ab\0cd", 5), 128), "ab");
  EXPECT_EQ(TailOf(std::string(126, 'x'), 200), std::string(126, 'x'));
}

TEST(ReadCommandTail, NeverReadsBeyondTheProgramSegmentPrefix) {
  emu::Machine m;
  Bound bound(m);
  for (uint16_t at = 0x81; at < 0x100; ++at) m.At(m.PspSegment(), at) = 'y';
  m.At(m.PspSegment() + 0x10, 0) = 'n';  // the byte after the prefix
  char tail[300];
  ReadCommandTail(tail, 300);
  EXPECT_EQ(std::string(tail), std::string(127, 'y'));
}

// DOS 2 knows the prefix only through function 51h; 62h came with DOS 3 and
// there answers AL = 0 with BX as it was passed.
TEST(ReadCommandTail, FindsThePrefixUnderDos2) {
  emu::Machine m({.dosMajor = 2, .dosMinor = 11, .commandTail = " /t 5"});
  Bound bound(m);
  constexpr pc::FarAddress Dos2{0xC800, 0x0021};
  m.At(0, 0x21 * 4) = pc::Low(Dos2.offset);
  m.At(0, 0x21 * 4 + 1) = pc::High(Dos2.offset);
  m.At(0, 0x21 * 4 + 2) = pc::Low(Dos2.segment);
  m.At(0, 0x21 * 4 + 3) = pc::High(Dos2.segment);
  m.SetHandler(Dos2, [&](pc::Regs& r) {
    if (pc::High(r.ax) == 0x51)
      r.bx = m.PspSegment();
    else
      r.ax = pc::Word(pc::High(r.ax), 0);
  });
  m.At(0, 0x81) = 'H';  // what a read from segment 0 would take for a switch
  m.At(0, 0x82) = 0x0D;
  char tail[128];
  ReadCommandTail(tail, 128);
  EXPECT_EQ(std::string(tail), " /t 5");
}

TEST(Clock, ReadsDateAndTime) {
  emu::Machine m;
  Bound bound(m);
  m.SetClock({.year = 2026, .month = 12, .day = 22, .dayOfWeek = 2},
             {.hours = 18, .minutes = 43, .seconds = 51, .hundredths = 95});
  int16_t year = 0, month = 0, day = 0;
  ReadDate(year, month, day);
  EXPECT_EQ(year, 2026);
  EXPECT_EQ(month, 12);
  EXPECT_EQ(day, 22);
  int16_t hours = 0, minutes = 0, seconds = 0, hundredths = 0;
  ReadTime(hours, minutes, seconds, hundredths);
  EXPECT_EQ(hours, 18);
  EXPECT_EQ(minutes, 43);
  EXPECT_EQ(seconds, 51);
  EXPECT_EQ(hundredths, 95);
}

TEST(EndProgram, EndsTheRunWithItsExitCode) {
  emu::Machine m;
  EXPECT_EQ(emu::Run(m, [] { EndProgram(0); }), 0);
  EXPECT_EQ(emu::Run(m, [] { EndProgram(200); }), 200);
}

}  // namespace
