// What the whole terminal shows: the page at the top left, clipped to the
// terminal, each drive's legend line to the right of the page on its row,
// and, where part of the window lies outside a terminal too small for it,
// what it needs.
#pragma once

#include <string>
#include <vector>

#include "platform/pc_layout.h"
#include "platform/terminal/drives/legend.h"
#include "platform/terminal/screen/cell_look.h"

namespace terminal {

// The legend starts two columns right of the page.
constexpr int LegendColumn = pc::TextColumns + 2;

// What the whole terminal shows. Only what is drawn is kept, whatever the
// terminal's size: the page's rows as wide as the page and the legend
// (Area), and the size line on a row of its own below them (Notice). Every
// other cell is a blank in the terminal's own colours.
struct Frame {
  int rows = 0, columns = 0;          // the terminal's
  int areaRows = 0, areaColumns = 0;  // from the top left
  std::vector<Look> cells;            // areaRows x areaColumns
  int noticeRow = -1;                 // below the area; -1 when there is none
  std::vector<Look> notice;           // its cells from the first column
  const Look& At(int Row, int Column) const;
  // How many cells of Row are kept, from the first column.
  int KeptColumns(int Row) const;
};

// The line on the last row of a terminal too small for the window.
std::string SmallTerminalLine(int Rows, int Columns);

// The rows and columns the window draws on Page, from the top left: the
// cells that are neither blank in the PC's plain grey on black, as the
// screen is cleared, nor a shadow.
struct WindowExtent {
  int rows = 0, columns = 0;
};
WindowExtent ExtentOf(const uint8_t* Page);

// The page (pc::TextPageBytes, character then attribute) at the top left,
// clipped to the terminal, its cells that the window does not draw on in
// the terminal's own colours; each legend line (UTF-8) on its row from
// LegendColumn on; and where a row or column of the window lies outside the
// terminal, SmallTerminalLine in reverse video on the terminal's last row,
// unless that row shows part of the window. A line too long for its room is
// cut to end in "…". Width gives a glyph's columns: 1 or 2; 0 for a combining
// mark, which goes on the glyph before it; anything else shows U+FFFD.
using GlyphWidth = int (*)(char32_t);
Frame ComposeFrame(const uint8_t* Page, Palette P, const std::vector<LegendLine>& Legend, int Rows,
                   int Columns, GlyphWidth Width);

}  // namespace terminal
