#include "platform/dos/soft_float.h"

namespace SoftFloat {
namespace {

enum class Width : uint8_t { Single, Double };

// A number as Mantissa * 2^Exponent, its sign apart; the mantissa's leading
// one at bit 63 unless it is zero.
struct Unpacked {
  uint64_t Mantissa;
  int32_t Exponent;
  bool Negative;
};

constexpr uint64_t SignBit = uint64_t{1} << 63;

// Leading one to bit 63.
void Normalise(Unpacked& Number) {
  if (Number.Mantissa == 0) return;
  while ((Number.Mantissa & SignBit) == 0) {
    Number.Mantissa <<= 1;
    --Number.Exponent;
  }
}

// The widths share one code path, told apart by these two figures.
int FractionBits(Width Size) { return Size == Width::Single ? 23 : 52; }
int32_t ExponentMask(Width Size) { return Size == Width::Single ? 0xFF : 0x7FF; }

// A double; a subnormal has no leading one and the exponent of the smallest
// normal.
void Unpack(Unpacked& Number, uint64_t Bits) {
  Number.Negative = (Bits & SignBit) != 0;
  int32_t Biased = static_cast<int32_t>(Bits >> 52) & 0x7FF;
  Number.Mantissa = Bits & ((uint64_t{1} << 52) - 1);
  if (Biased == 0) {
    Biased = 1;
  } else {
    Number.Mantissa |= uint64_t{1} << 52;
  }
  Number.Exponent = Biased - 1023 - 52;
  Normalise(Number);
}

// Mantissa * 2^Exponent, plus a little more when Sticky (bits below the
// mantissa that were not zero), rounded to the width.
uint64_t Pack(Unpacked& Number, bool Sticky, Width Size) {
  const int Fraction = FractionBits(Size);
  const int32_t Mask = ExponentMask(Size);
  const uint64_t Sign = static_cast<uint64_t>(Number.Negative)
                        << (Fraction + 8 + 3 * static_cast<int>(Size));
  if (Number.Mantissa == 0) return Sign;
  Normalise(Number);
  const int Dropped = 63 - Fraction;
  const uint64_t Rest = Number.Mantissa << (64 - Dropped);
  uint64_t Mantissa = Number.Mantissa >> Dropped;
  int32_t Biased = Number.Exponent + 63 + (Mask >> 1);
  // Rest holds the dropped bits from its top: above SignBit is more than a
  // half.
  if (Rest > SignBit || (Rest == SignBit && (Sticky || (Mantissa & 1) != 0))) {
    ++Mantissa;
    if ((Mantissa >> (Fraction + 1)) != 0) {
      Mantissa >>= 1;
      ++Biased;
    }
  }
  if (Biased >= Mask) return Sign | static_cast<uint64_t>(Mask) << Fraction;
  if (Biased <= 0) return Sign;
  return Sign | ((static_cast<uint64_t>(Biased - 1) << Fraction) + Mantissa);
}

}  // namespace

void Add(uint64_t& Result, const uint64_t& Left, const uint64_t& Right) {
  constexpr Width Size = Width::Double;
  Unpacked Big, Small;
  Unpack(Big, Left);
  Unpack(Small, Right);
  if (Big.Mantissa == 0 || (Small.Mantissa != 0 && Small.Exponent > Big.Exponent)) {
    const Unpacked Swap = Big;
    Big = Small;
    Small = Swap;
  }
  if (Small.Mantissa == 0) {
    // x + 0 is x; -0 + -0 is -0, any other sum of zeros +0.
    if (Big.Mantissa == 0) Big.Negative = Big.Negative && Small.Negative;
    Result = Pack(Big, false, Size);
    return;
  }
  // Leading ones at bit 62: a sum still fits, and the bits below the width
  // are guard bits enough for one sticky bit to round a difference right.
  Big.Mantissa >>= 1;
  Small.Mantissa >>= 1;
  ++Big.Exponent;
  ++Small.Exponent;
  const int32_t Distance = Big.Exponent - Small.Exponent;
  uint64_t Kept = Distance >= 64 ? 0 : Small.Mantissa >> Distance;
  // The bits shifted out, as one sticky bit.
  if (Distance >= 64 || (Kept << Distance) != Small.Mantissa) Kept |= 1;
  if (Big.Negative == Small.Negative) {
    Big.Mantissa += Kept;
  } else if (Big.Mantissa >= Kept) {
    Big.Mantissa -= Kept;
    // An exact difference of zero is +0.
    if (Big.Mantissa == 0) Big.Negative = false;
  } else {
    Big.Mantissa = Kept - Big.Mantissa;
    Big.Negative = Small.Negative;
  }
  Result = Pack(Big, false, Size);
}

void Subtract(uint64_t& Result, const uint64_t& Left, const uint64_t& Right) {
  const uint64_t Negated = Right ^ SignBit;
  Add(Result, Left, Negated);
}

void Multiply(uint64_t& Result, const uint64_t& Left, const uint64_t& Right) {
  constexpr Width Size = Width::Double;
  Unpacked Product, Other;
  Unpack(Product, Left);
  Unpack(Other, Right);
  Product.Negative = Product.Negative != Other.Negative;
  // The 128-bit product from four 32-bit ones; the low half only counts as
  // sticky. A zero operand gives a zero product.
  const uint64_t A0 = static_cast<uint32_t>(Product.Mantissa), A1 = Product.Mantissa >> 32;
  const uint64_t B0 = static_cast<uint32_t>(Other.Mantissa), B1 = Other.Mantissa >> 32;
  const uint64_t Low = A0 * B0, Cross1 = A0 * B1, Cross2 = A1 * B0;
  const uint64_t Middle = (Low >> 32) + static_cast<uint32_t>(Cross1) + static_cast<uint32_t>(Cross2);
  const bool Sticky = (Middle << 32 | static_cast<uint32_t>(Low)) != 0;
  Product.Mantissa = A1 * B1 + (Cross1 >> 32) + (Cross2 >> 32) + (Middle >> 32);
  Product.Exponent += Other.Exponent + 64;
  Result = Pack(Product, Sticky, Size);
}

void Divide(uint64_t& Result, const uint64_t& Left, const uint64_t& Right) {
  constexpr Width Size = Width::Double;
  Unpacked Quotient, Divisor;
  Unpack(Quotient, Left);
  Unpack(Divisor, Right);
  Quotient.Negative = Quotient.Negative != Divisor.Negative;
  // Leading ones at bit 62, so that the doubled remainder still fits; a zero
  // dividend gives a zero quotient.
  uint64_t Remainder = Quotient.Mantissa >> 1;
  const uint64_t Step = Divisor.Mantissa >> 1;
  uint64_t Bits = 0;
  for (int Count = 0; Count < 64; ++Count) {
    Bits <<= 1;
    if (Remainder >= Step) {
      Remainder -= Step;
      Bits |= 1;
    }
    Remainder <<= 1;
  }
  Quotient.Mantissa = Bits;
  Quotient.Exponent -= Divisor.Exponent + 63;
  Result = Pack(Quotient, Remainder != 0, Size);
}

int Compare(const uint64_t& Left, const uint64_t& Right) {
  // Two zeros are equal whatever their signs.
  if (Left == Right || ((Left | Right) << 1) == 0) return 0;
  const bool Negative = (Left & SignBit) != 0;
  if (Negative != ((Right & SignBit) != 0)) return Negative ? -1 : 1;
  // Of one sign, the bits order the magnitudes.
  return (Left < Right) != Negative ? -1 : 1;
}

void FromInteger(uint64_t& Result, const int64_t& Value) {
  Unpacked Number;
  Number.Negative = Value < 0;
  Number.Mantissa = Number.Negative ? 0 - static_cast<uint64_t>(Value) : static_cast<uint64_t>(Value);
  Number.Exponent = 0;
  Result = Pack(Number, false, Width::Double);
}

int64_t ToInteger(const uint64_t& Value) {
  Unpacked Number;
  Unpack(Number, Value);
  uint64_t Whole = 0;
  if (Number.Exponent >= 0) {
    // Beyond the range of int64_t the conversion has no defined result.
    Whole = Number.Exponent < 64 ? Number.Mantissa << Number.Exponent : 0;
  } else if (Number.Exponent > -64) {
    Whole = Number.Mantissa >> -Number.Exponent;
  }
  return static_cast<int64_t>(Number.Negative ? 0 - Whole : Whole);
}

void SingleToDouble(uint64_t& Result, const uint32_t& Value) {
  // Only zeros and normal singles arise.
  Unpacked Number;
  Number.Negative = (Value >> 31) != 0;
  const int32_t Biased = static_cast<int32_t>(Value >> 23) & 0xFF;
  Number.Mantissa = Biased == 0 ? 0 : (Value & 0x7FFFFF) | 0x800000;
  Number.Exponent = Biased - 127 - 23;
  Result = Pack(Number, false, Width::Double);
}

void DoubleToSingle(uint32_t& Result, const uint64_t& Value) {
  Unpacked Number;
  Unpack(Number, Value);
  Result = static_cast<uint32_t>(Pack(Number, false, Width::Single));
}

}  // namespace SoftFloat
