#include "app/timed_wait.h"

#include "app/about_window.h"
#include "services/input.h"
#include "services/numbers.h"
#include "services/system.h"

namespace {

constexpr Real64 SecondsPerDay = 86400.0;
// Only a clock that falls back by more than half a day has passed midnight;
// a smaller step back is a set clock, and the wait just runs on.
constexpr Real32 MidnightDrop = 43200.0f;

}  // namespace

void ClockReading(int32_t Count, int16_t Hundredths, Real32& Seconds) {
  const Real32 Fraction = Stored(static_cast<Real32>(static_cast<int32_t>(Hundredths)) / 100.0f);
  const Real32 Reading = Stored(static_cast<Real32>(Count) + Fraction);
  Seconds = Reading;
}

void ReadClock(Real32& Seconds) {
  int16_t Hours = 0, Minutes = 0, Whole = 0, Hundredths = 0;
  ReadTime(Hours, Minutes, Whole, Hundredths);
  const int32_t Count = (static_cast<int32_t>(Hours) * 60 + Minutes) * 60 + Whole;
  ClockReading(Count, Hundredths, Seconds);
}

void TimedWait() {
  Real32 Clock = 0.0f;
  ReadClock(Clock);
  int64_t Rounded = 0;
  RoundHalfEven(static_cast<Real64>(Clock), Rounded);
  const int32_t Start = static_cast<int32_t>(Rounded);
  const bool KeyOnly = Shared.TimeoutSeconds == KeyOnlyTimeout;

  // Seconds added to the clock for every midnight passed during the wait.
  Real64 Days = 0.0;
  Real32 LastClock = Clock;
  int16_t AsciiCode = 0;
  const int16_t UseMouse = 0;
  int16_t LeftPresses = 0;
  int16_t RightPresses = 0;
  for (;;) {
    PollInput(UseMouse, AsciiCode, Shared.LastScanCode, LeftPresses, RightPresses);
    const int32_t Deadline = Shared.TimeoutSeconds + Start;
    ReadClock(Clock);
    if (LastClock - Clock > MidnightDrop) Days += SecondsPerDay;
    LastClock = Clock;
    const Real64 Elapsed = static_cast<Real64>(Clock) + Days;
    if (!KeyOnly && Elapsed > static_cast<Real64>(Deadline)) break;
    if (AsciiCode != 0 || Shared.LastScanCode != 0) break;
    // Nothing to do until a key comes or the deadline has passed; the clock
    // counts hundredths, and the first one after the deadline ends the wait.
    int64_t Most = NoTimeLimit;
    if (!KeyOnly) {
      RoundHalfEven((static_cast<Real64>(Deadline) - Elapsed) * 100.0, Most);
      ++Most;
    }
    ReleaseTimeSlice(static_cast<uint32_t>(Most));
  }
  ShowAbout();
}
