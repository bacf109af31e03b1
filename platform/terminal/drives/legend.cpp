#include "platform/terminal/drives/legend.h"

#include <array>
#include <cstdint>

#include "platform/pc_layout.h"
#include "platform/text/char_kind.h"
#include "platform/text/utf8.h"

namespace terminal {
namespace {

void AppendEscape(std::string& out, uint8_t byte) {
  static constexpr char Hex[] = "0123456789ABCDEF";
  out += "\\x";
  out.push_back(Hex[byte >> 4]);
  out.push_back(Hex[byte & 15]);
}

// As many marks as a cell of the full screen draws on its glyph: more would
// pile up into something no one can read, or hide what is under them.
constexpr int MostMarksOnAGlyph = 2;

}  // namespace

std::string SanitiseName(std::string_view name) {
  // Blanks at the end are escaped, so that where the name ends shows.
  size_t end = name.size();
  while (end > 0 && name[end - 1] == ' ') --end;
  std::string out;
  // The marks on the glyph last written as itself; -1 when what was last
  // written is nothing a mark may go on (the start, "/", a blank, an escape).
  int marks = -1;
  auto escape = [&out, &marks, name](size_t at, size_t length) {
    for (size_t k = 0; k < length; ++k) AppendEscape(out, static_cast<uint8_t>(name[at + k]));
    marks = -1;
  };
  size_t i = 0;
  while (i < name.size()) {
    const auto byte = static_cast<uint8_t>(name[i]);
    if (byte == '\\') {  // so that an escape in the name cannot pass for ours
      out += "\\\\";
      marks = -1;
      ++i;
      continue;
    }
    if (byte == ' ' && i >= end) {
      escape(i++, 1);
      continue;
    }
    if (byte >= 0x20 && byte < 0x7F) {
      out.push_back(static_cast<char>(byte));
      marks = byte == ' ' || byte == '/' ? -1 : 0;
      ++i;
      continue;
    }
    size_t length = 0;
    const char32_t code = byte >= 0x80 ? text::DecodeUtf8At(name.substr(i), length) : 0;
    if (length == 0) {  // a control character, or a byte that is not UTF-8
      escape(i++, 1);
      continue;
    }
    const text::CharKind kind = text::KindOf(code);
    const bool shown = code > 0x9F && kind != text::CharKind::Invisible &&
                       kind != text::CharKind::Blank &&
                       (kind != text::CharKind::Mark || (marks >= 0 && marks < MostMarksOnAGlyph));
    if (!shown) {
      escape(i, length);
    } else {
      out.append(name.substr(i, length));
      marks = kind == text::CharKind::Mark ? marks + 1 : 0;
    }
    i += length;
  }
  return out;
}

std::vector<LegendLine> LegendOf(const uint8_t* page, const MountSource& drives) {
  if (!drives.Scanned()) return {};
  std::array<bool, LastLetter + 1> isListed{};
  for (int n : drives.Listed()) isListed[static_cast<size_t>(n)] = true;
  std::vector<LegendLine> lines;
  for (int r = 0; r < pc::TextRows; ++r) {
    const MountSource::Drawn drawn = drives.DrawnOn(r);
    if (drawn.number == 0 || !isListed[static_cast<size_t>(drawn.number)]) continue;
    const auto letter = static_cast<char>('A' + drawn.number - 1);
    if (page[pc::CellOffset(r, drawn.column)] != letter ||
        page[pc::CellOffset(r, drawn.column + 1)] != ':') {
      continue;  // drawn over since
    }
    std::string text(1, letter);
    text += ": ";
    text += SanitiseName(drives.Letters().mounts[static_cast<size_t>(drawn.number)]->mountPoint);
    lines.push_back({r, text});
  }
  return lines;
}

}  // namespace terminal
