// A cell's look as the terminal draws it: the pen, its attributes and
// colours, and the strings of the terminal's entry that change it. Both
// screens write their looks with it: the frames (terminal_screen.h) and the
// help at the cursor (normal_screen.h).
#pragma once

#include <string>

#include "platform/terminal/screen/cell_look.h"
#include "platform/terminal/screen/terminfo.h"

namespace terminal {

// Attributes and colours as the terminal has them set.
struct Pen {
  bool bold = false, blink = false, underline = false, reverse = false;
  int fore = -1, back = -1;  // the terminal's colour numbers; -1 its own
  bool operator==(const Pen&) const = default;
};

// Which of the PC's colours a screen draws in the terminal's own.
enum class OwnColours {
  None,              // none: every colour is set
  LightGreyOnBlack,  // light grey on black, the PC's plain text
  BlackBackground,   // black behind the text: the shell's own background
};

// The pen of a look in Palette P: its attributes, and its colours as the
// terminal's, as many as P has (none in Mono, nor for a plain look), but
// those Own leaves to the terminal.
Pen PenOf(const Look& L, Palette P, OwnColours Own);

// What takes the terminal's pen from From to To: nothing where they are the
// same. Attributes and colours that To adds or changes are sent alone; where
// something must go off (an attribute, or a colour back to the terminal's
// own), for which entries have no strings of their own, the attributes are
// reset first (with the terminal's own colours where From had others), then
// all that To has is sent.
std::string PenChange(const Pen& From, const Pen& To, const Capabilities& Terminal);

}  // namespace terminal
