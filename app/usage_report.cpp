#include "app/usage_report.h"

#include "app/scheme_window.h"
#include "app/timed_wait.h"
#include "services/console.h"
#include "services/numbers.h"
#include "services/screen.h"
#include "window/window.h"

namespace {

constexpr int16_t ScaleRow = 4;
constexpr int16_t RulerRow = 5;
constexpr int16_t ScaleColumn = 6;
constexpr int16_t FirstListRow = 7;
constexpr int16_t BarColumn = 6;  // cell k stands at column BarColumn + k
constexpr int16_t FreeColumn = 57;
constexpr int16_t FreeUnitColumn = 64;
constexpr int16_t SizeColumn = 69;
constexpr int16_t SizeUnitColumn = 76;
constexpr int16_t PagePromptColumn = 18;
constexpr int16_t PromptColumn = 19;
constexpr int16_t FigurePlaces = 2;
constexpr double BytesPerMegabyte = 1e6;
// The totals' colour is given as numbers, not through the colour scheme.
constexpr int16_t TotalsForeground = 14;
constexpr int16_t TotalsBackground = 1;

// The powers of ten from bytes and from megabytes to mb; each further unit
// is 10^3 of the one before.
constexpr int16_t BytesPerMegabyteExponent = 6;
constexpr int16_t UnitStepExponent = 3;

void CellColor(int16_t Cell, int16_t& Foreground) {
  const int16_t* Bar = Shared.BarColor;
  if (Cell <= 10) {
    Foreground = Bar[0];
  } else if (Cell <= 20) {
    Foreground = Bar[1];
  } else if (Cell <= 30) {
    Foreground = Bar[2];
  } else if (Cell <= 40) {
    Foreground = Bar[3];
  } else if (Cell <= 45) {
    Foreground = Bar[4];
  } else {
    // Negated, so that its bit 4 makes the last five cells blink.
    Foreground = static_cast<int16_t>(-Shared.ColorScheme.LightRed);
  }
}

// A figure at the cursor in the current text colour, its unit in AttrBuffer.
void WriteFigureAt(int16_t Row, int16_t Column, double Figure, int16_t UnitColumn,
                   const char* Unit) {
  PlaceCursor(Row, Column);
  WriteFigure(Figure);
  PrintAt(Unit, Row, UnitColumn, Shared.AttrBuffer, Page, WriteAtOnce);
}

// Value divided by 10^Exponent for mb, by 10^3 more for each unit after it
// (one division each time), until the figure is below 1000 or the unit is
// the last.
void ConvertInUnits(double Value, int16_t Exponent, double& Figure, int16_t& Unit) {
  for (Unit = 0; Unit < UnitCount; ++Unit) {
    double Scaled = 0;
    ScaleByPowerOfTen(Value, static_cast<int16_t>(-(Exponent + UnitStepExponent * Unit)), Scaled);
    RoundTo(Scaled, FigurePlaces, Figure);
    if (Figure < 1000 || Unit == UnitCount - 1) return;
  }
}

// A drive's figure in its row, in the unit that keeps it below 1000: its
// megabytes rounded with RoundTo up to 999.99 mb, then gb and on. The totals
// always add the megabyte figures, whatever unit a row shows.
void WriteDriveFigure(int64_t Bytes, int16_t Row, int16_t Column, int16_t UnitColumn,
                      double& Sum) {
  const double Megabytes = Stored(static_cast<double>(Bytes) / BytesPerMegabyte);
  double Figure = 0;
  RoundTo(Megabytes, FigurePlaces, Figure);
  Sum = Stored(Sum + Figure);
  int16_t Unit = 0;
  FigureInUnits(Bytes, Figure, Unit);
  WriteFigureAt(Row, Column, Figure, UnitColumn, UnitName[Unit]);
}

void PageBreak(int16_t Row) {
  const ColorSchemeData& Colors = Shared.ColorScheme;
  MakeAttr(Colors.White, Colors.Blue, Shared.AttrBuffer);
  PrintAt("... More...  press any key", Row, PagePromptColumn, Shared.AttrBuffer, Page, WriteAtOnce);
  TimedWait();
  // A blank frame around the list area clears the page and its prompt.
  DrawSchemeWindow(FirstListRow + 1, 3, static_cast<int16_t>(Shared.WindowBottom - 1), 77,
                   BlankFrame, NoShadow);
}

}  // namespace

void RoundTo(double Value, int16_t Places, double& Result) {
  double Addend = 0;
  ScaleByPowerOfTen(5.5, static_cast<int16_t>(-(Places + 1)), Addend);
  const double Shifted = Stored(Value + Addend);
  double Scaled = 0;
  ScaleByPowerOfTen(Shifted, Places, Scaled);
  double Whole = 0;
  FloorOf(Scaled, Whole);
  ScaleByPowerOfTen(Whole, static_cast<int16_t>(-Places), Result);
}

