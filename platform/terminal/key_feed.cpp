#include "platform/terminal/key_feed.h"

#include <unistd.h>

namespace terminal {
namespace {

constexpr uint16_t EscKey = 0x011B;

}  // namespace

KeyFeed::KeyFeed(emu::Machine& machine)
    : machine_(machine), input_(STDIN_FILENO, isatty(STDIN_FILENO) != 0) {}

bool KeyFeed::Present() {
  if (!input_.Gone()) return true;
  if (machine_.KeysWaiting() == 0) machine_.PushKey(EscKey);
  return false;
}

void KeyFeed::Take() {
  const auto wait = machine_.KeysWaiting() > 0 ? std::chrono::milliseconds(0) : PollWait;
  for (uint16_t key : input_.Read(wait)) machine_.PushKey(key);
}

}  // namespace terminal
