#include "app/about_window.h"

#include <new>

#include "app/credit_block.h"
#include "app/settings.h"
#include "app/timed_wait.h"
#include "services/input.h"
#include "services/numbers.h"
#include "services/screen.h"
#include "window/window.h"

namespace {

constexpr int16_t F10ScanCode = 68;
constexpr uint32_t Multiplier = 16598013;
constexpr uint32_t Increment = 12820163;
constexpr uint32_t StateMask = 0xFFFFFF;
constexpr float StateRange = 16777216.0f;  // 2^24

// The cells the window changes: the rectangle under the frame and the
// shadow's column 30, then the two strips of the shadow outside it.
struct SavedArea {
  int16_t Top, Left, Bottom, Right;
};
constexpr SavedArea SavedAreas[] = {
    {11, 30, 24, 80},
    {14, 29, 24, 29},
    {25, 29, 25, 77},
};


void AreaCells(const SavedArea& Area, int16_t& Cells) {
  RegionCells(Area.Top, Area.Left, Area.Bottom, Area.Right, Cells);
}

void DrawAboutWindow() {
  const ColorSchemeData& Colors = Shared.ColorScheme;
  int16_t Style = 2;
  int16_t Explode = 0;
  int16_t Shadow = -2;
  const char* Title = "";
  DrawWindow(14, 32, 23, 78, Style, Colors.BrightWhite, Colors.Blue, Explode,
             Shadow, Colors.Yellow, Title, Page, WriteAtOnce);

  MakeAttr(Colors.BrightWhite, Colors.Blue, Shared.AttrBuffer);
  WriteCreditBlock(14);

  float Clock = 0;
  ReadClock(Clock);
  ReseedRandom(Clock);
  for (int16_t Line = 0; Line < 6; ++Line) {
    RandomLogoColor();
    PrintAt(LogoLine[Line], static_cast<int16_t>(16 + Line), 35, Shared.AttrBuffer,
            Page, WriteAtOnce);
  }

  MakeAttr(Colors.White, Colors.Blue, Shared.AttrBuffer);
  PrintAt("Press any key to continue", 23, 42, Shared.AttrBuffer, Page, WriteAtOnce);
}

void WaitForKey() {
  int16_t AsciiCode = 0;
  int16_t LeftPresses = 0;
  int16_t RightPresses = 0;
  do {
    PollInput(0, AsciiCode, Shared.LastScanCode, LeftPresses, RightPresses);
  } while (AsciiCode == 0 && Shared.LastScanCode == 0);
}

}  // namespace

void NextRandom(float& Number) {
  // Only the low 24 bits of the product count, and a 32-bit product keeps them.
  Shared.RandomState = (Shared.RandomState * Multiplier + Increment) & StateMask;
  volatile float Drawn = static_cast<float>(Shared.RandomState) / StateRange;
  Number = Drawn;
}

void ReseedRandom(float Seconds) {
  const double Wide = Seconds;
  unsigned char Bytes[sizeof(double)];
  __builtin_memcpy(Bytes, &Wide, sizeof Bytes);
  // Little-endian: the most significant words are bytes 6-7 and 4-5.
  const uint32_t Top = static_cast<uint32_t>(Bytes[7] << 8 | Bytes[6]);
  const uint32_t Next = static_cast<uint32_t>(Bytes[5] << 8 | Bytes[4]);
  Shared.RandomState = (Shared.RandomState & 0xFF) | ((Top ^ Next) << 8);
}

void RandomLogoColor() {
  float Number = 0;
  NextRandom(Number);
  volatile float Scaled = Number * 14.0f;
  volatile float Shifted = Scaled + 2.0f;
  double Foreground = 0;
  FloorOf(static_cast<double>(Shifted), Foreground);
  MakeAttr(static_cast<int16_t>(Foreground), Shared.ColorScheme.Blue, Shared.AttrBuffer);
}

void ShowAbout() {
  if (Shared.LastScanCode != F10ScanCode) return;

  int16_t TotalCells = 0;
  for (const SavedArea& Area : SavedAreas) {
    int16_t Cells = 0;
    AreaCells(Area, Cells);
    TotalCells = static_cast<int16_t>(TotalCells + Cells);
  }
  uint16_t* Buffer = new (std::nothrow) uint16_t[static_cast<uint16_t>(TotalCells)];
  // Without room to keep what lies under it, the window is not opened: it
  // could not be taken away again.
  if (Buffer == nullptr) return;

  uint16_t* Next = Buffer;
  for (const SavedArea& Area : SavedAreas) {
    int16_t Cells = 0;
    AreaCells(Area, Cells);
    SaveRegion(Next, Cells, Area.Top, Area.Left, Area.Bottom, Area.Right, Page,
               WaitForRetrace);
    Next += Cells;
  }

  DrawAboutWindow();
  WaitForKey();

  Next = Buffer;
  for (const SavedArea& Area : SavedAreas) {
    int16_t Cells = 0;
    AreaCells(Area, Cells);
    RestoreRegion(Next, Cells, Area.Top, Area.Left, Area.Bottom, Area.Right, Page,
                  WaitForRetrace);
    Next += Cells;
  }
  delete[] Buffer;
}
