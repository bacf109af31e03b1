#include "platform/windows/screen/full_screen.h"

#include <cstring>

#include "platform/host/key_wait.h"

namespace windows {
namespace {

// The cursor shape's start line with this bit set: no cursor.
constexpr uint16_t HiddenCursorBit = 0x2000;

}  // namespace

FullScreen::FullScreen(emu::Machine& machine, ConsoleScreen& screen, ConsoleInput& input)
    : machine_(machine), screen_(screen), input_(input), keys_(machine, input) {
  PageFromWindow(screen_.UserWindow(), machine_.TextPage());
  std::memcpy(userPage_.data(), machine_.TextPage(), userPage_.size());
}

void FullScreen::Show(bool always) {
  const bool changed = watch_.Changed(machine_.TextPage());
  if (!changed && !always && screen_.Shown()) return;
  bool blinks = false;
  const CellGrid cells =
      ComposeCells(screen_.UserWindow(), userPage_.data(), machine_.TextPage(), blinkOn_, blinks);
  if (blinks && !blinks_) nextBlink_ = KeyFeed::Clock::now() + BlinkPhase;
  blinks_ = blinks;
  screen_.Show(cells, machine_.CursorRow(), machine_.CursorColumn(),
               (machine_.CursorShape() & HiddenCursorBit) == 0);
}

void FullScreen::BeforeScan() { Show(false); }

void FullScreen::OnKeyboardPoll() {
  Show(input_.TakeResized());
  keys_.Take();
}

void FullScreen::OnIdle(uint32_t hundredths) {
  const auto limit = host::IdleLimit(hundredths);
  std::optional<KeyFeed::Clock::time_point> end;
  if (limit) end = KeyFeed::Clock::now() + *limit;
  for (;;) {
    std::optional<KeyFeed::Clock::time_point> until = end;
    if (blinks_ && (!until || nextBlink_ < *until)) until = nextBlink_;
    if (keys_.WaitUntil(until)) return;
    const auto now = KeyFeed::Clock::now();
    if (blinks_ && now >= nextBlink_) {
      blinkOn_ = !blinkOn_;
      nextBlink_ += BlinkPhase;
      if (nextBlink_ < now) nextBlink_ = now + BlinkPhase;
      bool blinks = false;
      screen_.ShowRows(
          ComposeCells(screen_.UserWindow(), userPage_.data(), machine_.TextPage(), blinkOn_,
                       blinks),
          BlinkingRows(userPage_.data(), machine_.TextPage(), screen_.UserWindow().rows));
    }
    if (end && now >= *end) return;
  }
}

void FullScreen::Finish() {
  if (finished_) return;
  finished_ = true;
  input_.GiveBack();
  if (screen_.Shown()) {
    screen_.GiveBack();
    return;
  }
  screen_.WriteOnUserScreen(HelpLines(machine_.TextPage(), machine_.CursorRow()));
}

}  // namespace windows
