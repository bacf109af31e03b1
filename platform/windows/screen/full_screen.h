// The pages on the console, in the program's own screen buffer over a copy
// of the user's window: redrawn when the page changes, when the window's
// size changes, and, while the program waits, every blink phase if a cell
// blinks.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>

#include "platform/emulated/machine.h"
#include "platform/host/page_text.h"
#include "platform/pc_layout.h"
#include "platform/windows/keys/console_input.h"
#include "platform/windows/keys/key_feed.h"
#include "platform/windows/screen/console_screen.h"
#include "platform/host/presentation.h"

namespace windows {

// A blink phase as a PC's adapter keeps it: 32 frames at 70 Hz.
constexpr std::chrono::milliseconds BlinkPhase{457};

class FullScreen : public host::Presentation {
 public:
  // Screen is open (ConsoleScreen::Open); the machine's page becomes the
  // user's window.
  FullScreen(emu::Machine& Machine, ConsoleScreen& Screen, ConsoleInput& Input);

  void BeforeScan() override;
  void OnKeyboardPoll() override;
  void OnIdle(uint32_t Hundredths) override;
  // The user's buffer back; a run that never showed a page of its own (the
  // help screen) writes its text at the user's cursor, as a command does.
  void Finish() override;

 private:
  void Show(bool Always);

  emu::Machine& machine_;
  ConsoleScreen& screen_;
  ConsoleInput& input_;
  KeyFeed keys_;
  std::array<uint8_t, pc::TextPageBytes> userPage_{};
  host::PageWatch watch_;
  bool blinks_ = false;
  bool blinkOn_ = true;
  KeyFeed::Clock::time_point nextBlink_{};
  bool finished_ = false;
};

}  // namespace windows
