#include "platform/terminal/screen/normal_screen.h"

#include "platform/pc_layout.h"

#include "platform/host/page_text.h"
#include "platform/text/utf8.h"

namespace terminal {
namespace {

constexpr int ConsoleRows = 24;  // row 25 is not the program's here
constexpr uint8_t PlainAttr = 0x07;

std::string LookControls(const Look& look, Palette palette, const TerminalControls& c) {
  std::string out = c.reset;
  if (palette != Palette::Mono && c.colours) {
    out += c.colours(TerminalColour(look.fore), TerminalColour(look.back & 7));
  }
  if (look.bold) out += c.bold;
  if (look.blink) out += c.blink;
  if (look.underline) out += c.underline;
  if (look.reverse) out += c.reverse;
  return out;
}

}  // namespace

std::string NormalScreenText(const uint8_t* page, int cursorRow, int cursorColumn,
                             Palette palette, const TerminalControls& c) {
  std::string out = c.reset + c.clear;
  for (int r = 0; r < ConsoleRows; ++r) {
    const int end = host::RowEnd(page, r);
    if (end == 0) continue;
    out += c.moveTo(r, 0);
    int current = -1;
    for (int col = 0; col < end; ++col) {
      const uint8_t ch = page[pc::CellOffset(r, col)];
      const uint8_t attr = page[pc::CellOffset(r, col) + 1];
      if (attr != current) {
        out += attr == PlainAttr ? c.reset : LookControls(LookOf(ch, attr, palette), palette, c);
        current = attr;
      }
      text::AppendUtf8(out, LookOf(ch, attr, palette).glyph);
    }
    out += c.reset;
  }
  out += c.moveTo(cursorRow, cursorColumn);
  return out;
}

TerminalControls ControlsOf(const Terminfo& t) {
  TerminalControls c;
  c.clear = t.String("clear");
  c.moveTo = [cup = t.String("cup")](int row, int column) {
    return Terminfo::Format(cup, row, column);
  };
  c.reset = t.String("sgr0");
  if (t.Number("colors") >= 8) {
    c.colours = [setaf = t.String("setaf"), setab = t.String("setab")](int fore, int back) {
      return Terminfo::Format(setaf, fore) + Terminfo::Format(setab, back);
    };
  }
  c.bold = t.String("bold");
  c.blink = t.String("blink");
  c.underline = t.String("smul");
  c.reverse = t.String("rev");
  return c;
}

}  // namespace terminal
