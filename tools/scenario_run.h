// Runs Drivolux on the emulated PC from a fixture and records the page at
// every wait and at the end, in a readable form (ScenarioFormatHelp()).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/pc_layout.h"
#include "tools/scenario_fixture.h"

namespace scenario {

constexpr int PageBytes = pc::TextPageBytes;

struct Snapshot {
  std::string label;  // "wait 2, poll 31" or "end, exit 0"
  std::array<uint8_t, PageBytes> page{};
  int cursorRow = 1;  // 1-based
  int cursorColumn = 1;
  uint16_t cursorShape = 0;
};

struct RunResult {
  int exitCode = -1;
  bool ended = false;         // through DOS function 4Ch
  bool pollLimitHit = false;  // stopped after the fixture's poll limit
  bool promptReached = false; // DOS's own critical-error prompt was raised
  bool diskettePromptReached = false;  // DOS's "Insert diskette" prompt
  uint32_t criticalErrors = 0;         // raised by the drives, answered or not
  bool endedByBreak = false;   // DOS's own Ctrl+C handler ended the program
  uint32_t breaksCaught = 0;   // breaks DOS found in its calls ("^C" written)
  bool breakPending = false;   // after the run: DOS holds a break for later
  bool breakOnAtStart = false, breakOnAfter = false;  // DOS's BREAK setting
  bool breakVectorsKept = false;  // INT 1Bh and INT 23h after the run as before
  std::string dosOutput;          // what the program wrote through DOS
  // The colour text memory before and after the run, beyond the 25 rows of
  // the snapshots too.
  std::vector<uint8_t> videoBefore, videoAfter;
  uint64_t polls = 0;
  std::array<uint8_t, PageBytes> userScreen{};  // the page before the run
  std::vector<Snapshot> snapshots;             // the waits, then the end
  // The page at the first drive query (DOS function 30h), while the scanning
  // notice is up; not part of the formatted output.
  std::optional<Snapshot> scan;
};

// The page the "screen pattern" line gives: every cell differs from its
// neighbours in character and attribute. Cells counts the page's cells (more
// than 80 x 25 on a screen of more rows).
void FillPattern(uint8_t* Page, int Cells = pc::TextCells);

RunResult RunScenario(const Fixture& Fixture);

// One snapshot: its heading, 25 rows of text between '|' marks (code page 437
// as UTF-8), and with Attributes 25 rows of attribute bytes in hex.
std::string FormatSnapshot(const Snapshot& Shot, bool Attributes);
std::string FormatRun(const RunResult& Result, bool Attributes);

// One row of the page as UTF-8, without marks.
std::string RowText(const std::array<uint8_t, PageBytes>& Page, int Row);

// Code page 437 to UTF-8; 00h is shown as U+2400 so that it stands out from a
// blank.
std::string Cp437ToUtf8(uint8_t Character);

const char* ScenarioFormatHelp();

}  // namespace scenario
