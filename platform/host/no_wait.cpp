#include "platform/host/no_wait.h"

#include "platform/host/key_wait.h"

namespace host {

void NoWait::OnKeyboardPoll(const std::function<void()>& writePage) {
  writePage();
  OnIdle();
}

void NoWait::OnIdle() {
  // One is enough: a key the program has not taken yet ends the wait too.
  if (machine_.KeysWaiting() == 0) machine_.PushKey(NoMoreKeysKey);
}

}  // namespace host
