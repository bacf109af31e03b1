#include "platform/terminal/screen/terminal_screen.h"

#include <langinfo.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <bitset>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <utility>

#include "platform/terminal/process/run.h"
#include "platform/terminal/process/terminal_control.h"
#include "platform/text/cp437.h"
#include "platform/text/utf8.h"

namespace terminal {
namespace {

int ForeCount(Palette p) { return p == Palette::Colour16 ? 16 : 8; }

// See GlyphColumns. Only the character set matters, so nothing else is
// loaded, and a plain-text run loads nothing.
void UseUtf8Characters() {
  std::setlocale(LC_CTYPE, "");
  const char* codeset = nl_langinfo(CODESET);
  if (codeset == nullptr || std::strcmp(codeset, "UTF-8") != 0) {
    std::setlocale(LC_CTYPE, "C.UTF-8");
  }
}

int Positive(const char* text) {
  if (text == nullptr) return 0;
  const long n = std::strtol(text, nullptr, 10);
  return n > 0 && n < 100000 ? static_cast<int>(n) : 0;
}

// The page's glyphs above ASCII, by code point: all are below U+2600.
constexpr char32_t PageGlyphsBelow = 0x2600;
std::bitset<PageGlyphsBelow> PageGlyphs() {
  std::bitset<PageGlyphsBelow> glyphs;
  for (int byte = 0; byte < 256; ++byte) {
    const char32_t glyph = text::Cp437ToUnicode(static_cast<uint8_t>(byte));
    if (glyph >= 0x80 && glyph < PageGlyphsBelow) glyphs.set(glyph);
  }
  return glyphs;
}

}  // namespace

int GlyphColumns(char32_t glyph) {
  if (glyph >= 0x20 && glyph < 0x7F) return 1;
  static const std::bitset<PageGlyphsBelow> pageGlyphs = PageGlyphs();
  if (glyph >= 0x80 && glyph < PageGlyphsBelow && pageGlyphs.test(glyph)) return 1;
  static const bool loaded = (UseUtf8Characters(), true);
  (void)loaded;
  return wcwidth(static_cast<wchar_t>(glyph));
}

Palette ChoosePalette(const char* noColor, int colours, int pairs) {
  if (noColor != nullptr && noColor[0] != '\0') return Palette::Mono;
  if (colours >= 16 && pairs >= 128) return Palette::Colour16;
  if (colours >= 8 && pairs >= 64) return Palette::Colour8;
  return Palette::Mono;
}

Palette PaletteOf(const Capabilities& terminal, const char* noColor) {
  // Colours the program cannot set are no colours.
  if (!terminal.loaded || terminal.foreground.empty() || terminal.background.empty()) {
    return Palette::Mono;
  }
  return ChoosePalette(noColor, terminal.colours, terminal.pairs);
}

ScreenSwitch ScreenSwitchOf(const Capabilities& terminal) {
  return {terminal.reset + terminal.showCursor + terminal.leaveScreen,
          terminal.enterScreen + terminal.hideCursor};
}

ScreenSize SizeOf(int fd, const Capabilities& terminal) {
  winsize w{};
  if (ioctl(fd, TIOCGWINSZ, &w) == 0 && w.ws_row > 0 && w.ws_col > 0) return {w.ws_row, w.ws_col};
  ScreenSize size{Positive(std::getenv("LINES")), Positive(std::getenv("COLUMNS"))};
  if (size.rows == 0) size.rows = terminal.entryRows > 0 ? terminal.entryRows : 24;
  if (size.columns == 0) size.columns = terminal.entryColumns > 0 ? terminal.entryColumns : 80;
  return size;
}

TerminalScreen::TerminalScreen(Capabilities terminal, ScreenSender send, int in, int out,
                               CharacterSet set)
    : terminal_(std::move(terminal)),
      switch_(ScreenSwitchOf(terminal_)),
      send_(send != nullptr ? send : WriteOutput),
      in_(in),
      out_(out),
      set_(set) {
  if (set_ != CharacterSet::Ascii || terminal_.enterLineDrawing.empty() ||
      terminal_.leaveLineDrawing.empty()) {
    return;
  }
  const std::string& pairs = terminal_.lineDrawing;
  for (size_t i = 0; i + 1 < pairs.size(); i += 2) {
    const auto letter = static_cast<unsigned char>(pairs[i]);
    if (letter < lineCharacters_.size()) lineCharacters_[letter] = pairs[i + 1];
  }
  // A terminal that shifts to its line drawing is told first which set that is.
  switch_.enter = terminal_.enterScreen + terminal_.enableLineDrawing + terminal_.hideCursor;
}

TerminalScreen::~TerminalScreen() { Leave(); }

bool TerminalScreen::Enter(Palette palette) {
  if (entered_) return true;
  if (!terminal_.CanPlaceCursor()) return false;
  // Nothing is drawn or changed from the background; and the shell's modes
  // are those it has in the foreground.
  WaitForTheForeground(out_);
  haveModes_ = tcgetattr(in_, &shellModes_) == 0;
  if (haveModes_) {
    programModes_ = ProgramModes(shellModes_);
    SetModes(in_, programModes_);
  }
  palette_ = palette;
  if (terminal_.colours < 8 || terminal_.foreground.empty() || terminal_.background.empty()) {
    palette_ = Palette::Mono;
  }
  // Light grey on black, the PC's plain text, is drawn in the terminal's
  // own colours where the PC's colours use up the terminal's pairs (the
  // Linux console's 64, whose own colours are light grey on black) or where
  // its own colours cannot be asked for again (a reset gives them back);
  // elsewhere every colour is set, light grey on black too.
  const bool everyColour = palette_ != Palette::Mono && terminal_.pairs > 8 * ForeCount(palette_) &&
                           terminal_.defaultColoursKnown;
  ownColours_ = everyColour ? OwnColours::None : OwnColours::LightGreyOnBlack;
  entered_ = true;
  shown_ = false;
  Refit();
  // Until the first frame takes the alternate screen, only the modes are
  // the signal handlers' to put back.
  HandOverToSignals(false);
  return true;
}

void TerminalScreen::HandOverToSignals(bool withScreen) const {
  RestoreState state;
  state.active = withScreen || haveModes_;
  state.outFd = out_;
  if (withScreen) state.leave = switch_.leave;
  state.inFd = in_;
  state.haveModes = haveModes_;
  state.shellModes = shellModes_;
  SetRestoreState(state);
}

void TerminalScreen::Leave() {
  if (!entered_) return;
  pending_.clear();
  if (shown_) {
    // Without a screen of its own to leave, the shell goes on below the page.
    const std::string below = terminal_.leaveScreen.empty()
                                  ? Terminfo::Format(terminal_.placeCursor, size_.rows - 1, 0)
                                  : std::string();
    send_(below + switch_.leave);
  }
  if (haveModes_) SetModes(in_, shellModes_);
  SetRestoreState(RestoreState{});
  entered_ = false;
  shown_ = false;
}

void TerminalScreen::SetPen(const Pen& p) {
  if (p == pen_) return;
  // Not every terminal's reset leaves its line drawing.
  LeaveLineDrawing();
  pending_ += PenChange(pen_, p, terminal_);
  pen_ = p;
}

void TerminalScreen::Put(int row, int column, const Look& look) {
  if (!entered_ || row < 0 || column < 0 || row >= size_.rows || column >= size_.columns) return;
  const int width = set_ == CharacterSet::Utf8 && GlyphColumns(look.glyph) == 2 ? 2 : 1;
  // On a terminal that wraps as soon as its last column is written, the
  // screen's last cell would scroll it: that cell stays as it is.
  if (terminal_.autoMargins && !terminal_.wrapsLate && row == size_.rows - 1 &&
      column + width >= size_.columns) {
    return;
  }
  if (row != cursorRow_ || column != cursorColumn_) {
    pending_ += Terminfo::Format(terminal_.placeCursor, row, column);
  }
  SetPen(PenOf(look, palette_, ownColours_));
  if (set_ == CharacterSet::Ascii) {
    PutAscii(look.glyph);
  } else {
    text::AppendUtf8(pending_, look.glyph);
    for (const char32_t mark : look.marks) {
      if (mark != 0) text::AppendUtf8(pending_, mark);
    }
  }
  cursorRow_ = row;
  cursorColumn_ = column + width;
  // At the right margin the cursor waits to wrap, or has: placed again.
  if (cursorColumn_ >= size_.columns) cursorRow_ = cursorColumn_ = -1;
}

void TerminalScreen::PutAscii(char32_t glyph) {
  const auto letter = static_cast<unsigned char>(LineLetterOf(glyph));
  const char drawn = lineCharacters_[letter];
  if (letter != 0 && drawn != 0) {
    if (!lineDrawing_) pending_ += terminal_.enterLineDrawing;
    lineDrawing_ = true;
    pending_ += drawn;
    return;
  }
  LeaveLineDrawing();
  pending_ += AsciiOf(glyph);
}

void TerminalScreen::LeaveLineDrawing() {
  if (!lineDrawing_) return;
  pending_ += terminal_.leaveLineDrawing;
  lineDrawing_ = false;
}

void TerminalScreen::Update() {
  if (!entered_) return;
  // Between frames the terminal is in its usual set, as the signal
  // handlers leave it.
  LeaveLineDrawing();
  std::string head;
  if (!shown_) {
    shown_ = true;
    head += switch_.enter;
    HandOverToSignals(true);
  }
  if (clearNext_) {
    // Cleared in the terminal's own colours; the cells put since assumed
    // the pen plain and the cursor anywhere.
    clearNext_ = false;
    head += terminal_.reset + terminal_.defaultColours + terminal_.clear;
  }
  if (head.empty() && pending_.empty()) return;
  send_(head + pending_);
  pending_.clear();
}

void TerminalScreen::Resume() {
  if (!entered_) return;
  WaitForTheForeground(out_);
  // The shell, or a program run while this one was stopped, may have set
  // modes of its own.
  if (haveModes_) SetModes(in_, programModes_);
  if (shown_) send_(switch_.enter);
  Refit();
}

void TerminalScreen::Refit() {
  if (!entered_) return;
  size_ = SizeOf(out_, terminal_);
  clearNext_ = true;
  pending_.clear();
  lineDrawing_ = false;
  pen_ = Pen{};
  cursorRow_ = cursorColumn_ = -1;
}

}  // namespace terminal
