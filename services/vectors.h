// The interrupt vector table as DOS hands it out (functions 35h and 25h), for
// the services that put a handler of their own in place for a while.
#pragma once

#include <cstdint>

#include "platform/pc.h"

void GetVector(uint8_t Vector, pc::FarAddress& Handler);
void SetVector(uint8_t Vector, pc::FarAddress Handler);
