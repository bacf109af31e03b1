// Code page 437, the character set of the PC's text page, as Unicode.
#pragma once

#include <cstdint>
#include <string>

namespace text {

// The glyph a PC shows for the byte: the graphic characters for 01h to 1Fh
// and 7Fh, box drawing, Greek and mathematical signs above 7Fh. 00h shows as
// a blank, FFh as a no-break space.
char32_t Cp437ToUnicode(uint8_t Byte);

// The byte that shows CodePoint, or -1 when code page 437 has none. Blanks
// map to 20h.
int UnicodeToCp437(char32_t CodePoint);

}  // namespace text
