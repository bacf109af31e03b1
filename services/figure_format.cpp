#include "services/figure_format.h"

#include "services/numbers.h"

namespace {

constexpr int FigureWidth = 6;        // three integer places, point, two decimals
constexpr int IntegerPlaces = 3;
// Whole hundredths below 10^15 keep every digit exact in a double; the report
// never comes near (its largest figure is a total below 10^6).
constexpr double LargestFigure = 1e13;

void Overflow(char (&Text)[FigureTextSize]) {
  for (int Index = 0; Index < FigureWidth; ++Index) Text[Index] = '*';
  Text[FigureWidth] = '\0';
}

}  // namespace

void FormatFigure(double Value, char (&Text)[FigureTextSize]) {
  if (!(Value < LargestFigure && Value > -LargestFigure)) {
    Overflow(Text);
    return;
  }
  const bool Negative = Value < 0;
  const double Hundredths = Stored((Negative ? -Value : Value) * 100.0);
  // Two decimals, a half rounded away from zero as a number picture does.
  double Whole = 0;
  FloorOf(Hundredths, Whole);
  const double Rest = Stored(Hundredths - Whole);
  if (Rest >= 0.5) Whole = Whole + 1;

  // Digits of the whole hundredths, least significant first; at least three,
  // so that a value below 1 has its 0 before the point.
  char Digits[FigureTextSize] = {};
  int DigitCount = 0;
  do {
    double Quotient = 0;
    const double Tenth = Stored(Whole / 10.0);
    FloorOf(Tenth, Quotient);
    const double Digit = Stored(Whole - Quotient * 10.0);
    Digits[DigitCount++] = static_cast<char>('0' + static_cast<int>(Digit));
    Whole = Quotient;
  } while (Whole > 0 || DigitCount < 3);

  const bool ShowSign = Negative && !(DigitCount == 3 && Digits[0] == '0' &&
                                      Digits[1] == '0' && Digits[2] == '0');
  const int WholeDigits = DigitCount - 2;
  const int Places = WholeDigits + (ShowSign ? 1 : 0);

  int Out = 0;
  if (Places <= IntegerPlaces) {
    for (int Pad = Places; Pad < IntegerPlaces; ++Pad) Text[Out++] = ' ';
  } else {
    Text[Out++] = '%';
  }
  if (ShowSign) Text[Out++] = '-';
  for (int Index = DigitCount - 1; Index >= 2; --Index) Text[Out++] = Digits[Index];
  Text[Out++] = '.';
  Text[Out++] = Digits[1];
  Text[Out++] = Digits[0];
  Text[Out] = '\0';
}
