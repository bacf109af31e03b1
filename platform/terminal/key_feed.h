// The terminal's keys into the emulated PC's keyboard, at each keyboard
// check, with a brief blocking wait so that a wait for a key does not spin.
#pragma once

#include <chrono>
#include <functional>

#include "platform/emulated/machine.h"
#include "platform/terminal/key_input.h"

namespace terminal {

// How long one keyboard check may wait for input.
constexpr std::chrono::milliseconds PollWait{15};

class KeyFeed {
 public:
  // KeyOnly: the program is waiting for a key with no time-out.
  KeyFeed(emu::Machine& Machine, std::function<bool()> KeyOnly);

  // False once the terminal has gone: then an Esc is kept waiting, so that
  // every wait ends at once; so too after a write error. When input has
  // ended otherwise (a file at its end, closed, not readable), a wait for a
  // key only gets the Esc; a timed wait runs its time.
  bool Present();
  // Waits briefly for keys (not at all while keys are waiting) and puts the
  // ones that came into the keyboard buffer.
  void Take();

 private:
  emu::Machine& machine_;
  std::function<bool()> keyOnly_;
  KeyInput input_;
};

}  // namespace terminal
