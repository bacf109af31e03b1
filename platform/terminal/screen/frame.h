// What the whole terminal shows: the page at the top left, clipped to the
// terminal, and the legend to its right.
#pragma once

#include <string>
#include <vector>

#include "platform/pc_layout.h"
#include "platform/terminal/screen/cell_look.h"

namespace terminal {

// The legend starts two columns right of the page, on row 2.
constexpr int LegendColumn = pc::TextColumns + 2;
constexpr int LegendRow = 2;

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

}  // namespace terminal
