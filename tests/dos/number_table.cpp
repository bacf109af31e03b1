#include "tests/dos/number_table.h"

#include <cstdint>

#include "app/about_window.h"
#include "app/command_line.h"
#include "app/timed_wait.h"
#include "app/usage_report.h"
#include "services/figure_format.h"
#include "services/numbers.h"

namespace {

void (*Out)(const char*) = nullptr;

void Hex(uint32_t Value, int Digits) {
  char Text[9];
  for (int Index = 0; Index < Digits; ++Index)
    Text[Index] = "0123456789ABCDEF"[(Value >> ((Digits - 1 - Index) * 4)) & 15];
  Text[Digits] = '\0';
  Out(Text);
}

void Bits(const Real64& Value) {
  uint32_t Words[2];
  static_assert(sizeof Words == sizeof Value);
  __builtin_memcpy(Words, &Value, sizeof Value);
  Hex(Words[1], 8);
  Hex(Words[0], 8);
}

void Bytes64(int64_t Value) {
  const auto Bits64 = static_cast<uint64_t>(Value);
  Hex(static_cast<uint32_t>(Bits64 >> 32), 8);
  Hex(static_cast<uint32_t>(Bits64), 8);
}

void Figure(const Real64& Value) {
  char Text[FigureTextSize];
  FormatFigure(Value, Text);
  Out(" [");
  Out(Text);
  Out("]");
}

Real64 Sum = 0.0;

// A drive's byte count as the report shows it, in the unit that keeps it
// below 1000; the totals add its megabytes rounded to two places.
void DriveFigureLine(int64_t Bytes) {
  Real64 Value = 0.0;
  int16_t Unit = 0;
  const Real64 Megabytes = static_cast<Real64>(Bytes) / 1000000.0;
  RoundTo(Megabytes, 2, Value);
  Sum = Sum + Value;
  FigureInUnits(Bytes, Value, Unit);
  Out("bytes ");
  Bytes64(Bytes);
  Out(" ");
  Bits(Value);
  Out(" ");
  Out(UnitName[Unit]);
  Figure(Value);
  Out("\n");
}

void RoundLine(const Real64& Value, int16_t Places) {
  Real64 Result = 0.0;
  RoundTo(Value, Places, Result);
  Out("round ");
  Bits(Value);
  Out(" ");
  Hex(static_cast<uint16_t>(Places), 4);
  Out(" ");
  Bits(Result);
  Figure(Result);
  Out("\n");
}

void BarLine(int64_t Total, int64_t Free) {
  int16_t Length = 0;
  BarLength(Total, Free, Length);
  Out("bar ");
  Bytes64(Total);
  Out(" ");
  Bytes64(Free);
  Out(" ");
  Hex(static_cast<uint16_t>(Length), 4);
  Out("\n");
}

// The same pseudo-random sequence on every build: 32-bit integer steps only.
uint32_t Next(uint32_t& State) {
  State = State * 1664525u + 1013904223u;
  return State;
}

}  // namespace

