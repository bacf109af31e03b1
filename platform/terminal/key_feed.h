// The terminal's keys into the emulated PC's keyboard, at each keyboard
// check, with a brief blocking wait so that a wait for a key does not spin.
#pragma once

#include <chrono>

#include "platform/emulated/machine.h"
#include "platform/terminal/key_input.h"

namespace terminal {

// How long one keyboard check may wait for input.
constexpr std::chrono::milliseconds PollWait{15};

class KeyFeed {
 public:
  explicit KeyFeed(emu::Machine& Machine);

  // False once nobody is there to press a key: then an Esc is kept waiting,
  // so that every wait ends at once.
  bool Present();
  // Waits briefly for keys (not at all while keys are waiting) and puts the
  // ones that came into the keyboard buffer.
  void Take();

 private:
  emu::Machine& machine_;
  KeyInput input_;
};

}  // namespace terminal
