#include "platform/terminal/presenter.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <cwchar>

#include "platform/terminal/legend.h"
#include "platform/terminal/normal_screen.h"
#include "platform/terminal/terminal_restore.h"

namespace terminal {
namespace {

constexpr uint16_t EscKey = 0x011B;

void WriteAll(int fd, const std::string& text) {
  const char* bytes = text.data();
  size_t left = text.size();
  while (left > 0) {
    const ssize_t n = write(fd, bytes, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes += n;
    left -= static_cast<size_t>(n);
  }
}

int WidthOf(char32_t glyph) { return wcwidth(static_cast<wchar_t>(glyph)); }

}  // namespace

std::pair<emu::Date, emu::Time> LocalClock() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  emu::Date date;
  date.year = static_cast<uint16_t>(local.tm_year + 1900);
  date.month = static_cast<uint8_t>(local.tm_mon + 1);
  date.day = static_cast<uint8_t>(local.tm_mday);
  date.dayOfWeek = static_cast<uint8_t>(local.tm_wday);
  emu::Time time;
  time.hours = static_cast<uint8_t>(local.tm_hour);
  time.minutes = static_cast<uint8_t>(local.tm_min);
  time.seconds = static_cast<uint8_t>(local.tm_sec > 59 ? 59 : local.tm_sec);
  time.hundredths = static_cast<uint8_t>(now.tv_nsec / 10000000);
  return {date, time};
}

Presenter::Presenter(emu::Machine& machine, const MountDrives& drives, bool onScreen, Palette p)
    : machine_(machine),
      drives_(drives),
      onScreen_(onScreen),
      palette_(p),
      input_(STDIN_FILENO, isatty(STDIN_FILENO) != 0) {}

std::vector<std::string> Presenter::Legend() const {
  if (!drives_.Scanned()) return {};
  return LegendLines(drives_.Letters(), drives_.Listed());
}

void Presenter::BeforeScan() {
  if (onScreen_) Show();
}

void Presenter::Show() {
  if (!screen_.Entered()) {
    if (!screen_.Enter(palette_)) {
      onScreen_ = false;  // a terminal we cannot drive: plain text then
      return;
    }
    renderer_.Invalidate();
  }
  const bool resumed = TakeResumed();
  const bool resized = TakeResized();
  const bool whole = resumed || resized;
  const uint8_t* page = machine_.TextPage();
  const std::vector<std::string> legend = Legend();
  const bool same = !whole && lastPage_.size() == PageBytes &&
                    std::memcmp(lastPage_.data(), page, PageBytes) == 0 &&
                    legend.size() == lastLegendSize_ && screen_.Rows() == lastRows_ &&
                    screen_.Columns() == lastColumns_;
  shown_ = true;
  if (same) return;
  if (whole) {
    screen_.Refit();
    renderer_.Invalidate();
  }
  lastPage_.assign(page, page + PageBytes);
  lastLegendSize_ = legend.size();
  lastRows_ = screen_.Rows();
  lastColumns_ = screen_.Columns();
  const Frame frame = ComposeFrame(page, palette_, legend, lastRows_, lastColumns_, WidthOf);
  renderer_.Draw(frame, screen_);
  screen_.Update();
}

void Presenter::WritePlainPage() {
  const uint8_t* page = machine_.TextPage();
  if (lastPage_.size() == PageBytes && std::memcmp(lastPage_.data(), page, PageBytes) == 0) {
    return;
  }
  lastPage_.assign(page, page + PageBytes);
  std::string text = PageText(page);
  for (const std::string& line : Legend()) text += line + "\n";
  text += "\n";
  WriteAll(STDOUT_FILENO, text);
  shown_ = true;
}

void Presenter::TakeKeyboard() {
  if (keyboardTaken_ || !isatty(STDIN_FILENO)) return;
  keyboardTaken_ = true;
  if (tcgetattr(STDIN_FILENO, &shellModes_) != 0) return;
  termios program = shellModes_;
  program.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | IEXTEN));
  program.c_iflag &= static_cast<tcflag_t>(~(IXON | ICRNL | INLCR | IGNCR | ISTRIP));
  program.c_cc[VINTR] = _POSIX_VDISABLE;
  program.c_cc[VQUIT] = _POSIX_VDISABLE;
  program.c_cc[VMIN] = 1;
  program.c_cc[VTIME] = 0;
  RestoreState state;
  state.active = true;
  state.inFd = STDIN_FILENO;
  state.outFd = STDOUT_FILENO;
  state.haveModes = true;
  state.shellModes = shellModes_;
  state.programModes = program;
  SetRestoreState(state);
  tcsetattr(STDIN_FILENO, TCSADRAIN, &program);
}

void Presenter::OnKeyboardPoll() {
  if (input_.Gone()) {
    // Nobody is there to press a key: every wait ends at once.
    if (machine_.KeysWaiting() == 0) machine_.PushKey(EscKey);
    return;
  }
  if (onScreen_) Show();
  if (!onScreen_) {
    TakeKeyboard();
    WritePlainPage();
  }
  const auto wait = machine_.KeysWaiting() > 0 ? std::chrono::milliseconds(0) : PollWait;
  for (uint16_t key : input_.Read(wait)) machine_.PushKey(key);
  ReapFinishedHelpers();
}

void Presenter::Finish() {
  if (screen_.Entered()) {
    screen_.Leave();
    // What is left of the last keystroke is not the shell's.
    tcflush(STDIN_FILENO, TCIFLUSH);
    return;
  }
  if (keyboardTaken_) {
    tcsetattr(STDIN_FILENO, TCSADRAIN, &shellModes_);
    tcflush(STDIN_FILENO, TCIFLUSH);
    SetRestoreState(RestoreState{});
  }
  if (shown_) return;
  // The program ended before it took the screen over (its help screen): the
  // page stays on the normal screen, as on DOS.
  TerminalControls controls;
  if (onScreen_ && ReadTerminalControls(STDOUT_FILENO, controls)) {
    WriteAll(STDOUT_FILENO, NormalScreenText(machine_.TextPage(), machine_.CursorRow(),
                                             machine_.CursorColumn(), palette_, controls));
    return;
  }
  WriteAll(STDOUT_FILENO, PageText(machine_.TextPage()));
}

}  // namespace terminal
