#include "app/main_sequence.h"

#include "app/command_line.h"
#include "app/date_time_line.h"
#include "app/drive_scan.h"
#include "app/main_frame.h"
#include "app/settings.h"
#include "app/timed_wait.h"
#include "app/usage_report.h"
#include "services/breaks.h"
#include "services/console.h"
#include "services/input.h"
#include "services/system.h"
#include "services/text_buffer.h"

SharedData Shared;

namespace {

constexpr int16_t MonochromeMode = 7;
constexpr int16_t ColourTextMode = 3;
constexpr int16_t GreyTextMode = 2;
constexpr int16_t ModeNumberBits = 0x7F;  // bit 7: the last mode set kept the page
constexpr int16_t NeededColumns = 80;
constexpr uint8_t ScreenRefusedExitCode = 1;
constexpr int16_t SmallWindowBottom = 3;
constexpr int16_t LargestWindowBottom = 22;
// Rows the grown window needs below the small one besides the drive rows:
// the scale, the ruler and a blank row above the list, the separator, the
// totals and the prompt below it.
constexpr int16_t ReportRows = 6;

// The program draws on an 80-column text page, in its top 25 rows (a text
// mode of 43 or 50 rows keeps the rest): the colour and monochrome text
// modes 2, 3 and 7 with the BIOS's 80 columns. On any other screen it says so
// through DOS and ends, before it has touched the screen.
void RefuseOtherScreens(int16_t Columns) {
  const int16_t Mode = Shared.VideoMode & ModeNumberBits;
  if (Columns == NeededColumns &&
      (Mode == ColourTextMode || Mode == GreyTextMode || Mode == MonochromeMode))
    return;
  WriteDosText("Drivolux needs an 80-column text mode.\r\n");
  ReleaseBreak();
  EndProgram(ScreenRefusedExitCode);
}

void SetColorScheme() {
  ColorSchemeData& Colors = Shared.ColorScheme;
  Colors = ColorSchemeData{};
  if (Shared.VideoMode == MonochromeMode) {
    Colors.Blue = 0;
    Colors.LightCyan = 7;
    Colors.Yellow = 7;
    Colors.LightGreen = 7;
    Colors.LightRed = 15;
    Colors.Red = 15;
    Colors.BrightWhite = 15;
  }
  Shared.BarColor[0] = Colors.LightGreen;
  Shared.BarColor[1] = Colors.LightCyan;
  Shared.BarColor[2] = Colors.Yellow;
  Shared.BarColor[3] = Colors.LightRed;
  Shared.BarColor[4] = Colors.Red;
}

void SetVersionLine() {
  TextBuffer Line{Shared.VersionLine, VersionLineSize};
  Shared.VersionLine[0] = '\0';
  AppendText(Line, VersionLabel);
  AppendText(Line, " - ");
  if (RevisionLabel[0] != '\0') {
    AppendText(Line, RevisionLabel);
    AppendText(Line, " - ");
  }
  AppendText(Line, ReleaseLabel);
}

}  // namespace

void ResetSharedData() {
  Shared = SharedData{};
  SetVersionLine();
}

void DrivoluxMain() {
  ResetInputSetUp();
  ResetConsole();
  ResetSharedData();
  // Before the first DOS call: with BREAK on, DOS looks for Ctrl+C in almost
  // every call, and one typed ahead would end the program through the user's
  // INT 23h. Held from here on, it is a key that ends the first wait. Every
  // way out from here puts the hold back.
  HoldBreak();
  uint8_t CursorStart = 0;
  uint8_t CursorEnd = 0;
  GetCursorShape(CursorStart, CursorEnd);

  int16_t Columns = 0;
  int16_t ActivePage = 0;
  GetVideoState(Shared.VideoMode, Columns, ActivePage);
  RefuseOtherScreens(Columns);
  SetColorScheme();
  Shared.FirstDrive = DefaultFirstDrive;
  Shared.TimeoutSeconds = DefaultTimeoutSeconds;

  char RawTail[CommandTailSize] = {};
  ReadCommandTail(RawTail, CommandTailSize);
  PrepareCommandTail(RawTail, Shared.CommandTail);
  if (Shared.CommandTail[0] != '\0') ReadCommandLine();

  BuildDateTimeLine();

  Shared.WindowBottom = SmallWindowBottom;
  Shared.StripIndex = 0;
  Shared.StripRun = 0;
  SaveScreen(Shared.ScreenBuffer, Page, WriteAtOnce);

  // In the text colour the program starts with, light grey on black.
  ClearConsole();

  DrawMainFrame();
  MakeAttr(Shared.BarColor[3], Shared.ColorScheme.Blue, Shared.AttrBuffer);
  PrintAt("..... Scanning .....", 3, 24, Shared.AttrBuffer, Page, WriteAtOnce);

  ScanDrives();

  Shared.StripIndex = 0;
  Shared.StripRun = 0;
  Shared.WindowBottom = static_cast<int16_t>(Shared.DriveCount + Shared.WindowBottom + ReportRows);
  if (Shared.WindowBottom > LargestWindowBottom) Shared.WindowBottom = LargestWindowBottom;
  DrawMainFrame();

  DrawUsageReport();
  TimedWait();

  RestoreScreen(Shared.ScreenBuffer, Page, WriteAtOnce);
  PlaceCursor(24, 1);
  // The frame hid the cursor; the user gets it back in the shape it had.
  SetCursorShape(CursorStart, CursorEnd);
  ReleaseBreak();
  EndProgram(0);
}
