#include "platform/windows/screen/console_cells.h"

#include <algorithm>

#include "platform/host/page_text.h"
#include "platform/pc_layout.h"
#include "platform/text/cp437.h"

namespace windows {
namespace {

constexpr uint8_t BlinkBit = 0x80;
constexpr uint8_t Unmapped = '?';

}  // namespace

CellGrid::CellGrid(int c, int r)
    : columns(c), rows(r), cells(static_cast<size_t>(std::max(c, 0) * std::max(r, 0))) {}

ConsoleCell& CellGrid::At(int row, int column) {
  return cells[static_cast<size_t>(row * columns + column)];
}

const ConsoleCell& CellGrid::At(int row, int column) const {
  return cells[static_cast<size_t>(row * columns + column)];
}

void PageFromWindow(const CellGrid& window, uint8_t* page) {
  for (int r = 0; r < pc::TextRows; ++r) {
    for (int c = 0; c < pc::TextColumns; ++c) {
      uint8_t* cell = page + pc::CellOffset(r, c);
      if (r >= window.rows || c >= window.columns) {
        cell[0] = ' ';
        cell[1] = 0x07;
        continue;
      }
      const ConsoleCell& from = window.At(r, c);
      const int byte = text::UnicodeToCp437(from.character);
      cell[0] = byte < 0 ? Unmapped : static_cast<uint8_t>(byte);
      cell[1] = static_cast<uint8_t>(from.attributes & 0xFF);
    }
  }
}

std::vector<std::u16string> HelpLines(const uint8_t* page, int cursorRow) {
  const int lastRow = pc::TextRows - 1;  // the 25th is the user's
  auto rowText = [page](int row) {
    std::u16string text;
    for (int c = 0; c < host::RowEnd(page, row); ++c)
      text += static_cast<char16_t>(text::Cp437ToUnicode(page[pc::CellOffset(row, c)]));
    return text;
  };
  std::vector<std::u16string> lines;
  const int above = std::clamp(cursorRow, 0, lastRow);
  for (int r = 0; r < above; ++r) lines.push_back(rowText(r));
  const host::RowSpan credits = host::FilledRows(page, above, lastRow);
  if (credits.first < credits.end) {
    // The empty rows between the text and the credit block, as the screen
    // has them.
    for (int r = above; r < credits.end; ++r) lines.push_back(rowText(r));
  } else {
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
  }
  return lines;
}

uint16_t ConsoleAttributes(uint8_t attribute, bool blinkOn) {
  const auto colours = static_cast<uint16_t>(attribute & 0x7F);
  if (!(attribute & BlinkBit) || blinkOn) return colours;
  const auto background = static_cast<uint16_t>(colours & 0x70);
  return static_cast<uint16_t>(background | (background >> 4));
}

std::vector<int> BlinkingRows(const uint8_t* userPage, const uint8_t* page, int rows) {
  std::vector<int> blinking;
  for (int r = 0; r < std::min(rows, pc::TextRows); ++r) {
    for (int c = 0; c < pc::TextColumns; ++c) {
      const int offset = pc::CellOffset(r, c);
      const bool own = page[offset] != userPage[offset] || page[offset + 1] != userPage[offset + 1];
      if (own && (page[offset + 1] & BlinkBit)) {
        blinking.push_back(r);
        break;
      }
    }
  }
  return blinking;
}

CellGrid ComposeCells(const CellGrid& window, const uint8_t* userPage, const uint8_t* page,
                      bool blinkOn, bool& blinks) {
  CellGrid shown = window;
  blinks = false;
  const int rows = std::min(window.rows, pc::TextRows);
  const int columns = std::min(window.columns, pc::TextColumns);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      const int offset = pc::CellOffset(r, c);
      if (page[offset] == userPage[offset] && page[offset + 1] == userPage[offset + 1]) continue;
      const uint8_t attribute = page[offset + 1];
      if (attribute & BlinkBit) blinks = true;
      ConsoleCell& cell = shown.At(r, c);
      cell.character = static_cast<char16_t>(text::Cp437ToUnicode(page[offset]));
      cell.attributes = ConsoleAttributes(attribute, blinkOn);
    }
  }
  return shown;
}

}  // namespace windows