void BarLength(int64_t Total, int64_t Free, int16_t& Length) {
  if (Total == 0) {
    Length = 0;
    return;
  }
  const long double Used = static_cast<long double>(Total) - static_cast<long double>(Free);
  const long double Share = Stored(Used / (static_cast<long double>(Total) * 2));
  const long double Cells = Stored(Share * 100);
  int64_t Rounded = 0;
  RoundHalfEven(static_cast<long double>(Cells), Rounded);
  // Free space above the size, or a count that wrapped, gives no bar beyond
  // its two ends.
  if (Rounded < 0) Rounded = 0;
  if (Rounded > BarCells) Rounded = BarCells;
  Length = static_cast<int16_t>(Rounded);
}

void FigureInUnits(int64_t Bytes, double& Figure, int16_t& Unit) {
  ConvertInUnits(static_cast<double>(Bytes), BytesPerMegabyteExponent, Figure, Unit);
}

void TotalInUnits(double Megabytes, double& Figure, int16_t& Unit) {
  ConvertInUnits(Megabytes, 0, Figure, Unit);
}

void DrawUsageReport() {
  const ColorSchemeData& Colors = Shared.ColorScheme;
  MakeAttr(Colors.BrightWhite, Colors.Blue, Shared.AttrBuffer);
  PrintAt(ScaleText, ScaleRow, ScaleColumn, Shared.AttrBuffer, Page, WriteAtOnce);
  PrintAt(RulerText, RulerRow, ScaleColumn, Shared.AttrBuffer, Page, WriteAtOnce);
  SetTextColor(Colors.BrightWhite, Colors.Blue);

  double FreeTotal = 0;
  double SizeTotal = 0;
  int16_t Row = FirstListRow;
  for (int16_t Index = 0; Index < Shared.DriveCount; ++Index) {
    const int64_t Total = Shared.DriveTotal[Index];
    const int64_t Free = Shared.DriveFree[Index];

    MakeAttr(Colors.BrightWhite, Colors.Blue, Shared.AttrBuffer);
    const char Letter[3] = {static_cast<char>(Shared.DriveLetter[Index]), ':', '\0'};
    PrintAt(Letter, Row, LetterColumn, Shared.AttrBuffer, Page, WriteAtOnce);

    WriteDriveFigure(Free, Row, FreeColumn, FreeUnitColumn, FreeTotal);
    WriteDriveFigure(Total, Row, SizeColumn, SizeUnitColumn, SizeTotal);

    int16_t Length = 0;
    BarLength(Total, Free, Length);
    for (int16_t Cell = 1; Cell <= Length; ++Cell) {
      int16_t Foreground = 0;
      CellColor(Cell, Foreground);
      MakeAttr(Foreground, Colors.Blue, Shared.AttrBuffer);
      PrintAt(BlockChar, Row, static_cast<int16_t>(BarColumn + Cell), Shared.AttrBuffer, Page,
              WriteAtOnce);
    }

    ++Row;
    if (Row > Shared.WindowBottom - 1) {
      PageBreak(Row);
      Row = FirstListRow;
    }
  }

  MakeAttr(Colors.BrightWhite, Colors.Blue, Shared.AttrBuffer);
  PrintAt("---------   ---------", Row, FreeColumn, Shared.AttrBuffer, Page, WriteAtOnce);
  ++Row;

  MakeAttr(Colors.Yellow, Colors.Blue, Shared.AttrBuffer);
  SetTextColor(TotalsForeground, TotalsBackground);
  // A total below 1000 mb shows as summed: a sum of figures of two places
  // lies within a hair of a figure of two places, which RoundTo gives back.
  double FreeFigure = 0;
  double SizeFigure = 0;
  int16_t FreeUnit = 0;
  int16_t SizeUnit = 0;
  TotalInUnits(FreeTotal, FreeFigure, FreeUnit);
  TotalInUnits(SizeTotal, SizeFigure, SizeUnit);
  WriteFigureAt(Row, FreeColumn, FreeFigure, FreeUnitColumn, UnitName[FreeUnit]);
  WriteFigureAt(Row, SizeColumn, SizeFigure, SizeUnitColumn, UnitName[SizeUnit]);
  ++Row;

  MakeAttr(Colors.White, Colors.Blue, Shared.AttrBuffer);
  PrintAt("Press any key to continue", Row, PromptColumn, Shared.AttrBuffer, Page, WriteAtOnce);
}
