// The core's reals on a host: the processor's own IEEE double and single.
// Each operation must be rounded to its type, as the DOS build's integer
// routines round it (SSE2 does; the x87's wider registers would not).
#pragma once

#include <cfloat>

static_assert(FLT_EVAL_METHOD == 0, "reals computed in their own types (SSE2, not the x87)");

using Real64 = double;
using Real32 = float;
