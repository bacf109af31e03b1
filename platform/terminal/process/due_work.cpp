#include "platform/terminal/process/due_work.h"

#include <utility>

namespace terminal {

void DueWork::Set(DueClock::time_point at, std::function<void()> work) {
  at_ = at;
  work_ = std::move(work);
}

void DueWork::Clear() {
  at_.reset();
  work_ = nullptr;
}

void DueWork::DoIfDue() {
  if (!at_ || DueClock::now() < *at_) return;
  // Taken back before it runs: the work may set the next.
  const std::function<void()> work = std::move(work_);
  Clear();
  if (work) work();
}

}  // namespace terminal
