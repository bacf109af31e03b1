// Telling the user what the report left out, on standard error once the
// screen is given back: one line per reason (no answer in time, each error a
// filesystem answered, a mount point that cannot be reached, covered by a
// later mount, asked for and of size 0, no letter left), nothing when nothing was.
#pragma once

#include <string>
#include <vector>

#include "platform/terminal/drives/drive_map.h"

namespace terminal {

// Mount points are written as the legend writes them.
std::vector<std::string> LeftOutLines(const LeftOut& L);

}  // namespace terminal
