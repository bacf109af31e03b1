#include "services/numbers.h"

namespace {

// From 2^52 (double) or 2^63 (long double) on every representable value is
// whole, and the conversion to an integer below would overflow.
constexpr double DoubleWholeFrom = 4503599627370496.0;          // 2^52
constexpr long double ExtendedWholeFrom = 9223372036854775808.0L;  // 2^63
constexpr long double Int64Limit = 9223372036854775808.0L;         // 2^63

template <typename Real>
Real Floor(Real Value, Real WholeFrom) {
  if (!(Value == Value)) return Value;  // not a number
  if (Value >= WholeFrom || Value <= -WholeFrom) return Value;
  // Truncation towards zero, then one down for a negative fraction.
  Real Whole = Stored(static_cast<Real>(static_cast<int64_t>(Value)));
  if (Whole > Value) Whole = Stored(Whole - 1);
  return Whole;
}

template <typename Real>
int64_t RoundEven(Real Value, Real WholeFrom) {
  const long double Wide = Value;
  if (!(Wide == Wide)) return 0;
  if (Wide >= Int64Limit) return INT64_MAX;
  if (Wide < -Int64Limit) return INT64_MIN;
  const Real Down = Floor(Value, WholeFrom);
  // Value - Down is exact: Down is Value with its fraction cut off.
  const Real Fraction = Stored(Value - Down);
  int64_t Result = static_cast<int64_t>(Down);
  if (Fraction > static_cast<Real>(0.5)) {
    ++Result;
  } else if (Fraction == static_cast<Real>(0.5) && (Result & 1) != 0) {
    ++Result;
  }
  return Result;
}

}  // namespace

void FloorOf(double Value, double& Result) {
  Result = Floor(Value, DoubleWholeFrom);
}

void FloorOf(long double Value, long double& Result) {
  Result = Floor(Value, ExtendedWholeFrom);
}

void RoundHalfEven(double Value, int64_t& Result) {
  Result = RoundEven(Value, DoubleWholeFrom);
}

void RoundHalfEven(long double Value, int64_t& Result) {
  Result = RoundEven(Value, ExtendedWholeFrom);
}

void PowerOfTen(int16_t Exponent, double& Result) {
  const bool Negative = Exponent < 0;
  int16_t Steps = Negative ? static_cast<int16_t>(-Exponent) : Exponent;
  double Power = 1.0;
  // Past 10^308 the power is infinite anyway; stop counting there.
  if (Steps > 400) Steps = 400;
  for (int16_t Step = 0; Step < Steps; ++Step) Power = Stored(Power * 10.0);
  if (Negative) Power = Stored(1.0 / Power);
  Result = Power;
}
