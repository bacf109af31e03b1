#include "platform/terminal/screen/cell_look.h"

#include "platform/text/cp437.h"

namespace terminal {

Look LookOf(uint8_t chr, uint8_t attr, Palette palette) {
  Look look;
  look.glyph = text::Cp437ToUnicode(chr);
  look.blink = (attr & 0x80) != 0;
  const uint8_t fore = attr & 0x0F;
  const uint8_t back = (attr >> 4) & 0x07;
  switch (palette) {
    case Palette::Colour16:
      look.fore = fore;
      look.back = back;
      break;
    case Palette::Colour8:
      look.fore = fore & 7;
      look.back = back;
      look.bold = (fore & 8) != 0;
      // A bright colour is its base colour drawn bold, and where that is the
      // background's (dark grey on black, light blue on blue) it would not
      // be seen: light grey stands for it, black on light grey. Dark grey
      // stays dim. A dim colour on itself is hidden on the PC too.
      if (look.bold && look.fore == back) {
        look.fore = back == 7 ? 0 : 7;
        look.bold = fore != 8;
      }
      break;
    case Palette::Mono: {
      // How a monochrome adapter reads the attribute: black on black is
      // invisible, black on white reverse, blue on black underlined; the
      // intensity bit brightens.
      look.fore = 7;
      look.back = 0;
      const uint8_t colours = attr & 0x77;
      look.bold = (attr & 0x08) != 0;
      if (colours == 0x00) {
        look.glyph = U' ';
        look.bold = false;
      } else if (colours == 0x70) {
        look.reverse = true;
      } else if (colours == 0x01) {
        look.underline = true;
      }
      break;
    }
  }
  return look;
}

}  // namespace terminal
