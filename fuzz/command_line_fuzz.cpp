// The command line's number reader and tail preparation, on texts of any
// length: leading blanks never change the number read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  text = text.substr(0, text.find('\0'));
  // A fence before the text: a reader that strays before its start meets
  // it and stops there, and its number differs from the one after the blanks.
  const std::string fenced = std::string(65536, 'X') + text;
  double value = 0;
  ReadNumber(fenced.c_str() + 65536, value);
  size_t lead = 0;
  while (lead < text.size() && (text[lead] == ' ' || text[lead] == '\t' || text[lead] == '\n')) {
    ++lead;
  }
  double stripped = 0;
  ReadNumber(text.c_str() + lead, stripped);
  const bool bothNan = value != value && stripped != stripped;
  if (!bothNan && std::memcmp(&value, &stripped, sizeof value) != 0) std::abort();

  char tail[CommandTailSize];
  PrepareCommandTail(text.c_str(), tail);
  if (std::strlen(tail) >= static_cast<size_t>(CommandTailSize)) std::abort();
  return 0;
}
