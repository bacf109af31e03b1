// What the terminal shows of the emulated PC, and what its keyboard gets: the
// page in the terminal's alternate screen (only what changed), or as plain
// text when standard output is not a terminal; keys read at every keyboard
// check with a brief blocking wait, so that a wait for a key does not spin.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/emulated/machine.h"
#include "platform/terminal/curses_screen.h"
#include "platform/terminal/drive_map.h"
#include "platform/terminal/key_input.h"
#include "platform/terminal/renderer.h"

namespace terminal {

// How long one keyboard check may wait for input.
constexpr std::chrono::milliseconds PollWait{15};

class Presenter {
 public:
  // OnScreen: standard output is a terminal.
  Presenter(emu::Machine& Machine, const MountDrives& Drives, bool OnScreen, Palette P);

  // Right before the drive scan: the scanning notice goes on the screen.
  void BeforeScan();
  // At every keyboard check.
  void OnKeyboardPoll();
  // After the program ended: the terminal back as it was, or the page left
  // on the normal screen when the program never took the screen over.
  void Finish();

 private:
  void Show();
  void WritePlainPage();
  void TakeKeyboard();
  std::vector<std::string> Legend() const;

  emu::Machine& machine_;
  const MountDrives& drives_;
  bool onScreen_;
  Palette palette_;
  CursesScreen screen_;
  Renderer renderer_;
  KeyInput input_;
  bool shown_ = false;          // anything was shown
  bool keyboardTaken_ = false;  // standard input's modes changed (plain output)
  termios shellModes_{};
  std::vector<uint8_t> lastPage_;
  size_t lastLegendSize_ = 0;
  int lastRows_ = -1, lastColumns_ = -1;
};

// The local date and time as the PC's clock gives them.
std::pair<emu::Date, emu::Time> LocalClock();

}  // namespace terminal
