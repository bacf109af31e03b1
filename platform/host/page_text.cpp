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
  // Written into room for a page of four-byte characters, then cut after
  // the last row with text.
  std::string out(pc::TextRows * (pc::TextColumns * 4 + 1), '\0');
  char* at = out.data();
  char* end = at;
  for (int r = 0; r < pc::TextRows; ++r) {
    const int rowEnd = RowEnd(page, r);
    for (int c = 0; c < rowEnd; ++c) {
      at = text::EncodeUtf8(text::Cp437ToUnicode(page[pc::CellOffset(r, c)]), at);
    }
    *at++ = '\n';
    if (rowEnd > 0) end = at;
  }
  out.resize(static_cast<size_t>(end - out.data()));
  return out;
}

bool PageWatch::Changed(const uint8_t* page) {
  if (seen_ && std::memcmp(last_.data(), page, last_.size()) == 0) return false;
  std::memcpy(last_.data(), page, last_.size());
  seen_ = true;
  return true;
}

}  // namespace host
