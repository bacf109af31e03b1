/*
 * Builds one frame of the whole terminal in memory and sends nothing. ComposeFrame lays its layers
 * in a fixed order, each over the last: plain blanks, the page's cells, the legend lines and, on a
 * terminal smaller than the page, the notice on the last row. Legend and notice both go through
 * PutLine, which measures a line before it places any of it.
 */
#include "platform/terminal/screen/frame.h"

#include <string_view>
#include <utility>

#include "platform/text/utf8.h"

namespace terminal {
namespace {

// Text (UTF-8) in Base's look on row R of F from column Left (0-based),
// cut to end in "…" where it does not fit.
void PutLine(Frame& f, int r, int left, std::string_view text, const Look& base, GlyphWidth width) {
  if (r < 0 || r >= f.rows || left >= f.columns) return;
  auto cell = [&f](int row, int c) -> Look& {
    return f.cells[static_cast<size_t>(row * f.columns + c)];
  };
  // The line's glyphs with their widths, marks on their glyphs.
  std::vector<std::pair<Look, int>> glyphs;
  int needed = 0;
  for (char32_t glyph : text::DecodeUtf8(text)) {
    int w = width(glyph);
    // A mark with no glyph before it falls through to U+FFFD, as does a zero-width NUL; a third
    // mark on one glyph is dropped.
    if (w == 0 && !glyphs.empty() && glyph != 0) {
      auto& marks = glyphs.back().first.marks;
      for (char32_t& m : marks) {
        if (m != 0) continue;
        m = glyph;
        break;
      }
      continue;
    }
    if (w < 1 || w > 2) glyph = U'\uFFFD', w = 1;
    Look look = base;
    look.glyph = glyph;
    glyphs.emplace_back(look, w);
    needed += w;
  }
  // A cut line keeps a column for the ellipsis: 12 columns of text in a room of 10 fill at most 9.
  // A double-width glyph that would reach into the last column is left out, and the ellipsis then
  // stands one column earlier.
  const bool cut = needed > f.columns - left;
  int c = left;
  for (const auto& [look, w] : glyphs) {
    if (c + w > f.columns - (cut ? 1 : 0)) break;
    cell(r, c) = look;
    if (w == 2) {
      Look right = base;
      right.glyph = 0;
      right.continued = true;
      cell(r, c + 1) = right;
    }
    c += w;
  }
  if (cut) {
    Look ellipsis = base;
    ellipsis.glyph = U'\u2026';
    cell(r, c) = ellipsis;
  }
}

}  // namespace

std::string SmallTerminalLine(int rows, int columns) {
  return "The window needs " + std::to_string(pc::TextColumns) + " \u00D7 " +
         std::to_string(pc::TextRows) + "; this terminal is " + std::to_string(columns) +
         " \u00D7 " + std::to_string(rows) + ".";
}

Frame ComposeFrame(const uint8_t* page, Palette palette, const std::vector<LegendLine>& legend,
                   int rows, int columns, GlyphWidth width) {
  Frame frame;
  frame.rows = rows > 0 ? rows : 0;
  frame.columns = columns > 0 ? columns : 0;
  Look blank;
  blank.plain = true;
  frame.cells.assign(static_cast<size_t>(frame.rows * frame.columns), blank);
  for (int r = 0; r < pc::TextRows && r < frame.rows; ++r) {
    for (int c = 0; c < pc::TextColumns && c < frame.columns; ++c) {
      const int at = pc::CellOffset(r, c);
      frame.cells[static_cast<size_t>(r * frame.columns + c)] =
          LookOf(page[at], page[at + 1], palette);
    }
  }
  for (const LegendLine& line : legend) {
    // LegendColumn counts from 1 and PutLine from 0, so one blank column stays between page and
    // legend.
    PutLine(frame, line.row, LegendColumn - 1, line.text, blank, width);
  }
  if (frame.rows > 0 && (frame.rows < pc::TextRows || frame.columns < pc::TextColumns)) {
    Look notice = blank;
    notice.reverse = true;
    const int last = frame.rows - 1;
    // The row is filled first, so that nothing of the page or legend shows beside a shorter
    // notice.
    for (int c = 0; c < frame.columns; ++c) {
      frame.cells[static_cast<size_t>(last * frame.columns + c)] = notice;
    }
    PutLine(frame, last, 0, SmallTerminalLine(frame.rows, frame.columns), notice, width);
  }
  return frame;
}

}  // namespace terminal
