// The PC's clock in the terminal build: the local date and time.
#pragma once

#include <utility>

#include "platform/emulated/machine.h"

namespace terminal {

std::pair<emu::Date, emu::Time> LocalClock();

}  // namespace terminal
