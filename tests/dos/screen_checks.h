// Checks of what a HARNESS.COM run under a real DOS recorded: its screens in
// the golden form that the emulated PC's scenarios share, the drive rows the
// report shows and should show, and the machine as the user gets it back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/dos/harness_record.h"
#include "tests/golden_pages.h"
#include "tools/scenario_run.h"

namespace dostest {

using goldens::ExpectSameText;
using goldens::Golden;
using goldens::LogoColumn;
using goldens::LogoLines;
using goldens::LogoRow;
using goldens::LogoWidth;

uint8_t Cell(const harness::Screen& screen, int row, int column);
std::string Text(const harness::Screen& screen, int row, int column, int length);

scenario::Snapshot FromDos(const harness::Screen& screen);

// The screen and the machine as the user left them: every cell, the INT 24h
// and INT 16h vectors, the cursor on row 24, and exit code 0.
void ExpectHandedBack(const harness::Record& record);

struct DriveRow {
  char letter;
  int bar;
  std::string figures;  // columns 57 to 77
};

std::vector<DriveRow> ExpectedRows(const harness::Record& record, char first);
std::vector<DriveRow> ShownRows(const std::vector<harness::Snapshot>& pages);

}  // namespace dostest
