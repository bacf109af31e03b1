#include "platform/terminal/screen/normal_screen.h"

#include "platform/host/page_text.h"
#include "platform/pc_layout.h"
#include "platform/terminal/screen/pen.h"
#include "platform/text/utf8.h"

namespace terminal {
namespace {

constexpr uint8_t PlainAttr = 0x07;

}  // namespace

std::string PageRowsText(const uint8_t* page, int first, int end, Palette palette,
                         const Capabilities* t, CharacterSet set) {
  // Colours only on a terminal that has them.
  const Palette colours = t != nullptr && t->colours >= 8 ? palette : Palette::Mono;
  std::string out;
  // The shell's pen is not known: the first change starts with a reset.
  bool penKnown = false;
  for (int r = first; r < end && r < pc::TextRows; ++r) {
    const int rowEnd = host::RowEnd(page, r);
    Pen pen;  // each line starts plain
    for (int col = 0; col < rowEnd; ++col) {
      const uint8_t ch = page[pc::CellOffset(r, col)];
      const uint8_t attr = page[pc::CellOffset(r, col) + 1];
      const Look look = LookOf(ch, attr, palette);
      if (t != nullptr) {
        // Black behind the text is the shell's own background, whatever
        // colour the user's terminal gives it; the PC's plain text is the
        // shell's own text.
        const Pen wanted =
            attr == PlainAttr ? Pen{} : PenOf(look, colours, OwnColours::BlackBackground);
        if (wanted != pen) {
          if (!penKnown) out += t->reset;
          penKnown = true;
          out += PenChange(pen, wanted, *t);
          pen = wanted;
        }
      }
      if (set == CharacterSet::Ascii) {
        out += AsciiOf(look.glyph);
      } else {
        text::AppendUtf8(out, look.glyph);
      }
    }
    if (t != nullptr) out += PenChange(pen, Pen{}, *t);
    out += '\n';
  }
  return out;
}

}  // namespace terminal
