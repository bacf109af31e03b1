#include "platform/terminal/screen/renderer.h"

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <utility>

namespace terminal {
namespace {

// Two looks compared as their bytes: a frame has some five thousand cells,
// and a look has no padding whose bytes could differ.
static_assert(std::has_unique_object_representations_v<Look>);
bool Same(const Look& a, const Look& b) { return std::memcmp(&a, &b, sizeof(Look)) == 0; }

// Columns 0 to End - 1 of Row the same in both frames; cells neither keeps
// are blanks in both.
bool SameRow(const Frame& a, const Frame& b, int row, int end) {
  if (row < a.areaRows && row < b.areaRows && a.areaColumns == b.areaColumns) {
    const size_t at = static_cast<size_t>(row) * static_cast<size_t>(a.areaColumns);
    return std::memcmp(&a.cells[at], &b.cells[at],
                       sizeof(Look) * static_cast<size_t>(a.areaColumns)) == 0;
  }
  for (int c = 0; c < end; ++c) {
    if (!Same(a.At(row, c), b.At(row, c))) return false;
  }
  return true;
}

}  // namespace

void Renderer::Draw(Frame frame, Surface& surface) {
  const bool full = !valid_ || frame.rows != shown_.rows || frame.columns != shown_.columns;
  Look blank;
  blank.plain = true;
  // The rows either frame keeps something on; on a whole frame, the new
  // one's alone.
  std::vector<int> rows;
  const int area = full ? frame.areaRows : std::max(frame.areaRows, shown_.areaRows);
  for (int r = 0; r < area; ++r) rows.push_back(r);
  for (const int r : {frame.noticeRow, full ? -1 : shown_.noticeRow}) {
    if (r >= area && std::find(rows.begin(), rows.end(), r) == rows.end()) rows.push_back(r);
  }
  for (const int r : rows) {
    const int end = std::max(frame.KeptColumns(r), full ? 0 : shown_.KeptColumns(r));
    if (!full && SameRow(frame, shown_, r, end)) continue;
    for (int c = 0; c < end; ++c) {
      const Look& look = frame.At(r, c);
      if (look.continued) continue;
      // A whole frame goes on a cleared surface: its blanks are there.
      if (full && Same(look, blank)) continue;
      bool changed = full || !Same(look, shown_.At(r, c));
      // A double-width glyph is written whole when either half changed.
      if (!changed && frame.At(r, c + 1).continued) {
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

}  // namespace terminal
