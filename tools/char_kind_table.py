#!/usr/bin/env python3
"""Writes platform/text/char_kind_table.inc, the ranges of code points that
are not plain glyphs to someone reading a name, from the Unicode database of
the Python that runs it:

  marks      Mn, Me, and the Hangul medial and final jamo (a terminal gives
             them no width of their own: they go on the glyph before them)
  invisible  Cf, Zl, Zp (they show nothing, or join, turn or break text)
  blanks     Zs, and the fillers that show as blank (Hangul, braille)

Run it again when the Unicode version moves on: tools/char_kind_table.py
"""
import os
import unicodedata

FILLERS = {0x115F, 0x3164, 0xFFA0, 0x2800}
HANGUL_JAMO = [(0x1160, 0x11FF), (0xD7B0, 0xD7C6), (0xD7CB, 0xD7FB)]


def kind_of(c):
    if any(first <= c <= last for first, last in HANGUL_JAMO):
        return "Mark"
    if c in FILLERS:
        return "Blank"
    category = unicodedata.category(chr(c))
    if category in ("Mn", "Me"):
        return "Mark"
    if category in ("Cf", "Zl", "Zp"):
        return "Invisible"
    if category == "Zs":
        return "Blank"
    return None


ranges = []
for c in range(0x20, 0x110000):
    kind = kind_of(c)
    if kind is None:
        continue
    if ranges and ranges[-1][1] == c - 1 and ranges[-1][2] == kind:
        ranges[-1][1] = c
    else:
        ranges.append([c, c, kind])

out = os.path.join(os.path.dirname(__file__), "..", "platform", "text", "char_kind_table.inc")
with open(out, "w") as f:
    f.write("// Written by tools/char_kind_table.py from Unicode %s: do not edit.\n"
            % unicodedata.unidata_version)
    for first, last, kind in ranges:
        f.write("{0x%04X, 0x%04X, CharKind::%s},\n" % (first, last, kind))
print(len(ranges), "ranges")
