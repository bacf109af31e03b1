// Real-number helpers for a core that has no maths library: the floor of a
// real, rounding a real to the nearest whole number with halves to the even
// neighbour, and exact powers of ten and scaling by them.
//
// Everything here is plain arithmetic and comparison, with no 64-bit integer
// division, so the DOS build and the other builds give the same bits.
#pragma once

#include <cstdint>

#include "services/reals.h"

// Value rounded to its own type. Every build now rounds each operation to
// the type of its result (the hosts' SSE2 arithmetic, the DOS build's integer
// routines), so this only marks the places where the rounding to a double
// (or float) before the next step is part of the result.
template <typename Real>
inline Real Stored(Real Value) {
  return Value;
}

// The largest whole number not above Value (INT).
void FloorOf(const Real64& Value, Real64& Result);

// Value rounded to the nearest whole number, an exact half to the even
// neighbour. Values beyond the range of int64_t give its nearest end.
void RoundHalfEven(const Real64& Value, int64_t& Result);

// Value times 10 to the power Exponent, as one rounding: Value times 10^Exponent,
// or Value divided by 10^-Exponent for a negative exponent.
void ScaleByPowerOfTen(const Real64& Value, int16_t Exponent, Real64& Result);
