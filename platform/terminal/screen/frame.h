// What the whole terminal shows: the page at the top left, clipped to the
// terminal, each drive's legend line to the right of the page on its row,
// and on a terminal too small for the page, what it needs.
#pragma once

#include <string>
#include <vector>

#include "platform/pc_layout.h"
#include "platform/terminal/drives/legend.h"
#include "platform/terminal/screen/cell_look.h"

namespace terminal {

// The legend starts two columns right of the page.
constexpr int LegendColumn = pc::TextColumns + 2;

// What the whole terminal shows.
struct Frame {
  int rows = 0, columns = 0;
  std::vector<Look> cells;
  const Look& At(int row, int column) const {
    return cells[static_cast<size_t>(row * columns + column)];
  }
};

// The line on the last row of a terminal smaller than the page.
std::string SmallTerminalLine(int Rows, int Columns);

// The page (pc::TextPageBytes, character then attribute) at the top left,
// clipped to the terminal; each legend line (UTF-8) on its row from
// LegendColumn on; on a terminal smaller than the page, SmallTerminalLine in
// reverse video on its last row. A line too long for its room is cut to end
// in "…". Width gives a glyph's columns: 1 or 2; 0 for a combining mark,
// which goes on the glyph before it; anything else shows U+FFFD.
using GlyphWidth = int (*)(char32_t);
Frame ComposeFrame(const uint8_t* Page, Palette P, const std::vector<LegendLine>& Legend, int Rows,
                   int Columns, GlyphWidth Width);

}  // namespace terminal
