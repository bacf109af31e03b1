#include "platform/terminal/screen/character_set.h"

#include <langinfo.h>

#include <cctype>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "platform/text/utf8.h"

namespace terminal {
namespace {

// The box-drawing glyphs of the PC's characters and their line-drawing
// letters.
struct BoxGlyph {
  char32_t glyph;
  char letter;
};
constexpr BoxGlyph BoxGlyphs[] = {
    {U'\u2500', 'q'}, {U'\u2502', 'x'}, {U'\u250C', 'l'}, {U'\u2510', 'k'}, {U'\u2514', 'm'},
    {U'\u2518', 'j'}, {U'\u251C', 't'}, {U'\u2524', 'u'}, {U'\u252C', 'w'}, {U'\u2534', 'v'},
    {U'\u253C', 'n'}, {U'\u2550', 'q'}, {U'\u2551', 'x'}, {U'\u2552', 'l'}, {U'\u2553', 'l'},
    {U'\u2554', 'l'}, {U'\u2555', 'k'}, {U'\u2556', 'k'}, {U'\u2557', 'k'}, {U'\u2558', 'm'},
    {U'\u2559', 'm'}, {U'\u255A', 'm'}, {U'\u255B', 'j'}, {U'\u255C', 'j'}, {U'\u255D', 'j'},
    {U'\u255E', 't'}, {U'\u255F', 't'}, {U'\u2560', 't'}, {U'\u2561', 'u'}, {U'\u2562', 'u'},
    {U'\u2563', 'u'}, {U'\u2564', 'w'}, {U'\u2565', 'w'}, {U'\u2566', 'w'}, {U'\u2567', 'v'},
    {U'\u2568', 'v'}, {U'\u2569', 'v'}, {U'\u256A', 'n'}, {U'\u256B', 'n'}, {U'\u256C', 'n'},
};

// The locale the C library would take for the characters: the first of
// LC_ALL, LC_CTYPE and LANG that is set and not empty.
std::string_view CharactersLocale() {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return value;
  }
  return {};
}

// What the locale's name says of its character set, where it says it: the
// C and POSIX locales are ASCII; "language_TERRITORY.codeset@modifier" names
// its codeset. Loading the locale to ask would cost a run more than the
// rest of its start.
std::optional<CharacterSet> NamedCharacterSet(std::string_view locale) {
  if (locale.empty() || locale == "C" || locale == "POSIX") return CharacterSet::Ascii;
  const size_t dot = locale.find('.');
  if (dot == std::string_view::npos) return std::nullopt;
  std::string_view codeset = locale.substr(dot + 1);
  codeset = codeset.substr(0, codeset.find('@'));
  std::string plain;
  for (const char c : codeset) {
    if (c != '-' && c != '_')
      plain += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return plain == "utf8" ? CharacterSet::Utf8 : CharacterSet::Ascii;
}

}  // namespace

CharacterSet LocaleCharacterSet() {
  if (const std::optional<CharacterSet> named = NamedCharacterSet(CharactersLocale())) {
    return *named;
  }
  std::setlocale(LC_CTYPE, "");
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0 ? CharacterSet::Utf8
                                                                  : CharacterSet::Ascii;
}

char LineLetterOf(char32_t glyph) {
  for (const BoxGlyph& box : BoxGlyphs) {
    if (box.glyph == glyph) return box.letter;
  }
  return 0;
}

char AsciiOf(char32_t glyph) {
  if (glyph >= 0x20 && glyph < 0x7F) return static_cast<char>(glyph);
  switch (LineLetterOf(glyph)) {
    case 0:
      break;
    case 'q':
      return '-';
    case 'x':
      return '|';
    default:
      return '+';
  }
  if (glyph == U'\u00A0') return ' ';
  if (glyph == U'\u00D7') return 'x';
  if (glyph == U'\u2026') return '>';
  if ((glyph >= U'\u2580' && glyph <= U'\u259F') || glyph == U'\u25A0') return '#';
  return '?';
}

std::string AsciiText(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (const char32_t glyph : text::DecodeUtf8(utf8)) {
    out += glyph == U'\n' ? '\n' : AsciiOf(glyph);
  }
  return out;
}

std::string AsciiEscaped(std::string_view utf8) {
  static constexpr char Hex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(utf8.size());
  for (const char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      out += c;
      continue;
    }
    out += "\\x";
    out += Hex[byte >> 4];
    out += Hex[byte & 15];
  }
  return out;
}

}  // namespace terminal
