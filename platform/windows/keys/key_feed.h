// The console's keys into the emulated PC's keyboard, at each keyboard
// check; between checks, while the program waits, a wait for a key, a
// console event, Ctrl+C or Ctrl+Break, or the moment the program (or the
// blinking) must look at its clock again.
#pragma once

#include <chrono>
#include <optional>

#include "platform/emulated/machine.h"
#include "platform/windows/keys/console_input.h"

namespace windows {

class KeyFeed {
 public:
  using Clock = std::chrono::steady_clock;

  KeyFeed(emu::Machine& Machine, ConsoleInput& Input);

  // Puts the keys that came into the keyboard buffer, without waiting; at a
  // Ctrl+C among them it stops and asks for the program's end. After a write
  // error an Esc is kept waiting: no page that cannot be shown is worth a
  // wait.
  void Take();
  // Waits until Until (none: for as long as it takes) or until a key, an
  // event or a Ctrl event comes; true when one came, false at Until. With
  // keys in the buffer it does not wait. Without a keyboard (standard input
  // is not a console) no key can come: a wait with no limit gets an Esc at
  // once, and a timed one runs its time.
  bool WaitUntil(std::optional<Clock::time_point> Until);

 private:
  emu::Machine& machine_;
  ConsoleInput& input_;
};

}  // namespace windows
