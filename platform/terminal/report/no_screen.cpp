/*
 * Ends a wait by queueing one key when none is waiting.
 */
#include "platform/terminal/report/no_screen.h"

#include "platform/host/key_wait.h"

namespace terminal {

void NoScreen::EndTheWait() {
  if (machine_.KeysWaiting() == 0) machine_.PushKey(host::NoMoreKeysKey);
}

}  // namespace terminal
