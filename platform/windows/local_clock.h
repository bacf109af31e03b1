// The PC's clock in the Windows build: the local date and time as Windows
// keeps them.
#pragma once

#include <utility>

#include "platform/emulated/machine.h"

namespace windows {

std::pair<emu::Date, emu::Time> LocalClock();

}  // namespace windows
