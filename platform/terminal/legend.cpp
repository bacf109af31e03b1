#include "platform/terminal/legend.h"

#include <cstdint>

namespace terminal {
namespace {

void AppendEscape(std::string& out, uint8_t byte) {
  static constexpr char Hex[] = "0123456789ABCDEF";
  out += "\\x";
  out.push_back(Hex[byte >> 4]);
  out.push_back(Hex[byte & 15]);
}

// Length of the valid UTF-8 sequence at the start of Text, 0 if none.
size_t ValidSequence(std::string_view text) {
  const auto b = [&text](size_t i) { return static_cast<uint8_t>(text[i]); };
  const uint8_t lead = b(0);
  size_t length;
  uint32_t min;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, min = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, min = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, min = 0x10000;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  uint32_t code = lead & (0x7Fu >> length);
  for (size_t i = 1; i < length; ++i) {
    if ((b(i) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (b(i) & 0x3Fu);
  }
  if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  if (code >= 0x80 && code <= 0x9F) return 0;  // C1 controls
  return length;
}

}  // namespace

std::string SanitiseName(std::string_view name) {
  std::string out;
  size_t i = 0;
  while (i < name.size()) {
    const auto byte = static_cast<uint8_t>(name[i]);
    if (byte >= 0x20 && byte < 0x7F) {
      out.push_back(static_cast<char>(byte));
      ++i;
      continue;
    }
    const size_t length = byte >= 0x80 ? ValidSequence(name.substr(i)) : 0;
    if (length == 0) {
      AppendEscape(out, byte);
      ++i;
      continue;
    }
    out.append(name.substr(i, length));
    i += length;
  }
  return out;
}

std::vector<std::string> LegendLines(const DriveLetters& letters, const std::vector<int>& listed) {
  std::vector<std::string> lines;
  for (int n : listed) {
    std::string line(1, static_cast<char>('A' + n - 1));
    line += ": ";
    line += SanitiseName(letters[static_cast<size_t>(n)].mount.mountPoint);
    lines.push_back(line);
  }
  return lines;
}

}  // namespace terminal
