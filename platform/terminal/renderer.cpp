#include "platform/terminal/renderer.h"

#include <cstring>
#include <type_traits>
#include <utility>

#include "platform/terminal/cp437.h"
#include "platform/terminal/utf8.h"

namespace terminal {
namespace {

// Two looks compared as their bytes: a frame has some five thousand cells,
// and a look has no padding whose bytes could differ.
static_assert(std::has_unique_object_representations_v<Look>);
bool Same(const Look& a, const Look& b) { return std::memcmp(&a, &b, sizeof(Look)) == 0; }

bool SameRow(const Frame& a, const Frame& b, int row) {
  const size_t at = static_cast<size_t>(row * a.columns);
  return std::memcmp(&a.cells[at], &b.cells[at], sizeof(Look) * static_cast<size_t>(a.columns)) == 0;
}

}  // namespace

Look LookOf(uint8_t chr, uint8_t attr, Palette palette) {
  Look look;
  look.glyph = Cp437ToUnicode(chr);
  look.blink = (attr & 0x80) != 0;
  const uint8_t fore = attr & 0x0F;
  const uint8_t back = (attr >> 4) & 0x07;
  switch (palette) {
    case Palette::Colour16:
      look.fore = fore;
      look.back = back;
      break;
    case Palette::Colour8:
      look.fore = fore & 7;
      look.back = back;
      look.bold = (fore & 8) != 0;
      break;
    case Palette::Mono: {
      // How a monochrome adapter reads the attribute: black on black is
      // invisible, black on white reverse, blue on black underlined; the
      // intensity bit brightens.
      look.fore = 7;
      look.back = 0;
      const uint8_t colours = attr & 0x77;
      look.bold = (attr & 0x08) != 0;
      if (colours == 0x00) {
        look.glyph = U' ';
        look.bold = false;
      } else if (colours == 0x70) {
        look.reverse = true;
      } else if (colours == 0x01) {
        look.underline = true;
      }
      break;
    }
  }
  return look;
}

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
    for (char32_t glyph : DecodeUtf8(legend[line])) {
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

void Renderer::Draw(Frame frame, Surface& surface) {
  const bool full = !valid_ || frame.rows != shown_.rows || frame.columns != shown_.columns;
  Look blank;
  blank.plain = true;
  for (int r = 0; r < frame.rows; ++r) {
    if (!full && SameRow(frame, shown_, r)) continue;
    for (int c = 0; c < frame.columns; ++c) {
      const Look& look = frame.At(r, c);
      if (look.continued) continue;
      // A whole frame goes on a cleared surface: its blanks are there.
      if (full && Same(look, blank)) continue;
      bool changed = full || !Same(look, shown_.At(r, c));
      // A double-width glyph is written whole when either half changed.
      if (!changed && c + 1 < frame.columns && frame.At(r, c + 1).continued) {
        changed = !Same(frame.At(r, c + 1), shown_.At(r, c + 1));
      }
      // What stood right of a double-width glyph that went away is
      // written again.
      if (!changed && c > 0 && !full && shown_.At(r, c).continued) changed = true;
      if (changed) surface.Put(r, c, look);
    }
  }
  shown_ = std::move(frame);
  valid_ = true;
}

std::string PageText(const uint8_t* page) {
  std::string text;
  std::string pendingRows;
  for (int r = 0; r < pc::TextRows; ++r) {
    int end = pc::TextColumns;
    while (end > 0) {
      const uint8_t c = page[pc::CellOffset(r, end - 1)];
      if (c != 0x20 && c != 0x00) break;
      --end;
    }
    std::string row;
    for (int c = 0; c < end; ++c) AppendUtf8(row, Cp437ToUnicode(page[pc::CellOffset(r, c)]));
    pendingRows += row;
    pendingRows += '\n';
    if (end > 0) {
      text += pendingRows;
      pendingRows.clear();
    }
  }
  return text;
}

}  // namespace terminal
