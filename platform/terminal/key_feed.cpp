#include "platform/terminal/key_feed.h"

#include <unistd.h>

#include "platform/terminal/standard_output.h"
#include "platform/terminal/terminal_restore.h"

namespace terminal {
namespace {

constexpr uint16_t EscKey = 0x011B;
constexpr uint32_t NoLimit = 0xFFFFFFFF;

}  // namespace

KeyFeed::KeyFeed(emu::Machine& machine, std::function<bool()> keyOnly)
    : machine_(machine),
      keyOnly_(std::move(keyOnly)),
      input_(STDIN_FILENO, isatty(STDIN_FILENO) != 0) {}

bool KeyFeed::Present() {
  // Output that cannot be written shows no page: no wait is worth waiting.
  const bool endless = input_.Gone() || OutputError() != 0 ||
                       (input_.Ended() && keyOnly_ && keyOnly_());
  if (endless && machine_.KeysWaiting() == 0) machine_.PushKey(EscKey);
  return !input_.Gone();
}

void KeyFeed::Take() {
  for (uint16_t key : input_.Read()) machine_.PushKey(key);
}

void KeyFeed::Idle(uint32_t hundredths) {
  Present();  // a write error since the check ends the wait now, not at a key
  if (machine_.KeysWaiting() > 0) return;
  const auto most = hundredths == NoLimit ? std::chrono::milliseconds(-1)
                                          : std::chrono::milliseconds(uint64_t{hundredths} * 10);
  input_.Wait(most, SignalWakeFd());
  DrainSignalWake();
}

}  // namespace terminal
