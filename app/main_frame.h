// The main window: a double frame from row 1 to the row under
// Shared.WindowBottom, columns 1 to 79, with the title bar on row 2.
#pragma once

#include "app/main_sequence.h"

// Draws the frame with a cleared interior, the product title, the strip of
// the five bar colours (five cells each, columns 22 to 46) and the date and
// time line. The caller sets Shared.StripIndex and Shared.StripRun to 0.
void DrawMainFrame();
