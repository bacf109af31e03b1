// The core's reals on a host: the processor's own IEEE double and single,
// each operation rounded to its type (x86-64 computes them in SSE2).
#pragma once

using Real64 = double;
using Real32 = float;
