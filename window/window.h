// DrawWindow: a framed window on the text page, with an optional title set
// into the top edge, an optional shadow and an optional opening animation.
#pragma once

#include <cstdint>

// Top, Left, Bottom, Right give the interior; the frame lies one cell outside.
// Style is written back as 0 when it was outside 0 to 4; Explode and Shadow are
// written back as 0 and Title as the empty string on every return.
void DrawWindow(int16_t Top, int16_t Left, int16_t Bottom, int16_t Right,
                int16_t& Style, int16_t ForeColor, int16_t BackColor,
                int16_t& Explode, int16_t& Shadow, int16_t TitleColor,
                const char*& Title, int16_t Page, int16_t NoSnow);
