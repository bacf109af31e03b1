#include "platform/terminal/curses_screen.h"

#include <curses.h>
#include <sys/ioctl.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "platform/terminal/terminal_restore.h"

namespace terminal {
namespace {

// PC colour numbers to the terminal's: the PC counts blue, green, cyan, red;
// the terminal red, green, yellow, blue.
constexpr short CursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN, COLOR_CYAN,
                                   COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

int ForeCount(Palette p) { return p == Palette::Colour16 ? 16 : 8; }

std::string Capability(const char* name) {
  const char* s = tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<char*>(-1)) return {};
  return s;
}

}  // namespace

Palette ChoosePalette(const char* noColor, int colours, int pairs) {
  if (noColor != nullptr && noColor[0] != '\0') return Palette::Mono;
  if (colours >= 16 && pairs >= 128) return Palette::Colour16;
  if (colours >= 8 && pairs >= 64) return Palette::Colour8;
  return Palette::Mono;
}

Palette PaletteOfTerminal(int fd, const char* noColor) {
  int error = 0;
  TERMINAL* previous = cur_term;
  if (setupterm(nullptr, fd, &error) != OK) return Palette::Mono;
  const Palette p = ChoosePalette(noColor, tigetnum("colors"), tigetnum("pairs"));
  del_curterm(cur_term);
  set_curterm(previous);
  return p;
}

CursesScreen::~CursesScreen() { Leave(); }

bool CursesScreen::Enter(Palette palette) {
  if (entered_) return true;
  // A terminal that cannot place the cursor (TERM=dumb, an editor's shell
  // buffer) would show a screenful of noise: it gets plain text instead.
  {
    int error = 0;
    TERMINAL* previous = cur_term;
    if (setupterm(nullptr, STDOUT_FILENO, &error) != OK) return false;
    const bool addressable = !Capability("cup").empty();
    del_curterm(cur_term);
    set_curterm(previous);
    if (!addressable) return false;
  }
  termios shell{};
  const bool haveModes = tcgetattr(STDIN_FILENO, &shell) == 0;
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

  termios program = shell;
  if (haveModes) {
    // Every key reaches the program as bytes, Ctrl+C and Ctrl+\ too (keys on
    // the PC); Ctrl+Z still suspends.
    program.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | IEXTEN));
    program.c_lflag |= ISIG;
    program.c_iflag &= static_cast<tcflag_t>(~(IXON | ICRNL | INLCR | IGNCR | ISTRIP));
    program.c_cc[VINTR] = _POSIX_VDISABLE;
    program.c_cc[VQUIT] = _POSIX_VDISABLE;
    program.c_cc[VMIN] = 1;
    program.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSADRAIN, &program);
    def_prog_mode();
  }

  if (palette_ != Palette::Mono && has_colors()) {
    start_color();
    const int fores = ForeCount(palette_);
    const int needed = 8 * fores;
    defaultColours_ = COLOR_PAIRS > needed && use_default_colors() == OK;
    for (int back = 0; back < 8; ++back) {
      for (int fore = 0; fore < fores; ++fore) {
        Look look;
        look.fore = static_cast<uint8_t>(fore);
        look.back = static_cast<uint8_t>(back);
        const short pair = PairOf(look);
        if (pair == 0) continue;
        const short f = static_cast<short>(CursesColour[fore & 7] + (fore & 8));
        init_pair(pair, f, CursesColour[back]);
      }
    }
  } else {
    palette_ = Palette::Mono;
  }
  clear();
  refresh();

  RestoreState state;
  state.active = true;
  state.outFd = STDOUT_FILENO;
  state.leave = Capability("sgr0") + Capability("cnorm") + Capability("rmcup");
  state.enter = Capability("smcup") + Capability("civis");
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
  const wchar_t text[2] = {static_cast<wchar_t>(look.glyph), L'\0'};
  cchar_t cell;
  setcchar(&cell, text, attrs, PairOf(look), nullptr);
  mvwadd_wch(stdscr, row, column, &cell);
}

void CursesScreen::Update() {
  if (entered_) refresh();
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
