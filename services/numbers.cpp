#include "services/numbers.h"

namespace {

// From 2^63 on every representable long double is whole, and the conversion
// to an integer below would overflow.
constexpr long double ExtendedWholeFrom = 9223372036854775808.0L;  // 2^63
constexpr long double Int64Limit = 9223372036854775808.0L;         // 2^63

long double Floor(long double Value) {
  if (!(Value == Value)) return Value;  // not a number
  if (Value >= ExtendedWholeFrom || Value <= -ExtendedWholeFrom) return Value;
  // Truncation towards zero, then one down for a negative fraction.
  long double Whole = Stored(static_cast<long double>(static_cast<int64_t>(Value)));
  if (Whole > Value) Whole = Stored(Whole - 1);
  return Whole;
}

int64_t RoundEven(long double Value) {
  if (!(Value == Value)) return 0;
  if (Value >= Int64Limit) return INT64_MAX;
  if (Value < -Int64Limit) return INT64_MIN;
  // The floor: truncation towards zero, then one down for a negative
  // fraction. Value minus it is exact: it is Value with its fraction cut off.
  int64_t Result = static_cast<int64_t>(Value);
  if (static_cast<long double>(Result) > Value) --Result;
  const long double Fraction = Stored(Value - static_cast<long double>(Result));
  if (Fraction > 0.5L) {
    ++Result;
  } else if (Fraction == 0.5L && (Result & 1) != 0) {
    ++Result;
  }
  return Result;
}

}  // namespace

// A double widens to a long double exactly, and its floor and its rounding
// are whole numbers that a double holds, so the double forms share the
// extended ones.
void FloorOf(double Value, double& Result) {
  long double Wide = 0;
  FloorOf(static_cast<long double>(Value), Wide);
  Result = static_cast<double>(Wide);
}

void FloorOf(long double Value, long double& Result) { Result = Floor(Value); }

void RoundHalfEven(double Value, int64_t& Result) {
  RoundHalfEven(static_cast<long double>(Value), Result);
}

void RoundHalfEven(long double Value, int64_t& Result) { Result = RoundEven(Value); }

namespace {

// 10 to the power Steps (0 or more); exact for 0 to 22.
double PowerOfTen(int16_t Steps) {
  double Power = 1.0;
  // Past 10^308 the power is infinite anyway; stop counting there.
  if (Steps > 400) Steps = 400;
  for (int16_t Step = 0; Step < Steps; ++Step) Power = Stored(Power * 10.0);
  return Power;
}

}  // namespace

void ScaleByPowerOfTen(double Value, int16_t Exponent, double& Result) {
  const double Power = PowerOfTen(static_cast<int16_t>(Exponent < 0 ? -Exponent : Exponent));
  Result = Stored(Exponent < 0 ? Value / Power : Value * Power);
}
