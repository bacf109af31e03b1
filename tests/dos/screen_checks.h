// Checks of what a HARNESS.COM run under a real DOS recorded: its screens in
// the golden form that the emulated PC's scenarios share, the drive rows the
// report shows and should show, and the machine as the user gets it back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/dos/harness_record.h"
#include "tools/scenario_run.h"

namespace dostest {

// The About window's logo, whose colours are drawn at random.
constexpr int LogoRow = 16, LogoColumn = 35, LogoLines = 6, LogoWidth = 13;

uint8_t Cell(const harness::Screen& screen, int row, int column);
std::string Text(const harness::Screen& screen, int row, int column, int length);

// The page as the golden holds it: the date and time of the run masked, and
// the logo's colours.
std::string Golden(scenario::Snapshot shot, const std::string& label);
scenario::Snapshot FromDos(const harness::Screen& screen);

// Compares a build's screens with the golden, naming the first line that
// differs; the whole text is kept in runDir for a closer look.
void ExpectSameText(const std::string& actual, const std::string& golden,
                    const std::string& name, const std::string& build,
                    const std::string& runDir);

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
