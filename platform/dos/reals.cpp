// The single operations of the DOS build's reals, one routine each, so that
// a call in the program stays as small as a double's.
#include "platform/dos/reals/drivolux_reals.h"

namespace {

using Operation = decltype(&SoftFloat::Add);

Real32 OnDoubles(Operation Apply, const Real32& A, const Real32& B) {
  const Real64 Left(A);
  const Real64 Right(B);
  Real64 Wide;
  Apply(Wide.Bits, Left.Bits, Right.Bits);
  return Real32(Wide);
}

}  // namespace

Real32 operator+(const Real32& A, const Real32& B) { return OnDoubles(SoftFloat::Add, A, B); }
Real32 operator-(const Real32& A, const Real32& B) { return OnDoubles(SoftFloat::Subtract, A, B); }
Real32 operator*(const Real32& A, const Real32& B) { return OnDoubles(SoftFloat::Multiply, A, B); }
Real32 operator/(const Real32& A, const Real32& B) { return OnDoubles(SoftFloat::Divide, A, B); }
bool operator>(const Real32& A, const Real32& B) { return Real64(A) > Real64(B); }