void WriteNumberTable(void (*Emit)(const char* Text)) {
  Out = Emit;
  Sum = 0.0;
  // Rounding at 0.45 of the last place, the '%' form and its limits, drive
  // sizes around 2^31 and the units beyond it.
  const int64_t Edges[] = {0,          1,          4999,        5000,
                           4449,       4450,       1234550,     1234460,
                           5300000,    999994999,  999995000,   999989999,
                           9999994999, 1000000000, 2147483647,  2147483648,
                           4294967295, 4294967296, 999994999999, 1099511627776,
                           int64_t{1} << 50};
  for (const int64_t Bytes : Edges) DriveFigureLine(Bytes);

  uint32_t State = 20261222;
  for (int Index = 0; Index < 60; ++Index) {
    // Geometry-like products: sector size, cluster size and a cluster count.
    const uint32_t Sector = 128u << (Next(State) >> 29 & 3);
    const uint32_t Cluster = 1u << (Next(State) >> 28 & 7);
    const uint32_t Clusters = Next(State) >> 16;
    DriveFigureLine(int64_t{Sector} * Cluster * Clusters);
    if (Index % 6 == 5) {  // the totals line over the drives so far
      Real64 Total = 0.0;
      int16_t Unit = 0;
      TotalInUnits(Sum, Total, Unit);
      Out("total ");
      Bits(Sum);
      Out(" ");
      Bits(Total);
      Out(" ");
      Out(UnitName[Unit]);
      Figure(Total);
      Out("\n");
    }
  }

  // RoundTo on values whose rest lies near 0.45 of the last place.
  const Real64 Values[] = {0.0,      0.0045,  0.00449, 1.2345,  1.23449,
                           1.23451,  999.995, 999.9945, 5.3,    -0.0045,
                           -1.2345,  2147.48, 55834.99, 0.1,    1e-9,
                           123.4545, 65.535,  12.5,     3.14159, 2.675};
  const int16_t Places[] = {0, 1, 2, 3};
  for (const Real64& Value : Values)
    for (const int16_t Place : Places) RoundLine(Value, Place);
  for (int Index = 0; Index < 40; ++Index) {
    const Real64 Megabytes = static_cast<Real64>(static_cast<int64_t>(Next(State))) / 1000000.0;
    RoundLine(Megabytes, 2);
  }

  // Bar lengths: the ties of one cell per 2 %, full and empty drives, a
  // drive of size 0 and sizes near 2^31.
  const int Percent[] = {0, 1, 2, 3, 5, 7, 50, 89, 90, 91, 98, 99, 100};
  for (const int Used : Percent) BarLine(100, 100 - Used);
  BarLine(0, 0);
  BarLine(2147483647, 0);
  BarLine(2147483647, 2147483647);
  BarLine(2147483647, 1073741823);
  for (int Index = 0; Index < 40; ++Index) {
    const int64_t Total = Next(State) >> 1;
    const int64_t Free = Total == 0 ? 0 : Next(State) % static_cast<uint32_t>(Total);
    BarLine(Total, Free);
  }
}

