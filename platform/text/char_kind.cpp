#include "platform/text/char_kind.h"

#include <algorithm>
#include <iterator>

namespace text {
namespace {

struct Range {
  char32_t first, last;
  CharKind kind;
};

// In order, none overlapping; every code point outside them is a glyph.
constexpr Range Ranges[] = {
#include "platform/text/char_kind_table.inc"
};

}  // namespace

CharKind KindOf(char32_t c) {
  const Range* end = std::end(Ranges);
  const Range* r = std::upper_bound(std::begin(Ranges), end, c,
                                    [](char32_t value, const Range& x) { return value < x.first; });
  if (r == std::begin(Ranges)) return CharKind::Glyph;
  --r;
  return c <= r->last ? r->kind : CharKind::Glyph;
}

}  // namespace text
