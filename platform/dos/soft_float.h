// IEEE double arithmetic in integers, rounded to nearest with halves to even,
// for a PC without a maths coprocessor; singles are widened to doubles and
// rounded back. Values travel as their bit patterns. The program meets only
// normal numbers and zeros: a subnormal double operand is read correctly (a
// subnormal single as zero), but a result too small for a normal number
// gives zero and one too large gives infinity; infinities and NaNs are not
// looked at as operands.
//
// Plain C++ on 64-bit integers with no division, so that the host tests can
// set these routines against the processor's own arithmetic.
#pragma once

#include <cstdint>

namespace SoftFloat {

// The DOS build passes the three addresses in registers (see its flags).
#ifndef DRIVOLUX_SOFT_CALL
#define DRIVOLUX_SOFT_CALL
#endif

// Doubles; single arithmetic is done in doubles and rounded once to a
// single, which has the single's own result: a double holds more than twice
// a single's digits.
DRIVOLUX_SOFT_CALL void Add(uint64_t& Result, const uint64_t& Left, const uint64_t& Right);
DRIVOLUX_SOFT_CALL void Subtract(uint64_t& Result, const uint64_t& Left, const uint64_t& Right);
DRIVOLUX_SOFT_CALL void Multiply(uint64_t& Result, const uint64_t& Left, const uint64_t& Right);
DRIVOLUX_SOFT_CALL void Divide(uint64_t& Result, const uint64_t& Left, const uint64_t& Right);
// -1, 0 or 1 as Left is below, equal to or above Right (-0 equals +0).
DRIVOLUX_SOFT_CALL int Compare(const uint64_t& Left, const uint64_t& Right);
DRIVOLUX_SOFT_CALL void FromInteger(uint64_t& Result, const int64_t& Value);
// Towards zero, as a C++ conversion does.
DRIVOLUX_SOFT_CALL int64_t ToInteger(const uint64_t& Value);
DRIVOLUX_SOFT_CALL void SingleToDouble(uint64_t& Result, const uint32_t& Value);
DRIVOLUX_SOFT_CALL void DoubleToSingle(uint32_t& Result, const uint64_t& Value);

}  // namespace SoftFloat
