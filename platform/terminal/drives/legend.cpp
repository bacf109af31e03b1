#include "platform/terminal/drives/legend.h"

#include <array>
#include <cstdint>

#include "app/usage_report.h"
#include "platform/pc_layout.h"
#include "platform/text/utf8.h"

namespace terminal {
namespace {

void AppendEscape(std::string& out, uint8_t byte) {
  static constexpr char Hex[] = "0123456789ABCDEF";
  out += "\\x";
  out.push_back(Hex[byte >> 4]);
  out.push_back(Hex[byte & 15]);
}

// Characters that show nothing of their own yet change what is around them:
// the bidirectional controls (which can turn a name around), the line and
// paragraph separators, and the zero-width ones.
bool IsInvisibleControl(char32_t c) {
  return (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0x2060 && c <= 0x2064) || (c >= 0x2066 && c <= 0x2069) || c == 0x2028 ||
         c == 0x2029 || c == 0x061C || c == 0x180E || c == 0xFEFF;
}

}  // namespace

std::string SanitiseName(std::string_view name) {
  std::string out;
  size_t i = 0;
  while (i < name.size()) {
    const auto byte = static_cast<uint8_t>(name[i]);
    if (byte == '\\') {  // so that an escape in the name cannot pass for ours
      out += "\\\\";
      ++i;
      continue;
    }
    if (byte >= 0x20 && byte < 0x7F) {
      out.push_back(static_cast<char>(byte));
      ++i;
      continue;
    }
    size_t length = 0;
    const char32_t code = byte >= 0x80 ? text::DecodeUtf8At(name.substr(i), length) : 0;
    if (length == 0) {
      AppendEscape(out, byte);
      ++i;
      continue;
    }
    if ((code >= 0x80 && code <= 0x9F) || IsInvisibleControl(code)) {  // C1 controls too
      for (size_t k = 0; k < length; ++k) AppendEscape(out, static_cast<uint8_t>(name[i + k]));
      i += length;
      continue;
    }
    out.append(name.substr(i, length));
    i += length;
  }
  return out;
}

std::vector<LegendLine> LegendLines(const uint8_t* page, const DriveLetters& letters,
                                    const std::vector<int>& listed) {
  std::array<bool, 27> isListed{};
  for (int n : listed) isListed[static_cast<size_t>(n)] = true;
  std::vector<LegendLine> lines;
  for (int r = 0; r < pc::TextRows; ++r) {
    const uint8_t letter = page[pc::CellOffset(r, LetterColumn - 1)];
    if (letter < 'A' || letter > 'Z' || page[pc::CellOffset(r, LetterColumn)] != ':') continue;
    const int n = letter - 'A' + 1;
    if (!isListed[static_cast<size_t>(n)]) continue;
    std::string text(1, static_cast<char>(letter));
    text += ": ";
    text += SanitiseName(letters[static_cast<size_t>(n)].mount.mountPoint);
    lines.push_back({r, text});
  }
  return lines;
}

std::vector<LegendLine> LegendOf(const uint8_t* page, const MountDrives& drives) {
  if (!drives.Scanned()) return {};
  return LegendLines(page, drives.Letters(), drives.Listed());
}

}  // namespace terminal
