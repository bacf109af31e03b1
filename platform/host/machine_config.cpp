/*
 * Fills in the fixed description of the emulated PC; only the display adapter and the command tail
 * vary with the caller.
 */
#include "platform/host/machine_config.h"

#include <utility>

namespace host {

emu::MachineConfig HostMachine(emu::Adapter adapter, std::string commandTail) {
  emu::MachineConfig config;
  config.adapter = adapter;
  config.dosMajor = 7;
  config.dosMinor = 10;
  config.enhancedKeyboard = true;
  config.mouseDriver = false;
  config.extendedFreeSpace = true;
  config.commandTail = std::move(commandTail);
  return config;
}

}  // namespace host
