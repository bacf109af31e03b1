// Mount point names as the legend and standard error write them: whatever
// the bytes, the result is valid UTF-8 with nothing that controls a
// terminal, hides or turns text, no blank but U+0020 and none at the end, no
// combining mark off its glyph and no more than two on one; every backslash
// starts an escape, and undoing the escapes gives the name back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/terminal/drives/legend.h"
#include "platform/text/char_kind.h"
#include "platform/text/utf8.h"

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view name(reinterpret_cast<const char*>(data), size);
  const std::string shown = terminal::SanitiseName(name);
  std::string undone;
  int marks = -1;  // on the glyph before; -1 where a mark may not go
  size_t i = 0;
  while (i < shown.size()) {
    if (shown[i] == '\\') {
      if (i + 1 < shown.size() && shown[i + 1] == '\\') {
        undone += '\\';
        i += 2;
      } else if (i + 3 < shown.size() && shown[i + 1] == 'x' && HexValue(shown[i + 2]) >= 0 &&
                 HexValue(shown[i + 3]) >= 0) {
        undone += static_cast<char>(HexValue(shown[i + 2]) * 16 + HexValue(shown[i + 3]));
        i += 4;
      } else {
        std::abort();  // a backslash that starts no escape
      }
      marks = -1;
      continue;
    }
    size_t length = 0;
    const char32_t c = text::DecodeUtf8At(std::string_view(shown).substr(i), length);
    if (length == 0) std::abort();  // not valid UTF-8
    if (c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F)) std::abort();
    const text::CharKind kind = text::KindOf(c);
    if (kind == text::CharKind::Invisible) std::abort();
    if (kind == text::CharKind::Blank && c != ' ') std::abort();
    if (kind == text::CharKind::Mark) {
      if (marks < 0 || marks >= 2) std::abort();
      ++marks;
    } else {
      marks = c == ' ' || c == '/' ? -1 : 0;
    }
    undone.append(shown, i, length);
    i += length;
  }
  if (!shown.empty() && shown.back() == ' ') std::abort();
  if (undone != name) std::abort();
  // Nothing to escape: the name as it is.
  bool plain = name.empty() || name.back() != ' ';
  for (const char ch : name) plain = plain && ch >= 0x20 && ch < 0x7F && ch != '\\';
  if (plain && shown != name) std::abort();
  return 0;
}