void WriteLargeNumberTable(void (*Emit)(const char* Text), uint32_t Seed, int32_t Count,
                           int32_t Step) {
  Out = Emit;
  Sum = 0.0;
  // Each unit's boundaries and the roundings' knife edges (999,994,999 and
  // 1,074,999,999 bytes among them), from 0 up to the largest figures.
  const int64_t Multiples[] = {1, 2, 4, 5, 9, 10, 45, 55, 99, 100, 107, 108, 995, 999, 1000, 1075};
  const int64_t Offsets[] = {-5001, -5000, -4999, -4501, -4500, -1, 0, 1, 4499, 4500, 5000};
  DriveFigureLine(0);
  for (int64_t Power = 1000; Power <= 1000000000000000000; Power *= 10) {
    for (const int64_t Multiple : Multiples) {
      if (Multiple > 9 && Power > 100000000000000000) break;
      for (const int64_t Offset : Offsets) {
        const int64_t Bytes = Multiple * Power + Offset;
        if (Bytes >= 0) DriveFigureLine(Bytes);
      }
    }
  }
  DriveFigureLine(INT64_MAX);

  uint32_t State = Seed;
  for (int32_t Index = 0; Index < Count; ++Index) {
    const uint64_t Wide = static_cast<uint64_t>(Next(State)) << 32 | Next(State);
    int64_t Bytes = 0;
    switch (Index % 4) {
      case 0:  // any 32-bit count
        Bytes = Next(State);
        break;
      case 1:  // geometry-like products
        Bytes = int64_t{128} << (Next(State) >> 29 & 3) << (Next(State) >> 28 & 7) << 16 |
                Next(State) >> 16;
        Bytes *= Next(State) >> 12;
        break;
      case 2: {  // near the roundings' knife edges: k * 10^n - 5001 ... + 5000
        int64_t Power = 10000;
        for (uint32_t Step10 = Next(State) % 12; Step10 > 0; --Step10) Power *= 10;
        Bytes = static_cast<int64_t>(Next(State) % 1000 + 1) * Power +
                static_cast<int64_t>(Next(State) % 10002) - 5001;
        break;
      }
      default:  // any magnitude
        Bytes = static_cast<int64_t>(Wide >> (Next(State) % 64));
        break;
    }
    if (Bytes < 0) Bytes = -Bytes;
    DriveFigureLine(Bytes);
    if (Index % 6 == 5) {
      Real64 Total = 0.0;
      int16_t Unit = 0;
      TotalInUnits(Sum, Total, Unit);
      Out("total ");
      Bits(Total);
      Figure(Total);
      Out("\n");
    }
    if (Index % 26 == 25) Sum = 0.0;

    // Bars: any sizes, and used shares of exactly k - 0.5 cells and one byte
    // either side.
    const int64_t Total = static_cast<int64_t>(Wide >> (Next(State) % 40 + 8));
    BarLine(Total, static_cast<int64_t>(Next(State)) * (Total >> 32) + Next(State) % (Total | 1));
    const int64_t Unit = static_cast<int64_t>(Next(State) >> (Next(State) % 24)) + 1;
    const int64_t Cells = 2 * static_cast<int64_t>(Next(State) % 50) + 1;
    const int64_t Size = 100 * Unit;
    const int64_t Used = Cells * Unit + static_cast<int64_t>(Next(State) % 3) - 1;
    BarLine(Size, Size - Used);
  }

  // Rounding to whole numbers: random values of every size, and halves and
  // their neighbours.
  for (int32_t Index = 0; Index < Count; ++Index) {
    const int64_t Whole = static_cast<int64_t>(static_cast<uint64_t>(Next(State)) << 32 | Next(State)) >>
                          (Next(State) % 64);
    Real64 Value = static_cast<Real64>(Whole) / static_cast<Real64>(static_cast<int32_t>(Next(State) % 1000 + 1));
    if (Index % 3 == 0) Value = static_cast<Real64>(static_cast<int32_t>(Whole)) + 0.5;
    if (Index % 9 == 3) Value = Value * 1.0000000000000002;
    int64_t Rounded = 0;
    Real64 Floor = 0.0;
    RoundHalfEven(Value, Rounded);
    FloorOf(Value, Floor);
    Out("whole ");
    Bits(Value);
    Out(" ");
    Bytes64(Rounded);
    Out(" ");
    Bits(Floor);
    Out("\n");
  }

  // Every time-out text of up to four characters from digits, a point, the
  // signs, an exponent letter and a blank, as the T switch reads it.
  const char Characters[] = "0123456789.-+E ";
  constexpr int Kinds = sizeof Characters - 1;
  for (int32_t Index = 0; Index < Kinds * Kinds * Kinds * Kinds; ++Index) {
    char Text[5] = {Characters[Index % Kinds], Characters[Index / Kinds % Kinds],
                    Characters[Index / (Kinds * Kinds) % Kinds],
                    Characters[Index / (Kinds * Kinds * Kinds)], '\0'};
    Real64 Value = 0.0;
    ReadNumber(Text, Value);
    Out("read ");
    Out(Text);
    Out(" ");
    Bits(Value);
    Out("\n");
  }

  // Every clock reading of a day, and from some the logo's colours.
  for (int32_t Second = 0; Second < 86400; ++Second) {
    for (int16_t Hundredth = 0; Hundredth < 100; ++Hundredth) {
      Real32 Clock = 0.0f;
      ClockReading(Second, Hundredth, Clock);
      uint32_t Word;
      __builtin_memcpy(&Word, &Clock, sizeof Word);
      Hex(Word, 8);
      if ((Second * 100 + Hundredth) % Step == 0) {
        Shared.RandomState = RandomStartState;
        ReseedRandom(Clock);
        for (int Line = 0; Line < 6; ++Line) {
          RandomLogoColor();
          Hex(static_cast<uint16_t>(Shared.AttrBuffer), 2);
        }
      }
      Out("\n");
    }
  }
}
