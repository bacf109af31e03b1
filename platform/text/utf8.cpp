#include "platform/text/utf8.h"

#include <cstdint>

namespace text {

char* EncodeUtf8(char32_t codePoint, char* to) {
  const uint32_t c = codePoint;
  auto put = [&to](uint32_t byte) { *to++ = static_cast<char>(byte); };
  if (c < 0x80) {
    put(c);
  } else if (c < 0x800) {
    put(0xC0 | (c >> 6));
    put(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    put(0xE0 | (c >> 12));
    put(0x80 | ((c >> 6) & 0x3F));
    put(0x80 | (c & 0x3F));
  } else {
    put(0xF0 | (c >> 18));
    put(0x80 | ((c >> 12) & 0x3F));
    put(0x80 | ((c >> 6) & 0x3F));
    put(0x80 | (c & 0x3F));
  }
  return to;
}

void AppendUtf8(std::string& out, char32_t codePoint) {
  if (codePoint < 0x80) {
    out.push_back(static_cast<char>(codePoint));
    return;
  }
  char bytes[4];
  out.append(bytes, static_cast<size_t>(EncodeUtf8(codePoint, bytes) - bytes));
}

size_t Utf8SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

char32_t DecodeUtf8At(std::string_view text, size_t& length) {
  length = 0;
  if (text.empty()) return 0;
  const auto b = [&text](size_t i) { return static_cast<uint8_t>(text[i]); };
  const uint8_t lead = b(0);
  const size_t size = Utf8SequenceLength(lead);
  if (size == 0 || text.size() < size) return 0;
  if (size == 1) {
    length = 1;
    return lead;
  }
  constexpr uint32_t Least[5] = {0, 0, 0x80, 0x800, 0x10000};  // shorter forms are overlong
  uint32_t code = lead & (0x7Fu >> size);
  for (size_t i = 1; i < size; ++i) {
    if ((b(i) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (b(i) & 0x3Fu);
  }
  if (code < Least[size] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  length = size;
  return static_cast<char32_t>(code);
}

std::u32string DecodeUtf8(std::string_view text) {
  std::u32string out;
  size_t i = 0;
  while (i < text.size()) {
    size_t length = 0;
    const char32_t code = DecodeUtf8At(text.substr(i), length);
    if (length == 0) {
      out.push_back(U'\uFFFD');
      ++i;
      continue;
    }
    out.push_back(code);
    i += length;
  }
  return out;
}

}  // namespace text
