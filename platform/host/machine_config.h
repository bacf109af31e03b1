// The PC every host runs the program on: DOS 7.10, so that 7303h gives the
// free space of drives past 2 GB; an enhanced keyboard, whose grey keys and
// F11 and F12 a host's keyboard has; no mouse driver, since a host passes on
// no mouse.
#pragma once

#include <string>

#include "platform/emulated/machine.h"

namespace host {

// That PC with Adapter, and CommandTail as what follows the program's name.
emu::MachineConfig HostMachine(emu::Adapter Adapter, std::string CommandTail);

}  // namespace host
