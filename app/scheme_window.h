// The program's windows: DrawWindow in the colour scheme's bright white on
// blue, without a title or an opening animation.
#pragma once

#include <cstdint>

// Top, Left, Bottom, Right give the interior, as for DrawWindow; Style is the
// frame's and Shadow the shadow's, as DrawWindow takes them.
void DrawSchemeWindow(int16_t Top, int16_t Left, int16_t Bottom, int16_t Right,
                      int16_t Style, int16_t Shadow);
