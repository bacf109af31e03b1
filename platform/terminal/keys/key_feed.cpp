#include "platform/terminal/keys/key_feed.h"

#include <unistd.h>

#include "platform/dos_facts.h"
#include "platform/host/key_wait.h"
#include "platform/terminal/process/run.h"
#include "platform/terminal/process/terminal_control.h"

namespace terminal {

KeyFeed::KeyFeed(emu::Machine& machine)
    : machine_(machine), input_(STDIN_FILENO, isatty(STDIN_FILENO) != 0) {}

bool KeyFeed::Present() {
  // A run that failed (output that cannot be written among them) shows no
  // page: no wait is worth waiting.
  const bool endless = input_.Gone() || RunFailed();
  if (endless && machine_.KeysWaiting() == 0) machine_.PushKey(host::NoMoreKeysKey);
  return !endless;
}

void KeyFeed::Take() {
  for (uint16_t key : input_.Read()) {
    // At a shell Ctrl+C ends the program, not a wait.
    if (key == pc::dos::CtrlCKey) EndByInterrupt();
    machine_.PushKey(key);
  }
}

void KeyFeed::Idle(uint32_t hundredths) {
  Present();  // a write error since the check ends the wait now, not at a key
  if (machine_.KeysWaiting() > 0) return;
  const auto most = host::IdleLimit(hundredths);
  if (!most && input_.Ended()) {
    machine_.PushKey(host::NoMoreKeysKey);
    return;
  }
  input_.Wait(most.value_or(std::chrono::milliseconds(-1)), SignalWakeFd());
  DrainSignalWake();
}

}  // namespace terminal
