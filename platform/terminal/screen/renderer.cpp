#include "platform/terminal/screen/renderer.h"

#include <cstring>
#include <type_traits>
#include <utility>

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

}  // namespace terminal
