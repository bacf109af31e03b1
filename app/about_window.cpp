#include "app/about_window.h"

#include <new>

#include "app/credit_block.h"
#include "app/scheme_window.h"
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
constexpr Real32 StateRange = 16777216.0f;  // 2^24

// The window's interior; its frame lies one cell outside it, and its
// shadow two columns left of the frame and one row below it.
constexpr int16_t WindowTop = 14;
constexpr int16_t WindowLeft = 32;
constexpr int16_t WindowBottom = 23;
constexpr int16_t WindowRight = 78;
constexpr int16_t ShadowLeft = WindowLeft - 3;        // columns 29 and 30
constexpr int16_t ShadowRow = WindowBottom + 2;       // the row under the frame
constexpr int16_t ShadowRowRight = WindowRight - 1;   // the shadow ends short of it
constexpr int16_t LogoTop = WindowTop + 2;
constexpr int16_t LogoColumn = WindowLeft + 3;
constexpr int16_t PromptRow = WindowBottom;
constexpr int16_t PromptColumn = WindowLeft + 10;

// The cells the window changes: a rectangle from three rows above the
// interior to the bottom of the frame, from the shadow's right column to the
// screen's edge, then the two strips of the shadow outside it.
struct SavedArea {
  int16_t Top, Left, Bottom, Right;
};
constexpr SavedArea SavedAreas[] = {
    {WindowTop - 3, ShadowLeft + 1, WindowBottom + 1, WindowRight + 2},
    {WindowTop, ShadowLeft, WindowBottom + 1, ShadowLeft},
    {ShadowRow, ShadowLeft, ShadowRow, ShadowRowRight},
};
static_assert(SavedAreas[0].Top == 11 && SavedAreas[0].Left == 30 &&
                  SavedAreas[0].Bottom == 24 && SavedAreas[0].Right == 80,
              "the saved rectangle holds the frame, the interior and the shadow's column 30");

void AreaCells(const SavedArea& Area, int16_t& Cells) {
  RegionCells(Area.Top, Area.Left, Area.Bottom, Area.Right, Cells);
}

void DrawAboutWindow() {
  const ColorSchemeData& Colors = Shared.ColorScheme;
  DrawSchemeWindow(WindowTop, WindowLeft, WindowBottom, WindowRight, DoubleFrame, GreyShadow);

  MakeAttr(Colors.BrightWhite, Colors.Blue, Shared.AttrBuffer);
  WriteCreditBlock(WindowTop);

  Real32 Clock = 0.0f;
  ReadClock(Clock);
  ReseedRandom(Clock);
  for (int16_t Line = 0; Line < 6; ++Line) {
    RandomLogoColor();
    PrintAt(LogoLine[Line], static_cast<int16_t>(LogoTop + Line), LogoColumn,
            Shared.AttrBuffer, Page, WriteAtOnce);
  }

  MakeAttr(Colors.White, Colors.Blue, Shared.AttrBuffer);
  PrintAt("Press any key to continue", PromptRow, PromptColumn, Shared.AttrBuffer, Page,
          WriteAtOnce);
}

void WaitForKey() {
  int16_t AsciiCode = 0;
  int16_t LeftPresses = 0;
  int16_t RightPresses = 0;
  for (;;) {
    PollInput(0, AsciiCode, Shared.LastScanCode, LeftPresses, RightPresses);
    if (AsciiCode != 0 || Shared.LastScanCode != 0) return;
    ReleaseTimeSlice(NoTimeLimit);
  }
}

}  // namespace

void NextRandom(Real32& Number) {
  // Only the low 24 bits of the product count, and a 32-bit product keeps them.
  Shared.RandomState = (Shared.RandomState * Multiplier + Increment) & StateMask;
  const Real32 Drawn = Stored(static_cast<Real32>(static_cast<int32_t>(Shared.RandomState)) / StateRange);
  Number = Drawn;
}

void ReseedRandom(const Real32& Seconds) {
  const Real64 Wide = static_cast<Real64>(Seconds);
  unsigned char Bytes[sizeof(Real64)];
  __builtin_memcpy(Bytes, &Wide, sizeof Bytes);
  // Little-endian: the most significant words are bytes 6-7 and 4-5.
  const uint32_t Top = static_cast<uint32_t>(Bytes[7] << 8 | Bytes[6]);
  const uint32_t Next = static_cast<uint32_t>(Bytes[5] << 8 | Bytes[4]);
  Shared.RandomState = (Shared.RandomState & 0xFF) | ((Top ^ Next) << 8);
}

void RandomLogoColor() {
  Real32 Number = 0.0f;
  NextRandom(Number);
  const Real32 Scaled = Stored(Number * 14.0f);
  const Real32 Shifted = Stored(Scaled + 2.0f);
  Real64 Foreground = 0.0;
  FloorOf(static_cast<Real64>(Shifted), Foreground);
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
