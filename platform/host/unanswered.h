// How long a host waits for the figures of the drives it asks, and how it
// tells the user afterwards which drives it gave up on. A drive that has not
// answered by the deadline (a dead network share, a stuck filesystem) is left
// out of the report rather than holding the window.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace host {

constexpr std::chrono::milliseconds ScanDeadline{2000};

// "drivolux: left out, no answer within 2 seconds: " and Names, comma
// separated, as the host shows them (mount points, drive letters).
std::string UnansweredLine(const std::vector<std::string>& Names);

}  // namespace host
