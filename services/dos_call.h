// A DOS call: INT 21h with the registers given, as the services that ask DOS
// make it. For services/ only.
#pragma once

#include "platform/dos_facts.h"
#include "platform/pc.h"

inline void Dos(pc::Regs& regs) { pc::Interrupt(pc::dos::DosVector, regs); }
