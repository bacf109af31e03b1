// Reading keystrokes from the terminal (or whatever standard input is):
// what has come, decoded, at each check, and a sleep until more comes.
#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

namespace terminal {

class KeyInput {
 public:
  // IsTerminal: end of input there means the terminal has gone.
  KeyInput(int Fd, bool IsTerminal) : fd_(Fd), terminal_(IsTerminal) {}

  // Gives the key words that have come, without waiting. A lone Esc is told
  // from the start of a sequence by a short pause after it.
  std::vector<uint16_t> Read();

  // Sleeps until input comes, WakeFd (-1: none) is readable, a signal
  // arrives, or Most has passed (negative: no limit); no longer than the
  // pause that decides a partial sequence. Reads nothing.
  void Wait(std::chrono::milliseconds Most, int WakeFd);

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
