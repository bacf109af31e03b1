// Reading keystrokes from the terminal (or whatever standard input is)
// without spinning: a brief blocking wait for bytes, then decoding.
#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

namespace terminal {

class KeyInput {
 public:
  // IsTerminal: end of input there means the terminal has gone.
  KeyInput(int Fd, bool IsTerminal) : fd_(Fd), terminal_(IsTerminal) {}

  // Waits at most Wait for input and gives the key words that arrived. A lone
  // Esc is told from the start of a sequence by a short pause after it.
  std::vector<uint16_t> Read(std::chrono::milliseconds Wait);

  // No key can come any more: end of file, or input closed or not readable.
  bool Ended() const { return ended_; }
  // The terminal hung up or closed.
  bool Gone() const { return gone_; }

 private:
  int fd_;
  bool terminal_;
  bool ended_ = false;
  bool gone_ = false;
  std::vector<uint8_t> pending_;
  std::chrono::steady_clock::time_point pendingSince_{};  // when the last bytes came
};

// How long a partial sequence may wait for its rest.
constexpr std::chrono::milliseconds EscapeWait{25};

}  // namespace terminal
