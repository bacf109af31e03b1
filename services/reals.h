// The core's reals: Real64, an IEEE double, and Real32, an IEEE single, each
// operation rounded to nearest (halves to even) in its own type. A host has
// them as its double and float; the DOS build, which may not assume a maths
// coprocessor, as types of its own computed in integers, with the same
// results bit for bit. The build puts the right drivolux_reals.h on the
// include path.
//
// Written so that both forms take it: literals and constants as doubles,
// integers converted with static_cast from int32_t or int64_t, a real to an
// integer with static_cast<int64_t> (towards zero), and a Real32 widened
// with static_cast<Real64>.
#pragma once

#include <drivolux_reals.h>
