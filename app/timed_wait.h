// The wait that holds a report page: until a key or Shared.TimeoutSeconds.
#pragma once

#include <cstdint>

#include "app/main_sequence.h"
#include "services/reals.h"

// The time of day in seconds since midnight, with hundredths, as a single.
void ReadClock(Real32& Seconds);
// The same from Count whole seconds since midnight and its hundredths.
void ClockReading(int32_t Count, int16_t Hundredths, Real32& Seconds);

// Polls the keyboard until a keystroke with a character or a scan code comes
// or the time-out runs out, leaves the key's scan code (0 after a time-out)
// in Shared.LastScanCode and then offers the About window. A wait that
// crosses midnight counts on from the day before; with KeyOnlyTimeout only a
// key ends it.
void TimedWait();
