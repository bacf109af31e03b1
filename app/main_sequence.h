// The program's entry point and the data its parts share.
//
// All shared data lives in one object, Shared, which DrivoluxMain resets at
// the start of every run, so that one process can run the program many times.
//
// The program's own convention, kept on purpose: its parts are procedures
// that return nothing and write their results into the caller's variables,
// and they meet in this one block of data rather than in objects. On DOS this
// keeps every result in one near data segment with no hidden copies, and it
// lets each procedure be tested by what it leaves in the block.
#pragma once

#include <cstdint>

#include "services/drives.h"
#include "services/screen.h"

// The sixteen text colours by name. On a monochrome screen seven of them take
// other numbers, so every window and text takes its colour from here.
struct ColorSchemeData {
  int16_t Black = 0, Blue = 1, Green = 2, Cyan = 3;
  int16_t Red = 4, Magenta = 5, Brown = 6, White = 7;
  int16_t Gray = 8, LightBlue = 9, LightGreen = 10, LightCyan = 11;
  int16_t LightRed = 12, LightMagenta = 13, Yellow = 14, BrightWhite = 15;
};

constexpr int16_t MaxDrives = DriveLetterCount + 1;  // an entry a letter, and one to spare
constexpr int16_t CommandTailSize = 128;     // the tail holds at most 127 bytes
constexpr int16_t DateTimeLineSize = 32;     // 28 or 29 characters
constexpr int16_t VersionLineSize = 80;

// Fixed texts (code page 437).
// DRIVOLUX_VERSION is the build's version number ("1.0"), defined once for
// every build of the program.
constexpr const char* ProductTitle = "Drivolux " DRIVOLUX_VERSION;
constexpr const char* VersionLabel = "Version " DRIVOLUX_VERSION;
constexpr const char* ReleaseLabel = "Dec 1990";
constexpr const char* BlockChar = "\xFE";
constexpr const char* ScaleText =
    "0%  10%  20%  30%  40%  50%  60%  70%  80%  90%  100%";
constexpr const char* RulerText =
    "\xC3\xC4\xC4\xC4\xC4\xC5\xC4\xC4\xC4\xC4\xC5\xC4\xC4\xC4\xC4\xC5\xC4\xC4"
    "\xC4\xC4\xC5\xC4\xC4\xC4\xC4\xC5\xC4\xC4\xC4\xC4\xC5\xC4\xC4\xC4\xC4\xC5"
    "\xC4\xC4\xC4\xC4\xC5\xC4\xC4\xC4\xC4\xC5\xC4\xC4\xC4\xC4\xB4"
    "   Free    Drive Size";
constexpr const char* LogoLine[6] = {
    "  \xC9\xCD\xBB",
    "\xC9\xCD\xCE\xCD\xCE\xCD\xCB\xCD\xCB\xCD\xBB",
    "\xCC\xCD\xCE\xCD\xCE\xCD\xCE\xCD\xCE\xCD\xCE\xCD\xBB",
    "\xC8\xCD\xCE\xCD\xCE\xCD\xCE\xCD\xCE\xCD\xCE\xCD\xB9",
    "  \xC8\xCD\xCA\xCD\xCE\xCD\xCE\xCD\xCE\xCD\xBC",
    "      \xC8\xCD\xCA\xCD\xBC",
};

// The scan letter codes: C: by default, A: when the floppies are included.
constexpr int16_t DefaultFirstDrive = 67;
constexpr int16_t FloppyFirstDrive = 65;
constexpr int32_t DefaultTimeoutSeconds = 30;
// A time-out the wait can never reach: only a key ends it.
constexpr int32_t KeyOnlyTimeout = 9999999;

constexpr uint32_t RandomStartState = 327680;

// Every screen call works on text page 0 and writes at once, except the About
// window's save and restore, which wait for the display's retrace.
constexpr int16_t Page = 0;
constexpr int16_t WriteAtOnce = 1;
constexpr int16_t WaitForRetrace = 0;

struct SharedData {
  ColorSchemeData ColorScheme;
  int16_t BarColor[6] = {};
  int16_t VideoMode = 0;

  char VersionLine[VersionLineSize] = {};
  char DateTimeLine[DateTimeLineSize] = {};
  // The command tail with its leading blanks dropped and a to z upper-cased.
  char CommandTail[CommandTailSize] = {};

  int16_t FirstDrive = DefaultFirstDrive;
  int32_t TimeoutSeconds = DefaultTimeoutSeconds;

  uint16_t ScreenBuffer[ScreenCells] = {};
  int16_t WindowBottom = 3;
  int16_t AttrBuffer = 0;
  int16_t StripIndex = 0;
  int16_t StripRun = 0;

  // The drive table: byte counts, letter codes, entries filled from index 0.
  int64_t DriveTotal[MaxDrives] = {};
  int64_t DriveFree[MaxDrives] = {};
  int16_t DriveLetter[MaxDrives] = {};
  int16_t DriveCount = 0;

  int16_t LastScanCode = 0;
  uint32_t RandomState = RandomStartState;  // 24 bits of the logo generator
};

extern SharedData Shared;

// Sets every shared value to what a run starts with.
void ResetSharedData();

// The program: reads the command tail, shows the report and ends through
// EndProgram(0). Never returns.
[[noreturn]] void DrivoluxMain();
