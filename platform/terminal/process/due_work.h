// Work the program owes once it has been busy a while without waiting: the
// frame on its way to the screen. Whatever keeps the program busy for long
// (the space scan, waiting on its helpers) wakes by then and does it.
#pragma once

#include <chrono>
#include <functional>
#include <optional>

namespace terminal {

using DueClock = std::chrono::steady_clock;

// Work to do at At, unless it is taken back first; one at a time.
void SetDueWork(DueClock::time_point At, std::function<void()> Work);
void ClearDueWork();
std::optional<DueClock::time_point> DueWorkAt();
// Does the work if its time has come (once: it is then taken back).
void DoDueWork();

}  // namespace terminal
