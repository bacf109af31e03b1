// A cell of the emulated text page as a terminal shows it: its glyph,
// colours and attributes from its character and attribute bytes, for the
// terminal's palette.
#pragma once

#include <array>
#include <cstdint>

namespace terminal {

enum class Palette {
  Colour16,  // sixteen foreground colours
  Colour8,   // eight, the bright ones as bold, never in their background's colour
  Mono,      // a monochrome display: normal, bright, underline, reverse, invisible
};

struct Look {
  char32_t glyph = U' ';
  uint8_t fore = 7, back = 0;  // PC colour numbers
  bool bold = false, blink = false, underline = false, reverse = false;
  bool plain = false;       // the terminal's own colours (outside the page)
  bool continued = false;   // right half of a double-width glyph
  // Combining marks drawn on the glyph (an accent of a decomposed name);
  // 0 where there are none.
  std::array<char32_t, 2> marks{};
  bool operator==(const Look&) const = default;
};

Look LookOf(uint8_t Char, uint8_t Attr, Palette P);

// A PC colour number (blue, green, cyan, red, ...; 8 and up bright) as the
// terminal's (red, green, yellow, blue, ...; the bright ones 8 higher).
constexpr int TerminalColour(uint8_t PcColour) {
  constexpr int Dim[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return Dim[PcColour & 7] + (PcColour & 8);
}

}  // namespace terminal
