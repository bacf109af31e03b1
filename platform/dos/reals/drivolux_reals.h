// The core's reals in the DOS build: doubles and singles as their bit
// patterns, computed by the integer routines of soft_float.cpp, so that no
// maths coprocessor is needed. Every operation is one out-of-line call with
// the addresses of its operands and result in registers; constants are made
// by the compiler.
#pragma once

#include <cstdint>

#include "platform/dos/soft_float.h"

struct Real32;

struct Real64 {
  uint64_t Bits;

  Real64() = default;
  constexpr Real64(double Value) : Bits(__builtin_bit_cast(uint64_t, Value)) {}
  explicit Real64(int64_t Value) { SoftFloat::FromInteger(Bits, Value); }
  explicit Real64(int32_t Value) : Real64(static_cast<int64_t>(Value)) {}
  explicit Real64(const Real32& Value);
  explicit operator int64_t() const { return SoftFloat::ToInteger(Bits); }
  explicit operator int32_t() const { return static_cast<int32_t>(SoftFloat::ToInteger(Bits)); }
  explicit operator int16_t() const { return static_cast<int16_t>(SoftFloat::ToInteger(Bits)); }
};

struct Real32 {
  uint32_t Bits;

  Real32() = default;
  constexpr Real32(float Value) : Bits(__builtin_bit_cast(uint32_t, Value)) {}
  explicit Real32(int32_t Value) {
    Real64 Wide(Value);  // exact, so rounded once
    SoftFloat::DoubleToSingle(Bits, Wide.Bits);
  }
  explicit Real32(const Real64& Value) { SoftFloat::DoubleToSingle(Bits, Value.Bits); }
};

inline Real64::Real64(const Real32& Value) { SoftFloat::SingleToDouble(Bits, Value.Bits); }

inline Real64 operator+(const Real64& A, const Real64& B) {
  Real64 Result;
  SoftFloat::Add(Result.Bits, A.Bits, B.Bits);
  return Result;
}
inline Real64 operator-(const Real64& A, const Real64& B) {
  Real64 Result;
  SoftFloat::Subtract(Result.Bits, A.Bits, B.Bits);
  return Result;
}
inline Real64 operator*(const Real64& A, const Real64& B) {
  Real64 Result;
  SoftFloat::Multiply(Result.Bits, A.Bits, B.Bits);
  return Result;
}
inline Real64 operator/(const Real64& A, const Real64& B) {
  Real64 Result;
  SoftFloat::Divide(Result.Bits, A.Bits, B.Bits);
  return Result;
}
inline Real64 operator-(const Real64& A) {
  Real64 Result;
  Result.Bits = A.Bits ^ uint64_t{1} << 63;
  return Result;
}
inline Real64& operator+=(Real64& A, const Real64& B) { return A = A + B; }
inline bool operator==(const Real64& A, const Real64& B) { return SoftFloat::Compare(A.Bits, B.Bits) == 0; }
inline bool operator!=(const Real64& A, const Real64& B) { return SoftFloat::Compare(A.Bits, B.Bits) != 0; }
inline bool operator<(const Real64& A, const Real64& B) { return SoftFloat::Compare(A.Bits, B.Bits) < 0; }
inline bool operator>(const Real64& A, const Real64& B) { return SoftFloat::Compare(A.Bits, B.Bits) > 0; }
inline bool operator<=(const Real64& A, const Real64& B) { return SoftFloat::Compare(A.Bits, B.Bits) <= 0; }
inline bool operator>=(const Real64& A, const Real64& B) { return SoftFloat::Compare(A.Bits, B.Bits) >= 0; }

// Single arithmetic (platform/dos/reals.cpp), done in doubles and rounded
// once to a single: a double holds more than twice a single's digits, so
// that is the single's own result.
DRIVOLUX_SOFT_CALL Real32 operator+(const Real32& A, const Real32& B);
DRIVOLUX_SOFT_CALL Real32 operator-(const Real32& A, const Real32& B);
DRIVOLUX_SOFT_CALL Real32 operator*(const Real32& A, const Real32& B);
DRIVOLUX_SOFT_CALL Real32 operator/(const Real32& A, const Real32& B);
DRIVOLUX_SOFT_CALL bool operator>(const Real32& A, const Real32& B);
