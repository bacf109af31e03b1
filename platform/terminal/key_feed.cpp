#include "platform/terminal/key_feed.h"

#include <unistd.h>

#include "platform/terminal/standard_output.h"

namespace terminal {
namespace {

constexpr uint16_t EscKey = 0x011B;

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
  const auto wait = machine_.KeysWaiting() > 0 ? std::chrono::milliseconds(0) : PollWait;
  for (uint16_t key : input_.Read(wait)) machine_.PushKey(key);
}

}  // namespace terminal
