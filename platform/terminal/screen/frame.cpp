#include "platform/terminal/screen/frame.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "platform/text/utf8.h"

namespace terminal {
namespace {

// The PC's plain grey on black, in which the screen is cleared; and the
// shadows that keep a cell's character, dark grey or black on black.
constexpr uint8_t PlainAttr = 0x07;
constexpr uint8_t GreyShadowAttr = 0x08;
constexpr uint8_t BlackShadowAttr = 0x00;

bool IsBlank(uint8_t chr) { return chr == ' ' || chr == 0x00 || chr == 0xFF; }

Look Blank() {
  Look blank;
  blank.plain = true;
  return blank;
}

// Text (UTF-8) in Base's look into Cells (a row of Room cells), from Left
// on, cut to end in "…" where it does not fit.
void PutLine(Look* cells, int room, int left, std::string_view text, const Look& base,
             GlyphWidth width) {
  if (left >= room) return;
  // The line's glyphs with their widths, marks on their glyphs.
  std::vector<std::pair<Look, int>> glyphs;
  int needed = 0;
  for (char32_t glyph : text::DecodeUtf8(text)) {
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
    Look look = base;
    look.glyph = glyph;
    glyphs.emplace_back(look, w);
    needed += w;
  }
  const bool cut = needed > room - left;
  int c = left;
  for (const auto& [look, w] : glyphs) {
    if (c + w > room - (cut ? 1 : 0)) break;
    cells[c] = look;
    if (w == 2) {
      Look right = base;
      right.glyph = 0;
      right.continued = true;
      cells[c + 1] = right;
    }
    c += w;
  }
  if (cut) {
    Look ellipsis = base;
    ellipsis.glyph = U'\u2026';
    cells[c] = ellipsis;
  }
}

}  // namespace

const Look& Frame::At(int row, int column) const {
  static const Look blank = Blank();
  if (column < 0 || column >= KeptColumns(row)) return blank;
  if (row == noticeRow) return notice[static_cast<size_t>(column)];
  return cells[static_cast<size_t>(row) * static_cast<size_t>(areaColumns) +
               static_cast<size_t>(column)];
}

int Frame::KeptColumns(int row) const {
  if (row >= 0 && row < areaRows) return areaColumns;
  return row == noticeRow && row >= 0 ? static_cast<int>(notice.size()) : 0;
}

std::string SmallTerminalLine(int rows, int columns) {
  return "The window needs " + std::to_string(pc::TextColumns) + " \u00D7 " +
         std::to_string(pc::TextRows) + "; this terminal is " + std::to_string(columns) +
         " \u00D7 " + std::to_string(rows) + ".";
}

WindowExtent ExtentOf(const uint8_t* page) {
  WindowExtent extent;
  for (int r = 0; r < pc::TextRows; ++r) {
    for (int c = 0; c < pc::TextColumns; ++c) {
      const int at = pc::CellOffset(r, c);
      const uint8_t attr = page[at + 1];
      if (attr == GreyShadowAttr || attr == BlackShadowAttr) continue;
      if (attr == PlainAttr && IsBlank(page[at])) continue;
      extent.rows = std::max(extent.rows, r + 1);
      extent.columns = std::max(extent.columns, c + 1);
    }
  }
  return extent;
}

Frame ComposeFrame(const uint8_t* page, Palette palette, const std::vector<LegendLine>& legend,
                   int rows, int columns, GlyphWidth width) {
  Frame frame;
  frame.rows = std::max(rows, 0);
  frame.columns = std::max(columns, 0);
  // As wide as the page and the longest legend line could be: a glyph
  // takes at least one byte of the line for each of its columns.
  size_t widest = pc::TextColumns;
  for (const LegendLine& line : legend) {
    if (line.row >= 0 && line.row < pc::TextRows) {
      widest = std::max(widest, LegendColumn - 1 + line.text.size() + 1);
    }
  }
  frame.areaRows = std::min(frame.rows, pc::TextRows);
  frame.areaColumns = static_cast<int>(std::min(static_cast<size_t>(frame.columns), widest));
  const Look blank = Blank();
  frame.cells.assign(static_cast<size_t>(frame.areaRows) * static_cast<size_t>(frame.areaColumns),
                     blank);
  auto row = [&frame](int r) {
    return &frame.cells[static_cast<size_t>(r) * static_cast<size_t>(frame.areaColumns)];
  };
  for (int r = 0; r < frame.areaRows; ++r) {
    for (int c = 0; c < pc::TextColumns && c < frame.areaColumns; ++c) {
      const int at = pc::CellOffset(r, c);
      // What the window does not draw on keeps the terminal's own colours.
      if (page[at + 1] == PlainAttr && IsBlank(page[at])) continue;
      row(r)[c] = LookOf(page[at], page[at + 1], palette);
    }
  }
  for (const LegendLine& line : legend) {
    if (line.row < 0 || line.row >= frame.areaRows) continue;
    PutLine(row(line.row), frame.areaColumns, LegendColumn - 1, line.text, blank, width);
  }
  // The size line goes on the terminal's last row, which it may take only
  // when no part of the window is shown there.
  const WindowExtent window = ExtentOf(page);
  const int last = frame.rows - 1;
  const bool cut = window.rows > frame.rows || window.columns > frame.columns;
  if (cut && last >= window.rows && frame.columns > 0) {
    Look reverse = blank;
    reverse.reverse = true;
    const std::string line = SmallTerminalLine(frame.rows, frame.columns);
    std::vector<Look> notice(static_cast<size_t>(frame.columns), reverse);
    PutLine(notice.data(), frame.columns, 0, line, reverse, width);
    if (last < frame.areaRows) {
      std::copy_n(notice.begin(), std::min(notice.size(), static_cast<size_t>(frame.areaColumns)),
                  row(last));
    } else {
      frame.noticeRow = last;
      frame.notice = std::move(notice);
    }
  }
  return frame;
}

}  // namespace terminal
