#include "services/breaks.h"

#include <cstdint>

#include "platform/dos_facts.h"
#include "platform/pc.h"
#include "services/dos_call.h"
#include "services/vectors.h"

namespace {

struct UserBreak {
  uint8_t setting = 0;
  pc::FarAddress ctrlBreak, ctrlC;
};
UserBreak user;

// DOS answers its BREAK setting without looking for a break first.
uint8_t BreakSetting(uint8_t Function, uint8_t Setting) {
  pc::Regs regs;
  regs.ax = pc::Word(pc::dos::BreakFunction, Function);
  regs.dx = Setting;
  Dos(regs);
  return pc::Low(regs.dx);
}

}  // namespace

void HoldBreak() {
  user.setting = BreakSetting(pc::dos::GetBreak, 0);
  BreakSetting(pc::dos::SetBreak, 0);
  GetVector(pc::dos::CtrlCVector, user.ctrlC);
  GetVector(pc::dos::CtrlBreakVector, user.ctrlBreak);
  pc::SetCtrlCCount(0);
  SetVector(pc::dos::CtrlCVector, pc::CtrlCHandler());
  SetVector(pc::dos::CtrlBreakVector, pc::CtrlBreakHandler());
}

void ReleaseBreak() {
  SetVector(pc::dos::CtrlBreakVector, user.ctrlBreak);
  SetVector(pc::dos::CtrlCVector, user.ctrlC);
  BreakSetting(pc::dos::SetBreak, user.setting);
}
