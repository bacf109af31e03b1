#include "services/numbers.h"

namespace {

// From 2^52 on every double is whole; from 2^63 on the conversion to an
// integer below would overflow.
constexpr Real64 WholeFrom = 4503599627370496.0;     // 2^52
constexpr Real64 Int64Limit = 9223372036854775808.0;  // 2^63

Real64 Floor(const Real64& Value) {
  if (!(Value == Value)) return Value;  // not a number
  if (Value >= WholeFrom || Value <= -WholeFrom) return Value;
  // Truncation towards zero, then one down for a negative fraction.
  Real64 Whole = static_cast<Real64>(static_cast<int64_t>(Value));
  if (Whole > Value) Whole = Whole - 1.0;
  return Whole;
}

int64_t RoundEven(const Real64& Value) {
  if (!(Value == Value)) return 0;
  if (Value >= Int64Limit) return INT64_MAX;
  if (Value < -Int64Limit) return INT64_MIN;
  // Value minus its floor is exact: it is Value's fraction.
  const Real64 Whole = Floor(Value);
  int64_t Result = static_cast<int64_t>(Whole);
  const Real64 Fraction = Value - Whole;
  if (Fraction > 0.5) {
    ++Result;
  } else if (Fraction == 0.5 && (Result & 1) != 0) {
    ++Result;
  }
  return Result;
}

}  // namespace

void FloorOf(const Real64& Value, Real64& Result) { Result = Floor(Value); }

void RoundHalfEven(const Real64& Value, int64_t& Result) { Result = RoundEven(Value); }

namespace {

// 10 to the power Steps (0 or more); exact for 0 to 22.
Real64 PowerOfTen(int16_t Steps) {
  Real64 Power = 1.0;
  // Past 10^308 the power is infinite anyway; stop counting there.
  if (Steps > 400) Steps = 400;
  for (int16_t Step = 0; Step < Steps; ++Step) Power = Stored(Power * 10.0);
  return Power;
}

}  // namespace

void ScaleByPowerOfTen(const Real64& Value, int16_t Exponent, Real64& Result) {
  const Real64 Power = PowerOfTen(static_cast<int16_t>(Exponent < 0 ? -Exponent : Exponent));
  Result = Stored(Exponent < 0 ? Value / Power : Value * Power);
}
