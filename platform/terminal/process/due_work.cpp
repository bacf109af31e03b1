#include "platform/terminal/process/due_work.h"

#include <utility>

namespace terminal {
namespace {

struct Due {
  std::optional<DueClock::time_point> at;
  std::function<void()> work;
};

Due& Pending() {
  static Due due;
  return due;
}

}  // namespace

void SetDueWork(DueClock::time_point at, std::function<void()> work) {
  Pending().at = at;
  Pending().work = std::move(work);
}

void ClearDueWork() { Pending() = Due{}; }

std::optional<DueClock::time_point> DueWorkAt() { return Pending().at; }

void DoDueWork() {
  Due& due = Pending();
  if (!due.at || DueClock::now() < *due.at) return;
  // Taken back before it runs: the work may set the next.
  const std::function<void()> work = std::move(due.work);
  due = Due{};
  if (work) work();
}

}  // namespace terminal
