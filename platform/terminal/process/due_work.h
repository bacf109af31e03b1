// Work the program owes once it has been busy a while without waiting: the
// frame on its way to the screen. The presentation that owes it sets it;
// whatever keeps the program busy for long (the space scan, waiting on its
// helpers) is handed it, wakes by then and does it.
#pragma once

#include <chrono>
#include <functional>
#include <optional>

namespace terminal {

using DueClock = std::chrono::steady_clock;

class DueWork {
 public:
  // Work to do at At, unless it is taken back first; one at a time.
  void Set(DueClock::time_point At, std::function<void()> Work);
  void Clear();
  std::optional<DueClock::time_point> At() const { return at_; }
  // Does the work if its time has come (once: it is then taken back).
  void DoIfDue();

 private:
  std::optional<DueClock::time_point> at_;
  std::function<void()> work_;
};

}  // namespace terminal
