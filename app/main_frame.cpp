#include "app/main_frame.h"

#include "app/scheme_window.h"
#include "services/screen.h"
#include "window/window.h"

namespace {

constexpr int16_t TitleRow = 2;
constexpr int16_t TitleColumn = 4;
constexpr int16_t StripColumn = 22;
constexpr int16_t StripCells = 25;
constexpr int16_t CellsPerColor = 5;
constexpr int16_t DateTimeColumn = 49;

}  // namespace

void DrawMainFrame() {
  const ColorSchemeData& Colors = Shared.ColorScheme;
  DrawSchemeWindow(2, 2, Shared.WindowBottom, 78, DoubleFrame, NoShadow);

  MakeAttr(Colors.BrightWhite, Colors.Blue, Shared.AttrBuffer);
  PrintAt(ProductTitle, TitleRow, TitleColumn, Shared.AttrBuffer, Page, WriteAtOnce);
  PrintAt(Shared.DateTimeLine, TitleRow, DateTimeColumn, Shared.AttrBuffer, Page, WriteAtOnce);

  MakeAttr(Shared.BarColor[Shared.StripIndex], Colors.Blue, Shared.AttrBuffer);
  int16_t Column = StripColumn;
  for (int16_t Cell = 0; Cell < StripCells; ++Cell) {
    if (Shared.StripRun == CellsPerColor) {
      ++Shared.StripIndex;
      Shared.StripRun = 0;
      MakeAttr(Shared.BarColor[Shared.StripIndex], Colors.Blue, Shared.AttrBuffer);
    }
    PrintAt(BlockChar, TitleRow, Column, Shared.AttrBuffer, Page, WriteAtOnce);
    ++Column;
    ++Shared.StripRun;
  }
}
