// The emulated text page as a host shows it outside a screen of its own: as
// plain UTF-8 text, row by row, and whether it changed since it was last
// shown. Both hosts write a page this way when output is a file or a pipe.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/pc_layout.h"

namespace host {

// The column after the last cell of Row (0-based) that holds something other
// than a blank or a NUL; 0 for an empty row.
int RowEnd(const uint8_t* Page, int Row);

// Rows First to End - 1 narrowed to those from the first to the last that
// holds something: {First, End} with First == End when none does.
struct RowSpan {
  int first = 0, end = 0;
};
RowSpan FilledRows(const uint8_t* Page, int First, int End);

// The page as plain UTF-8 text: each row with its trailing blanks trimmed,
// rows after the last that holds something dropped; every row ends in '\n'.
std::string PageText(const uint8_t* Page);

// Remembers the page last shown, so that a page is shown once however often
// the program looks at the keyboard while it stands.
class PageWatch {
 public:
  // True, and Page remembered, when it differs from the one seen before (or
  // none was).
  bool Changed(const uint8_t* Page);

 private:
  bool seen_ = false;
  std::array<uint8_t, pc::TextPageBytes> last_{};
};

}  // namespace host
