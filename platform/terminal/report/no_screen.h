// The pages shown nowhere, for a run whose output is its figures alone
// (--json): nothing is drawn, the terminal is left as it is, and every wait
// ends at once, since nobody looks at a page.
#pragma once

#include "platform/emulated/machine.h"
#include "platform/host/presentation.h"

namespace terminal {

class NoScreen : public host::Presentation {
 public:
  explicit NoScreen(emu::Machine& Machine) : machine_(Machine) {}

  void BeforeScan() override {}
  void OnKeyboardPoll() override { EndTheWait(); }
  void OnIdle(uint32_t) override { EndTheWait(); }
  void Finish() override {}

 private:
  void EndTheWait();

  emu::Machine& machine_;
};

}  // namespace terminal
