// The keyboard and mouse poll, and the retrace-counted delay.
#pragma once

#include <cstdint>

#include "platform/pc_layout.h"

// Takes at most one keystroke out of the BIOS keyboard buffer without waiting;
// AsciiCode and ScanCode are 0 when none was waiting. With UseMouse not 0 and a
// mouse driver present, also the left and right presses since the last poll.
void PollInput(int16_t UseMouse, int16_t& AsciiCode, int16_t& ScanCode,
               int16_t& LeftPresses, int16_t& RightPresses);

// Offers the rest of this moment to the system while a wait has nothing to
// do (INT 2Fh 1680h, "release time slice", which a multitasking host answers
// by running something else, and a single-tasking DOS ignores). BX:CX carry
// MostHundredths, how long the wait may sleep before it must look at the
// clock again (NoTimeLimit: until a key comes), for a host that can sleep
// until then; it returns at once when a key is pressed.
using pc::NoTimeLimit;
void ReleaseTimeSlice(uint32_t MostHundredths);

// Forgets the keyboard and mouse set-up, so that the next poll looks at the
// machine afresh. A program run calls it once at its start.
void ResetInputSetUp();

// Returns after Count starts of a display retrace (about one scan line each).
void WaitRetrace(uint32_t Count);
