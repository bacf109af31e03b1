// Mount point names as the legend and standard error write them: whatever
// the bytes, the result is valid UTF-8 with nothing that controls a
// terminal, hides or turns text, and every backslash starts an escape.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/terminal/drives/legend.h"
#include "platform/text/utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view name(reinterpret_cast<const char*>(data), size);
  const std::string shown = terminal::SanitiseName(name);
  size_t i = 0;
  while (i < shown.size()) {
    size_t length = 0;
    const char32_t c = text::DecodeUtf8At(std::string_view(shown).substr(i), length);
    if (length == 0) std::abort();  // not valid UTF-8
    if (c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F)) std::abort();
    if ((c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) ||
        (c >= 0x2066 && c <= 0x2069) || c == 0x2028 || c == 0x2029 || c == 0xFEFF) {
      std::abort();
    }
    if (c == '\\') {
      const char next = i + 1 < shown.size() ? shown[i + 1] : '\0';
      if (next != '\\' && next != 'x') std::abort();
      length = 2;
    }
    i += length;
  }
  // Nothing to escape: the name as it is.
  bool plain = true;
  for (const char ch : name) plain = plain && ch >= 0x20 && ch < 0x7F && ch != '\\';
  if (plain && shown != name) std::abort();
  return 0;
}
