#include "platform/terminal/normal_screen.h"

#include <curses.h>
#include <term.h>

#include "platform/terminal/cp437.h"

namespace terminal {
namespace {

constexpr int ConsoleRows = 24;  // row 25 is not the program's here
constexpr uint8_t PlainAttr = 0x07;
constexpr int TerminalColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

std::string Cap(const char* name) {
  const char* s = tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<char*>(-1)) return {};
  return s;
}

std::string MoveTo(int row, int column) {
  const char* cup = tigetstr("cup");
  if (cup == nullptr || cup == reinterpret_cast<char*>(-1)) return "\r\n";
  const char* s = tiparm(cup, row, column);
  return s != nullptr ? s : "";
}

std::string Colours(int fore, int back) {
  std::string out;
  const char* setaf = tigetstr("setaf");
  const char* setab = tigetstr("setab");
  if (setaf != nullptr && setaf != reinterpret_cast<char*>(-1)) {
    if (const char* s = tiparm(setaf, fore)) out += s;
  }
  if (setab != nullptr && setab != reinterpret_cast<char*>(-1)) {
    if (const char* s = tiparm(setab, back)) out += s;
  }
  return out;
}

std::string LookControls(const Look& look, Palette palette, const TerminalControls& c) {
  std::string out = c.reset;
  if (palette != Palette::Mono && c.colours != nullptr) {
    const int fore = TerminalColour[look.fore & 7] + (look.fore & 8);
    out += c.colours(fore, TerminalColour[look.back & 7]);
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
    int end = PageColumns;
    while (end > 0) {
      const uint8_t ch = page[(r * PageColumns + end - 1) * 2];
      if (ch != 0x20 && ch != 0x00) break;
      --end;
    }
    if (end == 0) continue;
    out += c.moveTo(r, 0);
    int current = -1;
    for (int col = 0; col < end; ++col) {
      const uint8_t ch = page[(r * PageColumns + col) * 2];
      const uint8_t attr = page[(r * PageColumns + col) * 2 + 1];
      if (attr != current) {
        out += attr == PlainAttr ? c.reset : LookControls(LookOf(ch, attr, palette), palette, c);
        current = attr;
      }
      AppendUtf8(out, LookOf(ch, attr, palette).glyph);
    }
    out += c.reset;
  }
  out += c.moveTo(cursorRow, cursorColumn);
  return out;
}

bool ReadTerminalControls(int fd, TerminalControls& c) {
  int error = 0;
  if (setupterm(nullptr, fd, &error) != OK) return false;
  if (Cap("cup").empty()) return false;  // the rows could not be placed: plain text
  c.clear = Cap("clear");
  c.moveTo = MoveTo;
  c.reset = Cap("sgr0");
  c.colours = Colours;
  const int colours = tigetnum("colors");
  if (colours < 8) c.colours = nullptr;
  c.bold = Cap("bold");
  c.blink = Cap("blink");
  c.underline = Cap("smul");
  c.reverse = Cap("rev");
  return true;
}

}  // namespace terminal
