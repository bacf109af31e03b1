// What a code point is to someone reading a name on a terminal: most are
// glyphs of their own; a mark goes on the glyph before it, a blank shows as
// an empty cell, and an invisible one shows nothing (format characters that
// join, turn or hide text, and the line and paragraph separators). From the
// Unicode database, through tools/char_kind_table.py.
#pragma once

namespace text {

enum class CharKind { Glyph, Mark, Blank, Invisible };

// U+0020 is a blank; the other C0 and C1 controls are glyphs here: their
// callers have dealt with them.
CharKind KindOf(char32_t CodePoint);

}  // namespace text
