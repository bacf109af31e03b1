// Telling the user what the report left out, on standard error once the
// screen is given back: one line per kind, nothing when nothing was.
#pragma once

#include <string>
#include <vector>

#include "platform/terminal/drives/drive_map.h"

namespace terminal {

// Mount points are written as the legend writes them.
std::vector<std::string> LeftOutLines(const LeftOut& L);

}  // namespace terminal
