// The text console over the video BIOS: a cursor and a current colour.
//
// The console never scrolls: a character written in the page's last cell
// leaves the cursor there, so that further text overwrites that cell, and a
// new line on the last row goes to its first column.
#include <cstdint>

#include "platform/dos_facts.h"
#include "platform/pc.h"
#include "platform/pc_layout.h"
#include "services/console.h"
#include "services/figure_format.h"

namespace {

constexpr uint8_t Rows = pc::TextRows;
constexpr uint8_t Columns = pc::TextColumns;
constexpr uint8_t DefaultColor = 0x07;  // light grey on black, as DOS leaves it

uint8_t textColor = DefaultColor;

void Video(pc::Regs& regs) { pc::Interrupt(pc::dos::VideoVector, regs); }

// Zero-based, as the BIOS keeps it.
void SetCursor(uint8_t row, uint8_t column) {
  pc::Regs regs;
  regs.ax = pc::Word(pc::dos::video::SetCursorPosition, 0);
  regs.bx = 0;  // page 0
  regs.dx = pc::Word(row, column);
  Video(regs);
}

void GetCursor(uint8_t& row, uint8_t& column) {
  pc::Regs regs;
  regs.ax = pc::Word(pc::dos::video::GetCursorPosition, 0);
  regs.bx = 0;
  Video(regs);
  row = pc::High(regs.dx);
  column = pc::Low(regs.dx);
}

}  // namespace

void ResetConsole() { textColor = DefaultColor; }

void ClearConsole() {
  pc::Regs regs;
  regs.ax = pc::Word(pc::dos::video::ScrollUp, 0);  // AL 0: blank the whole window
  regs.bx = pc::Word(textColor, 0);
  regs.cx = 0x0000;                   // row 1, column 1
  regs.dx = pc::Word(Rows - 2, Columns - 1);  // row 24, column 80
  Video(regs);
  SetCursor(0, 0);
}

// Positions off the screen are brought to its nearest edge.
void PlaceCursor(int16_t Row, int16_t Col) {
  auto clamp = [](int16_t value, uint8_t count) -> uint8_t {
    if (value < 1) return 0;
    if (value > count) return static_cast<uint8_t>(count - 1);
    return static_cast<uint8_t>(value - 1);
  };
  SetCursor(clamp(Row, Rows), clamp(Col, Columns));
}

void SetTextColor(int16_t ForeColor, int16_t BackColor) {
  const auto fore = static_cast<uint16_t>(ForeColor);
  const auto back = static_cast<uint16_t>(BackColor);
  textColor = static_cast<uint8_t>((back & 7u) * 16 + (fore & 15u) +
                                   ((fore & 16u) ? 128u : 0u));
}

void WriteText(const char* Text) {
  if (Text == nullptr || Text[0] == '\0') return;
  uint8_t row, column;
  GetCursor(row, column);
  for (const char* p = Text; *p != '\0'; ++p) {
    pc::Regs regs;
    regs.ax = pc::Word(pc::dos::video::WriteCells, static_cast<uint8_t>(*p));
    regs.bx = pc::Word(0, textColor);
    regs.cx = 1;
    Video(regs);
    if (column + 1 < Columns) {
      ++column;
    } else if (row + 1 < Rows) {
      column = 0;
      ++row;
    }
    SetCursor(row, column);
  }
}

void WriteLine(const char* Text) {
  WriteText(Text);
  uint8_t row, column;
  GetCursor(row, column);
  SetCursor(row + 1 < Rows ? static_cast<uint8_t>(row + 1) : row, 0);
}

void WriteFigure(const Real64& Value) {
  char text[FigureTextSize];
  FormatFigure(Value, text);
  WriteText(text);
}

void SetCursorShape(uint8_t StartLine, uint8_t EndLine) {
  pc::Regs regs;
  regs.ax = pc::Word(pc::dos::video::SetCursorShape, 0);
  regs.cx = pc::Word(StartLine, EndLine);
  Video(regs);
}

void GetCursorShape(uint8_t& StartLine, uint8_t& EndLine) {
  pc::Regs regs;
  regs.ax = pc::Word(pc::dos::video::GetCursorPosition, 0);
  Video(regs);
  StartLine = pc::High(regs.cx);
  EndLine = pc::Low(regs.cx);
}
