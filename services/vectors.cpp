#include "services/vectors.h"

#include "platform/dos_facts.h"
#include "services/dos_call.h"

void GetVector(uint8_t Vector, pc::FarAddress& Handler) {
  pc::Regs regs;
  regs.ax = pc::Word(pc::dos::GetVectorFunction, Vector);
  Dos(regs);
  Handler = {regs.es, regs.bx};
}

void SetVector(uint8_t Vector, pc::FarAddress Handler) {
  pc::Regs regs;
  regs.ax = pc::Word(pc::dos::SetVectorFunction, Vector);
  regs.ds = Handler.segment;
  regs.dx = Handler.offset;
  Dos(regs);
}
