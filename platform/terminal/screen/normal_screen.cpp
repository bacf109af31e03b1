#include "platform/terminal/screen/normal_screen.h"

#include "platform/host/page_text.h"
#include "platform/pc_layout.h"
#include "platform/text/utf8.h"

namespace terminal {
namespace {

constexpr uint8_t PlainAttr = 0x07;

std::string LookControls(const Look& look, Palette palette, const TerminalControls& c) {
  std::string out = c.reset;
  // Black behind the text is the shell's own background, whatever colour
  // the user's terminal gives it.
  if (palette != Palette::Mono && c.colours) {
    out +=
        c.colours(TerminalColour(look.fore), look.back == 0 ? -1 : TerminalColour(look.back & 7));
  }
  if (look.bold) out += c.bold;
  if (look.blink) out += c.blink;
  if (look.underline) out += c.underline;
  if (look.reverse) out += c.reverse;
  return out;
}

}  // namespace

std::string PageRowsText(const uint8_t* page, int first, int end, Palette palette,
                         const TerminalControls* c, CharacterSet set) {
  std::string out;
  for (int r = first; r < end && r < pc::TextRows; ++r) {
    const int rowEnd = host::RowEnd(page, r);
    int current = PlainAttr;
    for (int col = 0; col < rowEnd; ++col) {
      const uint8_t ch = page[pc::CellOffset(r, col)];
      const uint8_t attr = page[pc::CellOffset(r, col) + 1];
      const Look look = LookOf(ch, attr, palette);
      if (c != nullptr && attr != current) {
        out += attr == PlainAttr ? c->reset : LookControls(look, palette, *c);
        current = attr;
      }
      if (set == CharacterSet::Ascii) {
        out += AsciiOf(look.glyph);
      } else {
        text::AppendUtf8(out, look.glyph);
      }
    }
    if (c != nullptr && current != PlainAttr) out += c->reset;
    out += '\n';
  }
  return out;
}

TerminalControls ControlsOf(const Capabilities& t) {
  TerminalControls c;
  c.reset = t.reset;
  if (t.colours >= 8) {
    c.colours = [setaf = t.foreground, setab = t.background](int fore, int back) {
      return Terminfo::Format(setaf, fore) + (back < 0 ? "" : Terminfo::Format(setab, back));
    };
  }
  c.bold = t.bold;
  c.blink = t.blink;
  c.underline = t.underline;
  c.reverse = t.reverse;
  return c;
}

}  // namespace terminal
