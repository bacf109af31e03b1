#include "services/figure_format.h"

#include <cstdint>

#include "services/numbers.h"

namespace {

constexpr int FigureWidth = 6;        // three integer places, point, two decimals
constexpr int IntegerPlaces = 3;
// Whole hundredths below 10^15 keep every digit exact in a double; the report
// never comes near (its largest figure is a total below 10^6).
constexpr Real64 LargestFigure = 1e13;

void Overflow(char (&Text)[FigureTextSize]) {
  for (int Index = 0; Index < FigureWidth; ++Index) Text[Index] = '*';
  Text[FigureWidth] = '\0';
}

}  // namespace

void FormatFigure(const Real64& Value, char (&Text)[FigureTextSize]) {
  if (!(Value < LargestFigure && Value > -LargestFigure)) {
    Overflow(Text);
    return;
  }
  const bool Negative = Value < 0.0;
  const Real64 Hundredths = Stored((Negative ? -Value : Value) * 100.0);
  // Two decimals, a half rounded away from zero as a number picture does.
  // The whole hundredths are below 10^15, so an integer holds them exactly
  // and truncation is their floor.
  const Real64 Exact = Hundredths;
  int64_t Whole = static_cast<int64_t>(Exact);
  const Real64 Rest = Stored(Exact - static_cast<Real64>(Whole));
  if (Rest >= 0.5) ++Whole;

  // The text is built from its end: two decimals, the point, the whole
  // digits (at least one, so that a value below 1 has its 0), the sign, and
  // then the padding to three integer places or the '%' of a figure that
  // needs more. The number is divided by ten in four 16-bit parts, most
  // significant first, which keeps every step within 32-bit integers.
  const auto Bits = static_cast<uint64_t>(Whole);
  uint16_t Parts[4] = {static_cast<uint16_t>(Bits >> 48), static_cast<uint16_t>(Bits >> 32),
                       static_cast<uint16_t>(Bits >> 16), static_cast<uint16_t>(Bits)};
  char Backwards[FigureTextSize];
  int Length = 0;
  bool More = false;
  do {
    uint32_t Digit = 0;
    More = false;
    for (uint16_t& Part : Parts) {
      const uint32_t Current = Digit << 16 | Part;
      Part = static_cast<uint16_t>(Current / 10);
      Digit = Current % 10;
      More = More || Part != 0;
    }
    if (Length == 2) Backwards[Length++] = '.';
    Backwards[Length++] = static_cast<char>('0' + Digit);
  } while (More || Length < 4);

  if (Negative && Whole != 0) Backwards[Length++] = '-';
  if (Length - 3 > IntegerPlaces) {
    Backwards[Length++] = '%';
  } else {
    while (Length < FigureWidth) Backwards[Length++] = ' ';
  }
  for (int Out = 0; Out < Length; ++Out) Text[Out] = Backwards[Length - 1 - Out];
  Text[Length] = '\0';
}
