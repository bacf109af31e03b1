// The pages as plain UTF-8 text, for output that is not a terminal, or a
// terminal that cannot place the cursor: each page once when it is shown,
// followed by the legend; no screen control.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <termios.h>

#include "platform/emulated/machine.h"
#include "platform/terminal/drive_map.h"
#include "platform/terminal/key_feed.h"
#include "platform/terminal/presentation.h"

namespace terminal {

class PlainText : public Presentation {
 public:
  // KeyOnly: the program is waiting for a key with no time-out.
  PlainText(emu::Machine& Machine, const MountDrives& Drives,
            const std::function<bool()>& KeyOnly);

  void BeforeScan() override {}
  void OnKeyboardPoll() override;
  void OnIdle(uint32_t Hundredths) override;
  // The keyboard's modes back; a run that showed nothing (the help screen)
  // leaves its page.
  void Finish() override;

 private:
  void TakeKeyboard();
  void WritePage();

  emu::Machine& machine_;
  const MountDrives& drives_;
  KeyFeed keys_;
  bool shown_ = false;
  bool keyboardTaken_ = false;  // standard input's modes changed
  termios shellModes_{};
  std::vector<uint8_t> lastPage_;
};

}  // namespace terminal
