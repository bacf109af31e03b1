#include "platform/terminal/key_input.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

#include "platform/terminal/key_decoder.h"

namespace terminal {
namespace {

void Sleep(std::chrono::milliseconds wait) {
  if (wait.count() <= 0) return;
  timespec t{static_cast<time_t>(wait.count() / 1000),
             static_cast<long>((wait.count() % 1000) * 1000000)};
  nanosleep(&t, nullptr);
}

}  // namespace

std::vector<uint16_t> KeyInput::Read(std::chrono::milliseconds wait) {
  std::vector<uint16_t> keys;
  if (ended_) {
    Sleep(wait);
    return keys;
  }
  const auto now = std::chrono::steady_clock::now();
  if (!pending_.empty()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        pendingSince_ + EscapeWait - now);
    wait = std::clamp(left, std::chrono::milliseconds(0), wait);
  }
  pollfd p{fd_, POLLIN, 0};
  const int ready = poll(&p, 1, static_cast<int>(wait.count()));
  if (ready > 0) {
    uint8_t bytes[256];
    const ssize_t got = read(fd_, bytes, sizeof bytes);
    if (got > 0) {
      pendingSince_ = std::chrono::steady_clock::now();  // the last bytes' arrival
      pending_.insert(pending_.end(), bytes, bytes + got);
    } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
      ended_ = true;
      gone_ = terminal_;
    }
  } else if (ready < 0 && errno != EINTR) {
    ended_ = true;
    gone_ = terminal_;
  }
  if (pending_.empty()) return keys;
  const bool final = ended_ ||
                     std::chrono::steady_clock::now() - pendingSince_ >= EscapeWait;
  DecodeResult decoded = DecodeKeys(pending_.data(), pending_.size(), final);
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<long>(decoded.consumed));
  return decoded.keys;
}

}  // namespace terminal
