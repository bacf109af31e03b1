// Showing the emulated text page on a terminal: each cell's look (glyph,
// colours, attributes) from its character and attribute bytes, the frame of
// the whole terminal (the page at the top left, the legend to its right), and
// a renderer that writes only the cells that changed since the last frame.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/pc_layout.h"

namespace terminal {

// The legend starts two columns right of the page, on row 2.
constexpr int LegendColumn = pc::TextColumns + 2;
constexpr int LegendRow = 2;

enum class Palette {
  Colour16,  // sixteen foreground colours
  Colour8,   // eight, the bright ones as bold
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

// What the whole terminal shows.
struct Frame {
  int rows = 0, columns = 0;
  std::vector<Look> cells;
  const Look& At(int row, int column) const {
    return cells[static_cast<size_t>(row * columns + column)];
  }
};

// The page (pc::TextPageBytes, character then attribute) at the top left, clipped to
// the terminal; the legend's lines (UTF-8) from LegendRow, LegendColumn on, a
// line too long for its room cut to end in "…". Width gives a glyph's
// columns: 1 or 2; 0 for a combining mark, which goes on the glyph before it;
// anything else shows U+FFFD.
using GlyphWidth = int (*)(char32_t);
Frame ComposeFrame(const uint8_t* Page, Palette P, const std::vector<std::string>& Legend,
                   int Rows, int Columns, GlyphWidth Width);

// Where the renderer writes to: a terminal library's screen, or a test's.
class Surface {
 public:
  virtual ~Surface() = default;
  // Look at (row, column), 0-based; a double-width glyph also covers the
  // next column.
  virtual void Put(int Row, int Column, const Look& L) = 0;
};

class Renderer {
 public:
  // Writes the cells of F that differ from the last frame drawn, or all of
  // them after Invalidate or a change of size, when the surface has just been
  // cleared: then the blanks outside the page are left as they are.
  // F is kept as the frame shown: a frame the caller is done with is moved in.
  void Draw(Frame F, Surface& S);
  void Invalidate() { valid_ = false; }

 private:
  Frame shown_;
  bool valid_ = false;
};

// The page as plain UTF-8 text: each row with its trailing blanks trimmed,
// rows after the last that holds something dropped; every row ends in '\n'.
std::string PageText(const uint8_t* Page);

}  // namespace terminal
