#include "platform/terminal/screen/full_screen.h"

#include <termios.h>
#include <unistd.h>

#include <cstring>

#include "platform/terminal/drives/legend.h"
#include "platform/terminal/drives/space_scan.h"
#include "platform/terminal/process/run.h"
#include "platform/terminal/process/terminal_control.h"

namespace terminal {
namespace {

int WidthOf(char32_t glyph) { return GlyphColumns(glyph); }
// Each glyph sent in ASCII takes one column.
int OneColumn(char32_t) { return 1; }

// Work that goes on this long without a wait shows its frame: quicker than
// the eye, slower than a scan that answers at once, so that a frame replaced
// before then is never sent.
constexpr std::chrono::milliseconds ShowWithin{50};

}  // namespace

FullScreen::FullScreen(emu::Machine& machine, const MountSource& drives, Palette p,
                       const Capabilities& terminal, DueWork& owed)
    : machine_(machine),
      drives_(drives),
      palette_(p),
      set_(LocaleCharacterSet()),
      screen_(terminal, nullptr, STDIN_FILENO, STDOUT_FILENO, set_),
      keys_(machine),
      owed_(owed) {}

void FullScreen::BeforeScan() {
  if (fallback_) return fallback_->BeforeScan();
  // The scanning notice, should the scan take long enough to be seen.
  const auto due = lastWait_ + ShowWithin;
  if (DueClock::now() >= due) return Show();
  owed_.Set(due, [this] { Show(); });
}

void FullScreen::ProgramWaits() {
  owed_.Clear();
  lastWait_ = DueClock::now();
}

void FullScreen::Show() {
  if (!screen_.Entered()) {
    if (!screen_.Enter(palette_)) {
      fallback_.emplace(machine_, drives_, PlainText::Waits::ForKeys, set_);
      return;
    }
    renderer_.Invalidate();
  }
  const bool resumed = TakeResumed();
  const bool resized = TakeResized();
  const bool whole = resumed || resized;
  const uint8_t* page = machine_.TextPage();
  // The legend follows from the page (its drives' rows) and the scan, which
  // is over before a drive row is drawn: a page that did not change has the
  // same legend.
  const bool pageChanged = watch_.Changed(page);
  const bool same =
      !whole && !pageChanged && screen_.Rows() == lastRows_ && screen_.Columns() == lastColumns_;
  if (same) return;
  if (resumed) {
    screen_.Resume();
  } else if (resized) {
    screen_.Refit();
  }
  if (whole) renderer_.Invalidate();
  lastRows_ = screen_.Rows();
  lastColumns_ = screen_.Columns();
  std::vector<LegendLine> legend = LegendOf(page, drives_);
  if (set_ == CharacterSet::Ascii) {
    for (LegendLine& line : legend) line.text = AsciiEscaped(line.text);
  }
  renderer_.Draw(ComposeFrame(page, palette_, legend, lastRows_, lastColumns_,
                              set_ == CharacterSet::Ascii ? OneColumn : WidthOf),
                 screen_);
  screen_.Update();
  CheckOutput();
}

void FullScreen::OnKeyboardPoll() {
  if (fallback_) return fallback_->OnKeyboardPoll();
  ProgramWaits();
  if (!keys_.Present()) return;
  Show();
  if (fallback_) return fallback_->OnKeyboardPoll();
  keys_.Take();
}

void FullScreen::OnIdle(uint32_t hundredths) {
  if (fallback_) return fallback_->OnIdle(hundredths);
  // The keyboard check before it has shown the frame.
  ProgramWaits();
  keys_.Idle(hundredths);
  lastWait_ = DueClock::now();
}

void FullScreen::Finish() {
  owed_.Clear();
  if (fallback_) return fallback_->Finish();
  if (!screen_.Entered()) return;
  screen_.Leave();
  CheckOutput();
  // What is left of the last keystroke is not the shell's.
  tcflush(STDIN_FILENO, TCIFLUSH);
}

}  // namespace terminal
