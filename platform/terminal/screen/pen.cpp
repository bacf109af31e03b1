/*
 * Turns a cell's look into a pen, and a pair of pens into the strings that take the terminal from
 * one to the other. Nothing here remembers what was sent, so the caller keeps the current pen and
 * passes it as the starting point of each change.
 */
#include "platform/terminal/screen/pen.h"

namespace terminal {

Pen PenOf(const Look& look, Palette palette, OwnColours own) {
  Pen p;
  p.bold = look.bold;
  p.blink = look.blink;
  p.underline = look.underline;
  p.reverse = look.reverse;
  if (palette == Palette::Mono || look.plain) return p;
  // Only the 16-colour palette keeps the intensity bit: 12 stays 12 there and becomes 4 with eight
  // colours. Backgrounds are cut to 0 to 7 in both.
  const uint8_t fore = static_cast<uint8_t>(look.fore & (palette == Palette::Colour16 ? 15 : 7));
  const uint8_t back = static_cast<uint8_t>(look.back & 7);
  if (own == OwnColours::LightGreyOnBlack && fore == 7 && back == 0) return p;
  p.fore = TerminalColour(fore);
  p.back = own == OwnColours::BlackBackground && back == 0 ? -1 : TerminalColour(back);
  return p;
}

std::string PenChange(const Pen& from, const Pen& to, const Capabilities& t) {
  if (from == to) return {};
  const bool attributeOff = (from.bold && !to.bold) || (from.blink && !to.blink) ||
                            (from.underline && !to.underline) || (from.reverse && !to.reverse);
  const bool colourOff = (from.fore >= 0 && to.fore < 0) || (from.back >= 0 && to.back < 0);
  std::string out;
  Pen now = from;
  if (attributeOff || colourOff) {
    out += t.reset;
    if (from.fore >= 0 || from.back >= 0) out += t.defaultColours;
    // The reset took everything off, so what stays the same is sent again: from bold on colour 4
    // to colour 4 alone gives the reset, the default colours, then colour 4.
    now = Pen{};
  }
  if (to.bold && !now.bold) out += t.bold;
  if (to.blink && !now.blink) out += t.blink;
  if (to.underline && !now.underline) out += t.underline;
  if (to.reverse && !now.reverse) out += t.reverse;
  if (to.fore >= 0 && to.fore != now.fore) out += Terminfo::Format(t.foreground, to.fore);
  if (to.back >= 0 && to.back != now.back) out += Terminfo::Format(t.background, to.back);
  return out;
}

}  // namespace terminal
