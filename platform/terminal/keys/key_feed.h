// The terminal's keys into the emulated PC's keyboard, at each keyboard
// check; between checks, while the program waits, a sleep until a key, a
// signal or the moment the program must look at its clock again.
#pragma once

#include <cstdint>

#include "platform/emulated/machine.h"
#include "platform/terminal/keys/key_input.h"

namespace terminal {

class KeyFeed {
 public:
  explicit KeyFeed(emu::Machine& Machine);

  // False once the terminal has gone or the run has failed (a write error,
  // say): then an Esc is kept waiting, so that every wait ends at once.
  bool Present();
  // Puts the keys that came into the keyboard buffer, without waiting; a
  // Ctrl+C among them ends the program, the terminal given back first.
  void Take();
  // The program has nothing to do for at most Hundredths (pc::NoTimeLimit:
  // until a key): sleeps that long, or until a key or a resize or resume
  // comes; not at all while a key is waiting. When input has ended otherwise
  // (a file at its end, closed, not readable), a wait for a key only gets the
  // Esc; a timed wait runs its time.
  void Idle(uint32_t Hundredths);

 private:
  emu::Machine& machine_;
  KeyInput input_;
};

}  // namespace terminal
