// The terminal's screen, written with the strings of its terminfo entry: the
// alternate screen, the PC's colours as the terminal's, the cells the
// renderer puts, each frame's changes sent in one write.
#pragma once

#include <termios.h>

#include <array>
#include <string>
#include <string_view>

#include "platform/terminal/screen/character_set.h"
#include "platform/terminal/screen/pen.h"
#include "platform/terminal/screen/renderer.h"
#include "platform/terminal/screen/terminfo.h"

namespace terminal {

// The columns Glyph takes on a terminal sent UTF-8, as the C library says
// under a UTF-8 locale (wcwidth). A locale whose characters cannot be the
// frame's glyphs is replaced by one whose can, so that the widths are those
// of the characters sent. ASCII and the glyphs of the PC's page (code page
// 437), all one column, need no locale; only the first other glyph (one of
// a name's) loads it, and only its character set.
int GlyphColumns(char32_t Glyph);

// The palette a terminal allows: none when NO_COLOR is set and not empty, or
// the terminal has fewer than eight colours or 64 colour pairs.
Palette ChoosePalette(const char* NoColor, int Colours, int Pairs);

// The palette of a terminal by its colours and pairs in terminfo, none
// without the strings that set them.
Palette PaletteOf(const Capabilities& Terminal, const char* NoColor);

// What gives the terminal back to the shell (the attributes, the cursor, the
// normal screen) and what takes it again, from the terminal's entry; the
// signal handlers send them.
struct ScreenSwitch {
  std::string leave, enter;
};
ScreenSwitch ScreenSwitchOf(const Capabilities& Terminal);

// The size of the terminal on Fd, as the system has it; where it says
// nothing, LINES and COLUMNS, then the entry's, then 24 x 80.
struct ScreenSize {
  int rows = 0, columns = 0;
};
ScreenSize SizeOf(int Fd, const Capabilities& Terminal);

// Where the screen's bytes go: standard output (process/run.h) but in
// tests.
using ScreenSender = void (*)(std::string_view Bytes);

class TerminalScreen : public Surface {
 public:
  // Sends with Send; the keys' modes are set on In, and the size is that of
  // the terminal on Out (standard input and output but in tests). In ASCII
  // (Set), lines and corners are drawn with the terminal's line drawing where
  // it has them, single for double, and every other glyph as AsciiOf.
  explicit TerminalScreen(Capabilities Terminal, ScreenSender Send = nullptr, int In = 0,
                          int Out = 1, CharacterSet Set = CharacterSet::Utf8);
  ~TerminalScreen() override;
  TerminalScreen(const TerminalScreen&) = delete;
  TerminalScreen& operator=(const TerminalScreen&) = delete;

  // Takes over the terminal, once the program is in the foreground: keys
  // as bytes, unechoed (Ctrl+C among them; Ctrl+Z still suspends); the
  // alternate screen, cleared, with the cursor hidden, comes with the first
  // frame. False for an entry that cannot place the cursor.
  bool Enter(Palette P);
  // The normal screen back, and the shell's modes.
  void Leave();
  bool Entered() const { return entered_; }

  void Put(int Row, int Column, const Look& L) override;
  // Sends what was put since the last one.
  void Update();
  // After SIGWINCH: takes the new size and clears, so that the next frame is
  // drawn whole.
  void Refit();
  // After a stop, once in the foreground: the program's modes and screen
  // again, then as Refit.
  void Resume();
  int Rows() const { return entered_ ? size_.rows : 0; }
  int Columns() const { return entered_ ? size_.columns : 0; }

 private:
  // What the signal handlers put back: the shell's modes, and WithScreen
  // the normal screen too.
  void HandOverToSignals(bool WithScreen) const;
  void SetPen(const Pen& P);
  // The glyph in ASCII, or in the terminal's line drawing.
  void PutAscii(char32_t Glyph);
  void LeaveLineDrawing();

  Capabilities terminal_;
  ScreenSwitch switch_;  // the entry's, as the signal handlers send it
  ScreenSender send_;
  int in_, out_;
  CharacterSet set_;
  // The terminal's character for each line-drawing letter; 0 where it has
  // none.
  std::array<char, 128> lineCharacters_{};
  bool lineDrawing_ = false;  // sent: in the line-drawing set
  bool entered_ = false;
  bool shown_ = false;  // the alternate screen was taken
  termios programModes_{};
  bool clearNext_ = false;  // the next frame starts with a cleared screen
  Palette palette_ = Palette::Mono;
  OwnColours ownColours_ = OwnColours::LightGreyOnBlack;
  ScreenSize size_;
  std::string pending_;  // put and not yet sent
  Pen pen_;
  int cursorRow_ = -1, cursorColumn_ = -1;  // -1: not known
  bool haveModes_ = false;
  termios shellModes_{};
};

}  // namespace terminal
