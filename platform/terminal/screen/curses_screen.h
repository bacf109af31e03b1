// The terminal's screen through ncursesw: the alternate screen, colour pairs
// for the PC's colours, the cells the renderer puts, the size.
#pragma once

#include <termios.h>

#include <array>
#include <string>

#include "platform/terminal/screen/renderer.h"
#include "platform/terminal/screen/terminfo.h"

namespace terminal {

// The palette a terminal allows: none when NO_COLOR is set and not empty, or
// the terminal has fewer than eight colours or 64 colour pairs.
Palette ChoosePalette(const char* NoColor, int Colours, int Pairs);

// The palette of a terminal by its colours and pairs in terminfo.
Palette PaletteOf(const Capabilities& Terminal, const char* NoColor);

// What gives the terminal back to the shell (the attributes, the cursor, the
// normal screen) and what takes it again, from the terminal's entry; the
// signal handlers send them.
struct ScreenSwitch {
  std::string leave, enter;
};
ScreenSwitch ScreenSwitchOf(const Capabilities& Terminal);

class CursesScreen : public Surface {
 public:
  ~CursesScreen() override;
  // Takes over the terminal on standard input and output: the alternate
  // screen, no echo, keys as bytes (Ctrl+C among them; Ctrl+Z still
  // suspends), the cursor hidden. For a terminal that can place the cursor;
  // false when the library does not know it.
  bool Enter(Palette P, const ScreenSwitch& Switch);
  void Leave();
  bool Entered() const { return entered_; }

  void Put(int Row, int Column, const Look& L) override;
  // Sends what changed.
  void Update();
  // After SIGWINCH or a resume: takes the new size and clears, so that the
  // next frame is drawn whole.
  void Refit();
  int Rows() const;
  int Columns() const;

 private:
  short PairOf(const Look& L) const;
  // Cells put side by side in a row go to the library in one call.
  void PutRun();
  bool entered_ = false;
  Palette palette_ = Palette::Mono;
  bool defaultColours_ = false;
  // Pair numbers run to 8 x 16 (the default colours take pair 0 from them).
  std::array<bool, 8 * 16 + 1> pairsMade_{};
  int runRow_ = 0, runColumn_ = 0;
  void* screen_ = nullptr;
  bool haveModes_ = false;
  termios shellModes_{};
};

}  // namespace terminal
