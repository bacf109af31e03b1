#include "tests/dos/screen_checks.h"

#include <gtest/gtest.h>

#include <cstring>

#include "app/usage_report.h"
#include "services/figure_format.h"
#include "tests/page_cells.h"

namespace dostest {

uint8_t Cell(const harness::Screen& screen, int row, int column) {
  return testpage::CharAt(screen.cells, row, column);
}

std::string Text(const harness::Screen& screen, int row, int column, int length) {
  return testpage::TextAt(screen.cells, row, column, length);
}

scenario::Snapshot FromDos(const harness::Screen& screen) {
  scenario::Snapshot shot;
  std::memcpy(shot.page.data(), screen.cells, scenario::PageBytes);
  shot.cursorRow = (screen.cursor >> 8) + 1;
  shot.cursorColumn = (screen.cursor & 0xFF) + 1;
  shot.cursorShape = screen.shape;
  return shot;
}

// The screen and the machine as the user left them: every cell, the INT 24h
// and INT 16h vectors, the cursor on row 24, and exit code 0.
void ExpectHandedBack(const harness::Record& record) {
  EXPECT_EQ(record.execFlags & 1, 0) << "EXEC failed with " << record.execAx;
  EXPECT_EQ(record.exitCode, 0) << "exit code and ending";
  EXPECT_EQ(std::memcmp(record.before.cells, record.after.cells, harness::PageBytes), 0);
  EXPECT_EQ(record.after.cursor >> 8, 23) << "row 24";
  EXPECT_EQ(record.after.cursor & 0xFF, 0) << "column 1";
  EXPECT_EQ(record.vector24After, record.vector24Before);
  EXPECT_EQ(record.vector16After, record.vector16Before);
}

// The rows that the report should show for what DOS answered: the letters
// from First on that DOS knows and that raised no critical error, their bars
// and figures, from the counts of 7303h where DOS offers it, else of 36h.
std::vector<DriveRow> ExpectedRows(const harness::Record& record, char first) {
  std::vector<DriveRow> rows;
  for (int letter = first - 'A'; letter < harness::Letters; ++letter) {
    const harness::DriveFacts& facts = record.drives[letter];
    if ((facts.remoteFlags & 1) || facts.spaceAx == 0xFFFF ||
        facts.spaceCritical != 0 || facts.extendedCritical != 0)
      continue;
    int64_t total = 0, free = 0;
    if (!(facts.extendedFlags & 1) && facts.extendedAx != 0x7300) {
      const int64_t cluster = int64_t{facts.extendedBytes} * facts.extendedSectors;
      total = cluster * facts.extendedTotal;
      free = cluster * facts.extendedFree;
    } else {
      const int64_t cluster = int64_t{facts.spaceCx} * facts.spaceAx;
      total = cluster * facts.spaceDx;
      free = cluster * facts.spaceBx;
    }
    DriveRow row{static_cast<char>('A' + letter), 0, std::string(21, ' ')};
    int16_t length = 0;
    BarLength(total, free, length);
    row.bar = length;
    // Each figure in the unit that keeps it below 1000.
    auto place = [&](int64_t bytes, int column) {
      double figure = 0;
      int16_t unit = 0;
      FigureInUnits(bytes, figure, unit);
      char text[FigureTextSize];
      FormatFigure(figure, text);
      for (int index = 0; text[index] != '\0' && column - 57 + index < 21; ++index)
        row.figures[static_cast<size_t>(column - 57 + index)] = text[index];
      row.figures.replace(static_cast<size_t>(column + 7 - 57), 2, UnitName[unit]);
    };
    place(free, 57);
    place(total, 69);
    rows.push_back(row);
  }
  return rows;
}

std::vector<DriveRow> ShownRows(const std::vector<harness::Snapshot>& pages) {
  std::vector<DriveRow> rows;
  for (const harness::Snapshot& page : pages) {
    for (int row = 7; row <= 21; ++row) {
      const harness::Screen& screen = page.screen;
      const char letter = static_cast<char>(Cell(screen, row, 4));
      if (Cell(screen, row, 5) != ':' || letter < 'A' || letter > 'Z') continue;
      int bar = 0;
      while (bar < 50 && Cell(screen, row, 7 + bar) == 0xFE) ++bar;
      rows.push_back({letter, bar, Text(screen, row, 57, 21)});
    }
  }
  return rows;
}

}  // namespace dostest
