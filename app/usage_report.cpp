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
constexpr Real64 BytesPerMegabyte = 1e6;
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
void WriteFigureAt(int16_t Row, int16_t Column, const Real64& Figure, int16_t UnitColumn,
                   const char* Unit) {
  PlaceCursor(Row, Column);
  WriteFigure(Figure);
  PrintAt(Unit, Row, UnitColumn, Shared.AttrBuffer, Page, WriteAtOnce);
}

// Value divided by 10^Exponent for mb, by 10^3 more for each unit after it
// (one division each time), until the figure is below 1000 or the unit is
// the last.
void ConvertInUnits(const Real64& Value, int16_t Exponent, Real64& Figure, int16_t& Unit) {
  for (Unit = 0; Unit < UnitCount; ++Unit) {
    Real64 Scaled = 0.0;
    ScaleByPowerOfTen(Value, static_cast<int16_t>(-(Exponent + UnitStepExponent * Unit)), Scaled);
    RoundTo(Scaled, FigurePlaces, Figure);
    if (Figure < 1000.0 || Unit == UnitCount - 1) return;
  }
}

// A drive's figure in its row, in the unit that keeps it below 1000: its
// megabytes rounded with RoundTo up to 999.99 mb, then gb and on. The totals
// always add the megabyte figures, whatever unit a row shows.
void WriteDriveFigure(int64_t Bytes, int16_t Row, int16_t Column, int16_t UnitColumn,
                      Real64& Sum) {
  const Real64 Megabytes = Stored(static_cast<Real64>(Bytes) / BytesPerMegabyte);
  Real64 Figure = 0.0;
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

void RoundTo(const Real64& Value, int16_t Places, Real64& Result) {
  Real64 Addend = 0.0;
  ScaleByPowerOfTen(5.5, static_cast<int16_t>(-(Places + 1)), Addend);
  const Real64 Shifted = Stored(Value + Addend);
  Real64 Scaled = 0.0;
  ScaleByPowerOfTen(Shifted, Places, Scaled);
  Real64 Whole = 0.0;
  FloorOf(Scaled, Whole);
  ScaleByPowerOfTen(Whole, static_cast<int16_t>(-Places), Result);
}

// The cells are counted in integers, with no extended reals (which a PC
// without a coprocessor lacks), and come out as those steps give them: the
// share is within 2^-57 of 50 * used / size, and a size below 2^56 bytes puts
// every share that is not a half exactly further than that from a half. At
// an exact half the steps' roundings decide, which takes 29.5 down and every
// other half to the even neighbour; bit k of UpAtHalf says that k - 0.5
// goes up.
namespace {

constexpr uint64_t UpAtHalf = 0x5555515555554;
constexpr int64_t ExactBelow = int64_t{1} << 56;

}  // namespace

void BarLength(int64_t Total, int64_t Free, int16_t& Length) {
  Length = 0;
  // A negative share, or none, gives no bar.
  if (Total == 0 || Total == Free || (Total > Free) != (Total > 0)) return;
  // Used and size as magnitudes: their difference is below 2^64.
  uint64_t Used = Total > Free ? static_cast<uint64_t>(Total) - static_cast<uint64_t>(Free)
                               : static_cast<uint64_t>(Free) - static_cast<uint64_t>(Total);
  uint64_t Size = Total > 0 ? static_cast<uint64_t>(Total) : 0 - static_cast<uint64_t>(Total);
  // Half the size used or more fills the bar.
  if (Used >= Size) {
    Length = BarCells;
    return;
  }
  // A size that no drive has is brought into range, to within a rounding.
  while (Size >= static_cast<uint64_t>(ExactBelow)) {
    Size >>= 1;
    Used >>= 1;
  }
  // Cell k is reached where 100 * used passes (2k - 1) * size.
  const uint64_t Hundredfold = Used * 100;
  uint64_t Threshold = Size;
  for (int16_t Cell = 1; Cell <= BarCells; ++Cell) {
    if (Hundredfold < Threshold) return;
    if (Hundredfold == Threshold && ((UpAtHalf >> Cell) & 1) == 0) return;
    Length = Cell;
    Threshold += 2 * Size;
  }
}

void FigureInUnits(int64_t Bytes, Real64& Figure, int16_t& Unit) {
  ConvertInUnits(static_cast<Real64>(Bytes), BytesPerMegabyteExponent, Figure, Unit);
}

void TotalInUnits(const Real64& Megabytes, Real64& Figure, int16_t& Unit) {
  ConvertInUnits(Megabytes, 0, Figure, Unit);
}

void DrawUsageReport() {
  const ColorSchemeData& Colors = Shared.ColorScheme;
  MakeAttr(Colors.BrightWhite, Colors.Blue, Shared.AttrBuffer);
  PrintAt(ScaleText, ScaleRow, ScaleColumn, Shared.AttrBuffer, Page, WriteAtOnce);
  PrintAt(RulerText, RulerRow, ScaleColumn, Shared.AttrBuffer, Page, WriteAtOnce);
  SetTextColor(Colors.BrightWhite, Colors.Blue);

  Real64 FreeTotal = 0.0;
  Real64 SizeTotal = 0.0;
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
  Real64 FreeFigure = 0.0;
  Real64 SizeFigure = 0.0;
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
