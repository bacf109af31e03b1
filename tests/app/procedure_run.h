// Runs one procedure of the program (the timed wait, the About window) on
// the emulated PC, outside a whole run: the shared data reset to a colour
// screen's, the keyboard set-up forgotten, and a poll limit so that a wait
// that never ends fails the test instead of hanging it.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>

#include "app/main_sequence.h"
#include "platform/emulated/machine.h"
#include "services/input.h"

namespace procedure {

struct PollLimit : std::runtime_error {
  PollLimit() : std::runtime_error("the wait did not end") {}
};

// Runs Procedure on Machine; OnPoll runs at each keyboard poll before the clock
// moves on by Step hundredths.
inline void Run(emu::Machine& Machine, const std::function<void()>& Procedure,
                uint32_t Step = 0,
                std::function<void(emu::Machine&, uint64_t)> OnPoll = {},
                uint64_t Limit = 100000) {
  Machine.onKeyboardPoll = [=](emu::Machine& Pc, uint64_t Poll) {
    if (Poll >= Limit) throw PollLimit();
    if (OnPoll) OnPoll(Pc, Poll);
    if (Step != 0) Pc.AdvanceClock(Step);
  };
  emu::Run(Machine, [&Procedure] {
    ResetInputSetUp();
    ResetSharedData();
    Procedure();
  });
}

}  // namespace procedure
