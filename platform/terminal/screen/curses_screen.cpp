#include "platform/terminal/screen/curses_screen.h"

#include <curses.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/terminal/process/run_failure.h"
#include "platform/terminal/process/terminal_restore.h"
#include "platform/terminal/process/tty_modes.h"
#include "platform/terminal/screen/terminfo.h"

namespace terminal {
namespace {

// The cells put and not yet given to the library: the library has one
// screen, and so has the program.
std::vector<cchar_t> run;

int ForeCount(Palette p) { return p == Palette::Colour16 ? 16 : 8; }

// The page's glyphs are Unicode: a locale whose characters cannot be them is
// replaced by one whose can. Only the character set matters, and only to the
// screen, so nothing else is loaded and a plain-text run loads nothing.
void UseUtf8Characters() {
  std::setlocale(LC_CTYPE, "");
  const char* codeset = nl_langinfo(CODESET);
  if (codeset == nullptr || std::strcmp(codeset, "UTF-8") != 0) {
    std::setlocale(LC_CTYPE, "C.UTF-8");
  }
}

}  // namespace

Palette ChoosePalette(const char* noColor, int colours, int pairs) {
  if (noColor != nullptr && noColor[0] != '\0') return Palette::Mono;
  if (colours >= 16 && pairs >= 128) return Palette::Colour16;
  if (colours >= 8 && pairs >= 64) return Palette::Colour8;
  return Palette::Mono;
}

Palette PaletteOf(const Capabilities& terminal, const char* noColor) {
  if (!terminal.loaded) return Palette::Mono;
  return ChoosePalette(noColor, terminal.colours, terminal.pairs);
}

ScreenSwitch ScreenSwitchOf(const Capabilities& terminal) {
  return {terminal.reset + terminal.showCursor + terminal.leaveScreen,
          terminal.enterScreen + terminal.hideCursor};
}

CursesScreen::~CursesScreen() { Leave(); }

bool CursesScreen::Enter(Palette palette, const ScreenSwitch& screenSwitch) {
  if (entered_) return true;
  termios shell{};
  const bool haveModes = tcgetattr(STDIN_FILENO, &shell) == 0;
  UseUtf8Characters();
  EnsureRoomForTheTerminalLibrary();
  SCREEN* screen = newterm(nullptr, stdout, stdin);
  if (screen == nullptr) return false;
  screen_ = screen;
  entered_ = true;
  palette_ = palette;
  noecho();
  nonl();
  cbreak();
  intrflush(stdscr, FALSE);
  keypad(stdscr, FALSE);
  typeahead(-1);
  leaveok(stdscr, TRUE);
  scrollok(stdscr, FALSE);
  curs_set(0);

  const termios program = ProgramModes(shell);
  if (haveModes) {
    tcsetattr(STDIN_FILENO, TCSADRAIN, &program);
    def_prog_mode();
  }

  // Pairs are made as cells first need them: a frame uses a few of the
  // 128, and each one made costs the library a search of its table.
  pairsMade_.fill(false);
  if (palette_ != Palette::Mono && has_colors()) {
    start_color();
    const int needed = 8 * ForeCount(palette_);
    defaultColours_ = COLOR_PAIRS > needed && use_default_colors() == OK;
  } else {
    palette_ = Palette::Mono;
  }
  // Until the screen has once been left and come back to, the library sends
  // its output at every cursor move: some fifty writes for a page, each one
  // waking the terminal. Leaving at once, before anything is drawn, lets the
  // first frame's refresh come back, clear the screen and draw in one piece.
  endwin();

  RestoreState state;
  state.active = true;
  state.outFd = STDOUT_FILENO;
  state.leave = screenSwitch.leave;
  state.enter = screenSwitch.enter;
  state.inFd = STDIN_FILENO;
  state.haveModes = haveModes;
  state.shellModes = shell;
  shellModes_ = shell;
  haveModes_ = haveModes;
  state.programModes = program;
  SetRestoreState(state);
  return true;
}

void CursesScreen::Leave() {
  run.clear();
  if (!entered_) return;
  curs_set(1);
  endwin();
  if (haveModes_) tcsetattr(STDIN_FILENO, TCSADRAIN, &shellModes_);
  SetRestoreState(RestoreState{});
  delscreen(static_cast<SCREEN*>(screen_));
  screen_ = nullptr;
  entered_ = false;
}

short CursesScreen::PairOf(const Look& look) const {
  if (palette_ == Palette::Mono || look.plain) return 0;
  const int fores = ForeCount(palette_);
  const int fore = look.fore & (fores - 1);
  if (defaultColours_) return static_cast<short>(1 + look.back * fores + fore);
  // Pair 0 is light grey on black here, the PC's 07h.
  return static_cast<short>(look.back * fores + (fore ^ 7));
}

void CursesScreen::Put(int row, int column, const Look& look) {
  if (!entered_ || row >= LINES || column >= COLS) return;
  attr_t attrs = A_NORMAL;
  if (look.bold) attrs |= A_BOLD;
  if (look.blink) attrs |= A_BLINK;
  if (look.underline) attrs |= A_UNDERLINE;
  if (look.reverse) attrs |= A_REVERSE;
  wchar_t text[4] = {static_cast<wchar_t>(look.glyph), L'\0', L'\0', L'\0'};
  int length = 1;
  for (char32_t mark : look.marks) {
    if (mark != 0) text[length++] = static_cast<wchar_t>(mark);
  }
  const short pair = PairOf(look);
  if (pair != 0 && !pairsMade_[static_cast<size_t>(pair)]) {
    const uint8_t fore = static_cast<uint8_t>(look.fore & (ForeCount(palette_) - 1));
    init_pair(pair, static_cast<short>(TerminalColour(fore)),
              static_cast<short>(TerminalColour(look.back & 7)));
    pairsMade_[static_cast<size_t>(pair)] = true;
  }
  cchar_t cell;
  setcchar(&cell, text, attrs, pair, nullptr);
  // Cells side by side go to the library in one call, written as they stand
  // (the renderer has placed every cell); a double-width glyph ends a run,
  // as the next cell put is not beside it.
  if (row != runRow_ || column != runColumn_ + static_cast<int>(run.size())) {
    PutRun();
    runRow_ = row;
    runColumn_ = column;
  }
  run.push_back(cell);
}

void CursesScreen::PutRun() {
  if (!run.empty()) {
    mvwadd_wchnstr(stdscr, runRow_, runColumn_, run.data(), static_cast<int>(run.size()));
  }
  run.clear();
}

void CursesScreen::Update() {
  if (!entered_) return;
  PutRun();
  refresh();
}

void CursesScreen::Refit() {
  if (!entered_) return;
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    resizeterm(size.ws_row, size.ws_col);
  }
  clearok(curscr, TRUE);
  clear();
}

int CursesScreen::Rows() const { return entered_ ? LINES : 0; }
int CursesScreen::Columns() const { return entered_ ? COLS : 0; }

}  // namespace terminal
