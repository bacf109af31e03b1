#include "platform/windows/keys/key_feed.h"

#include <windows.h>

#include "platform/dos_facts.h"
#include "platform/host/key_wait.h"
#include "platform/windows/process/ctrl_events.h"
#include "platform/windows/process/standard_output.h"

namespace windows {

KeyFeed::KeyFeed(emu::Machine& machine, ConsoleInput& input) : machine_(machine), input_(input) {}

void KeyFeed::Take() {
  for (const uint16_t key : input_.Read()) {
    // In a console Ctrl+C ends the program, not a wait.
    if (key == pc::dos::CtrlCKey) {
      EndOnCtrlC();
      return;
    }
    machine_.PushKey(key);
  }
  if (OutputError() != 0 && machine_.KeysWaiting() == 0) machine_.PushKey(host::NoMoreKeysKey);
}

bool KeyFeed::WaitUntil(std::optional<Clock::time_point> until) {
  Take();
  if (machine_.KeysWaiting() > 0) return true;
  if (!until && !input_.Present()) {
    machine_.PushKey(host::NoMoreKeysKey);
    return true;
  }
  DWORD milliseconds = INFINITE;
  if (until) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*until - Clock::now());
    if (left.count() <= 0) return false;
    milliseconds = static_cast<DWORD>(std::min<int64_t>(left.count(), INFINITE - 1));
  }
  HANDLE handles[2] = {CtrlWakeEvent(), input_.Handle()};
  const DWORD count = input_.Present() ? 2 : 1;
  const DWORD woke = WaitForMultipleObjects(count, handles, FALSE, milliseconds);
  return woke != WAIT_TIMEOUT;
}

}  // namespace windows
