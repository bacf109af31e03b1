// Real-number helpers for a core that has no maths library: the floor of a
// real, rounding a real to the nearest whole number with halves to the even
// neighbour, and exact powers of ten and scaling by them.
//
// Everything here is plain arithmetic and comparison, with no 64-bit integer
// division, so the DOS build (x87) and the other builds give the same bits.
#pragma once

#include <cstdint>

// Value rounded to its own type by a store to memory. The DOS build computes
// on the x87, which keeps intermediate results in 80-bit registers, and g++ 12
// has no -fexcess-precision=standard for C++: a result is rounded to double
// (or float) only when it is stored. Every result whose bits must be the same
// on every build goes through here, so that DOS rounds where the others do.
template <typename Real>
inline Real Stored(Real Value) {
  volatile Real Memory = Value;
  return Memory;
}

// The largest whole number not above Value (INT).
void FloorOf(double Value, double& Result);
void FloorOf(long double Value, long double& Result);

// Value rounded to the nearest whole number, an exact half to the even
// neighbour. Values beyond the range of int64_t give its nearest end.
void RoundHalfEven(double Value, int64_t& Result);
void RoundHalfEven(long double Value, int64_t& Result);

// Value times 10 to the power Exponent, as one rounding: Value times 10^Exponent,
// or Value divided by 10^-Exponent for a negative exponent.
void ScaleByPowerOfTen(double Value, int16_t Exponent, double& Result);
