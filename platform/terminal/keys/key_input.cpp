#include "platform/terminal/keys/key_input.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

#include "platform/terminal/keys/key_decoder.h"

namespace terminal {

std::vector<uint16_t> KeyInput::Read() {
  if (ended_) return {};
  pollfd p{fd_, POLLIN, 0};
  const int ready = poll(&p, 1, 0);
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
  if (pending_.empty()) return {};
  const bool final = ended_ ||
                     std::chrono::steady_clock::now() - pendingSince_ >= EscapeWait;
  DecodeResult decoded = DecodeKeys(pending_.data(), pending_.size(), final);
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<long>(decoded.consumed));
  return decoded.keys;
}

void KeyInput::Wait(std::chrono::milliseconds most, int wakeFd) {
  // A partial sequence is decided once its pause is over: no later.
  if (!pending_.empty() && !ended_) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(
        pendingSince_ + EscapeWait - std::chrono::steady_clock::now());
    const auto bound = std::max(left, std::chrono::milliseconds(0));
    most = most.count() < 0 ? bound : std::min(most, bound);
  }
  pollfd fds[2];
  nfds_t count = 0;
  if (!ended_) fds[count++] = {fd_, POLLIN, 0};
  if (wakeFd >= 0) fds[count++] = {wakeFd, POLLIN, 0};
  // Nothing that could end a sleep without a limit: it would never end.
  if (count == 0 && most.count() < 0) return;
  const int timeout =
      most.count() < 0 ? -1 : static_cast<int>(std::min<int64_t>(most.count(), INT_MAX));
  poll(fds, count, timeout);  // interrupted by a signal: its work comes first
}

}  // namespace terminal
