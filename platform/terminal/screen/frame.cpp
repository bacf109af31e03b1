#include "platform/terminal/screen/frame.h"

#include <utility>

#include "platform/text/utf8.h"

namespace terminal {

Frame ComposeFrame(const uint8_t* page, Palette palette, const std::vector<std::string>& legend,
                   int rows, int columns, GlyphWidth width) {
  Frame frame;
  frame.rows = rows > 0 ? rows : 0;
  frame.columns = columns > 0 ? columns : 0;
  Look blank;
  blank.plain = true;
  frame.cells.assign(static_cast<size_t>(frame.rows * frame.columns), blank);
  auto cell = [&frame](int r, int c) -> Look& {
    return frame.cells[static_cast<size_t>(r * frame.columns + c)];
  };
  for (int r = 0; r < pc::TextRows && r < frame.rows; ++r) {
    for (int c = 0; c < pc::TextColumns && c < frame.columns; ++c) {
      const int at = pc::CellOffset(r, c);
      cell(r, c) = LookOf(page[at], page[at + 1], palette);
    }
  }
  const int room = frame.columns - (LegendColumn - 1);
  for (size_t line = 0; line < legend.size(); ++line) {
    const int r = LegendRow - 1 + static_cast<int>(line);
    if (r >= frame.rows) break;
    if (room <= 0) break;
    // The line's glyphs with their widths, marks on their glyphs.
    std::vector<std::pair<Look, int>> glyphs;
    int needed = 0;
    for (char32_t glyph : text::DecodeUtf8(legend[line])) {
      int w = width(glyph);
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
      Look look = blank;
      look.glyph = glyph;
      glyphs.emplace_back(look, w);
      needed += w;
    }
    const bool cut = needed > room;
    int c = LegendColumn - 1;
    for (const auto& [look, w] : glyphs) {
      if (c + w > frame.columns - (cut ? 1 : 0)) break;
      cell(r, c) = look;
      if (w == 2) {
        Look right = blank;
        right.glyph = 0;
        right.continued = true;
        cell(r, c + 1) = right;
      }
      c += w;
    }
    if (cut) {
      Look ellipsis = blank;
      ellipsis.glyph = U'\u2026';
      cell(r, c) = ellipsis;
    }
  }
  return frame;
}

}  // namespace terminal
