// Reading a copy of the text page in tests: cells by 1-based row and column,
// as the program and the goldens count them. A page is anything indexed by
// byte (a pointer, an array of pc::TextPageBytes bytes).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/pc_layout.h"

namespace testpage {

// The byte offset of the cell's character; its attribute is the next byte.
constexpr size_t At(int row, int column) {
  return static_cast<size_t>(pc::CellOffset(row - 1, column - 1));
}

template <class Page>
uint8_t CharAt(const Page& page, int row, int column) {
  return page[At(row, column)];
}

template <class Page>
uint8_t AttrAt(const Page& page, int row, int column) {
  return page[At(row, column) + 1];
}

// Length characters from the cell on, as bytes (code page 437).
template <class Page>
std::string TextAt(const Page& page, int row, int column, int length) {
  std::string text;
  for (int i = 0; i < length; ++i)
    text += static_cast<char>(CharAt(page, row, column + i));
  return text;
}

}  // namespace testpage
