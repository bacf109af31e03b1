// The About window: version, credit block and the logo in random colours,
// opened over the report when F10 ended a wait.
#pragma once

#include <cstdint>

#include "app/main_sequence.h"
#include "services/reals.h"

// Does nothing unless Shared.LastScanCode is 68 (F10). Otherwise saves the
// cells the window covers, draws it, waits for any keystroke without a
// time-out (its scan code stays in Shared.LastScanCode) and puts every cell
// back as it was.
void ShowAbout();

// The next number of the logo generator, 0 <= Number < 1:
// s = (s * 16598013 + 12820163) mod 2^24, Number = s / 2^24.
void NextRandom(Real32& Number);

// Replaces bits 8 to 23 of the generator's state with the exclusive or of the
// two most significant 16-bit words of Seconds widened to a double.
void ReseedRandom(const Real32& Seconds);

// Composes Shared.AttrBuffer from a random foreground 2 to 15 on Blue.
void RandomLogoColor();
