// Pages shown where nothing waits for a key (output to a file or a pipe):
// the program's waits end at once, each after its page is written, so that
// the pages follow one another and the run ends on its own.
#pragma once

#include <functional>

#include "platform/emulated/machine.h"

namespace host {

class NoWait {
 public:
  explicit NoWait(emu::Machine& Machine) : machine_(Machine) {}

  // At every keyboard check: WritePage writes the page if it changed, then
  // Esc is pressed for the program, which ends every wait.
  void OnKeyboardPoll(const std::function<void()>& WritePage);
  // At the idle call: Esc, so that no wait sleeps.
  void OnIdle();

 private:
  emu::Machine& machine_;
};

}  // namespace host
