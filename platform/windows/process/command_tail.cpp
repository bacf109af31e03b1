#include "platform/windows/process/command_tail.h"

#include "platform/text/cp437.h"

namespace windows {

std::string CommandTailOf(const wchar_t* line) {
  const wchar_t* p = line;
  if (*p == L'"') {
    ++p;
    while (*p != L'\0' && *p != L'"') ++p;
    if (*p == L'"') ++p;
  } else {
    while (*p != L'\0' && *p != L' ' && *p != L'\t') ++p;
  }
  std::string tail;
  for (; *p != L'\0'; ++p) {
    const int byte = text::UnicodeToCp437(static_cast<char32_t>(*p));
    tail += static_cast<char>(byte < 0 ? '?' : byte);
  }
  return tail;
}

}  // namespace windows
