#include "platform/host/page_text.h"

#include <cstring>

#include "platform/text/cp437.h"
#include "platform/text/utf8.h"

namespace host {

int RowEnd(const uint8_t* page, int row) {
  int end = pc::TextColumns;
  while (end > 0) {
    const uint8_t c = page[pc::CellOffset(row, end - 1)];
    if (c != 0x20 && c != 0x00) break;
    --end;
  }
  return end;
}

RowSpan FilledRows(const uint8_t* page, int first, int end) {
  while (first < end && RowEnd(page, first) == 0) ++first;
  while (end > first && RowEnd(page, end - 1) == 0) --end;
  return {first, end};
}

std::string PageText(const uint8_t* page) {
  std::string out;
  std::string pendingRows;
  for (int r = 0; r < pc::TextRows; ++r) {
    const int end = RowEnd(page, r);
    for (int c = 0; c < end; ++c) {
      text::AppendUtf8(pendingRows, text::Cp437ToUnicode(page[pc::CellOffset(r, c)]));
    }
    pendingRows += '\n';
    if (end > 0) {
      out += pendingRows;
      pendingRows.clear();
    }
  }
  return out;
}

bool PageWatch::Changed(const uint8_t* page) {
  if (seen_ && std::memcmp(last_.data(), page, last_.size()) == 0) return false;
  std::memcpy(last_.data(), page, last_.size());
  seen_ = true;
  return true;
}

}  // namespace host
