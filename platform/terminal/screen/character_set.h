// The characters the terminal is sent: UTF-8 where the user's locale has
// UTF-8 characters, ASCII and the terminal's own line drawing anywhere else
// (LANG=C, a Latin-1 console), so that nothing turns into other characters
// there.
#pragma once

#include <string>
#include <string_view>

namespace terminal {

enum class CharacterSet { Utf8, Ascii };

// The character set of the user's locale (LC_ALL, LC_CTYPE, LANG), which it
// takes for the program's own: UTF-8, or any other as ASCII. A locale whose
// name gives its character set ("C.UTF-8", "de_DE.ISO-8859-1", "C") is
// taken at its word; one whose name does not is asked of the C library,
// and is ASCII when it is not installed, as the C library then has it.
CharacterSet LocaleCharacterSet();

// The line-drawing letter (the VT100's, as terminfo's acsc names them) of a
// box-drawing glyph, double lines as single ones: 'l' for a top left
// corner, 'q' for a line across, 'x' for one down, 'n' for a cross, ...; 0
// for any other glyph.
char LineLetterOf(char32_t Glyph);

// A glyph as ASCII: ASCII as it is, a no-break space as a space, lines and
// corners as '-', '|' and '+', blocks and shades as '#', "…" as '>', '×' as
// 'x', anything else as '?'.
char AsciiOf(char32_t Glyph);

// UTF-8 text with each glyph as AsciiOf.
std::string AsciiText(std::string_view Utf8);

// UTF-8 text (a name, made safe to show) with each byte that is not ASCII
// as "\xNN", as names are escaped where they cannot be shown.
std::string AsciiEscaped(std::string_view Utf8);

}  // namespace terminal
