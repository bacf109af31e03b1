// INT 10h: the video BIOS functions the program and its console use. One case
// per function: read the registers, call the function's named routine, set
// the registers it answers in.
#include "platform/dos_facts.h"
#include "platform/emulated/machine.h"

namespace emu {

// Answers go back in the caller's registers. A function without a case leaves them all as they
// came, with no sign of failure.
void Machine::Int10(pc::Regs& r) {
  namespace video = pc::dos::video;
  const uint8_t function = pc::High(r.ax);
  switch (function) {
    case video::SetCursorShape:
      SetCursorShape(r.cx);
      break;
    case video::SetCursorPosition:
      SetCursorPosition(pc::High(r.bx), pc::High(r.dx), pc::Low(r.dx));
      break;
    case video::GetCursorPosition: {
      uint8_t row, column;
      GetCursorPosition(pc::High(r.bx), row, column);
      r.dx = pc::Word(row, column);
      // The data area holds one cursor shape for all pages, so CX is the same whichever page BH
      // names; only the position is kept per page.
      r.cx = Bda(pc::bda::CursorShape);
      break;
    }
    case video::ScrollUp:
    case video::ScrollDown:
      Scroll(function == video::ScrollUp, pc::Low(r.ax), pc::High(r.bx), pc::High(r.cx),
             pc::Low(r.cx), pc::High(r.dx), pc::Low(r.dx));
      break;
    case video::ReadCell:
      r.ax = ReadCell(pc::High(r.bx));
      break;
    case video::WriteCells: {
      const uint8_t attr = pc::Low(r.bx);
      WriteCells(pc::High(r.bx), pc::Low(r.ax), &attr, r.cx);
      break;
    }
    case video::WriteCharacters:
      // The null attribute is what sets this function apart from WriteCells above: BL is ignored
      // and the colours on the page stay.
      WriteCells(pc::High(r.bx), pc::Low(r.ax), nullptr, r.cx);
      break;
    case video::Teletype:  // on the active page
      Teletype(pc::Low(r.ax));
      break;
    case video::GetVideoState:
      r.ax = pc::Word(BdaByte(pc::bda::Columns), BdaByte(pc::bda::VideoMode));
      // Only BH carries an answer; BL is put back as the caller had it.
      r.bx = pc::Word(BdaByte(pc::bda::ActivePage), pc::Low(r.bx));
      break;
    default:
      break;
  }
}

// The page a call names; the monochrome adapter has only one.
uint8_t* Machine::PageBase(uint8_t page) {
  // The mask below keeps the number within eight pages, and the page length comes from the data
  // area: with a length of 4096, page 2 starts 8192 bytes into the text memory.
  if (config_.adapter == Adapter::Monochrome) page = 0;
  return TextPage() + (page & 7) * Bda(pc::bda::PageLength);
}

uint16_t Machine::CursorSlot(uint8_t page) const {
  // One word for each page, the row in the high byte and the column in the low: page 3's stands 6
  // bytes into the table.
  return static_cast<uint16_t>(pc::bda::CursorPositions + (page & 7) * 2);
}

void Machine::SetCursorShape(uint16_t lines) {
  SetBda(pc::bda::CursorShape, lines);
}

void Machine::SetCursorPosition(uint8_t page, uint8_t row, uint8_t column) {
  SetBda(CursorSlot(page), pc::Word(row, column));
}

void Machine::GetCursorPosition(uint8_t page, uint8_t& row, uint8_t& column) {
  const uint16_t position = Bda(CursorSlot(page));
  row = pc::High(position);
  column = pc::Low(position);
}

void Machine::Scroll(bool up, uint8_t lines, uint8_t attr, uint8_t top,
                     uint8_t left, uint8_t bottomRow, uint8_t rightColumn) {
  const int rows = ScreenRows(), columns = ScreenColumns();
  const int bottom = bottomRow >= rows ? rows - 1 : bottomRow;
  const int right = rightColumn >= columns ? columns - 1 : rightColumn;
  // Tested after the clamping, so a window that starts below or right of the screen also ends
  // here, and height is at least 1 from here on.
  if (top > bottom || left > right) return;
  uint8_t* page = PageBase(BdaByte(pc::bda::ActivePage));
  const int height = bottom - top + 1;
  // Zero lines, or more than the window holds, blanks the whole window. Otherwise, with rows 5 to
  // 9 scrolled up by 2, height is 5: rows 5 to 7 take rows 7 to 9, and rows 8 and 9 are blanked.
  const int shift = (lines == 0 || lines > height) ? height : lines;
  auto cell = [&](int row, int col) { return page + (row * columns + col) * 2; };
  // Rows are filled from the edge the text moves towards, so each source row is read before it is
  // overwritten. The other direction would repeat the same rows through the window.
  for (int i = 0; i < height; ++i) {
    const int row = up ? top + i : bottom - i;
    const int from = up ? row + shift : row - shift;
    for (int col = left; col <= right; ++col) {
      uint8_t* to = cell(row, col);
      // Past this bound the source row lies outside the window, so it is not read and the cell is
      // blanked with the caller's attribute.
      if (i < height - shift) {
        const uint8_t* src = cell(from, col);
        to[0] = src[0];
        to[1] = src[1];
      } else {
        to[0] = ' ';
        to[1] = attr;
      }
    }
  }
}

uint16_t Machine::ReadCell(uint8_t page) {
  uint8_t row, column;
  GetCursorPosition(page, row, column);
  const uint8_t* c = PageBase(page) + (row * ScreenColumns() + column) * 2;
  // Attribute in the high byte and character in the low, which Int10 hands on as AH and AL.
  return pc::Word(c[1], c[0]);
}

// The BIOS writes on from the cursor without moving it, and stops at the end
// of the page. Without attr the cells keep theirs.
void Machine::WriteCells(uint8_t page, uint8_t character, const uint8_t* attr,
                         uint16_t count) {
  uint8_t row, column;
  GetCursorPosition(page, row, column);
  uint8_t* base = PageBase(page);
  const int columns = ScreenColumns(), cells = ScreenRows() * columns;
  // The index runs on linearly, so a long count goes over into the next row. On 80 x 25, a count
  // of 5 at row 24, column 78 starts at cell 1998 and writes two cells, as the page ends at 2000.
  for (int i = row * columns + column, n = 0; n < count && i < cells; ++i, ++n) {
    base[i * 2] = character;
    if (attr != nullptr) base[i * 2 + 1] = *attr;
  }
}

void Machine::Teletype(uint8_t character) {
  const int rows = ScreenRows(), columns = ScreenColumns(), rowBytes = columns * 2;
  auto cellAt = [columns](int row, int col) { return (row * columns + col) * 2; };
  const uint8_t active = BdaByte(pc::bda::ActivePage);
  uint8_t row, col;
  GetCursorPosition(active, row, col);
  uint8_t* page = PageBase(active);
  if (character == 0x0D) {
    col = 0;
  } else if (character == 0x0A) {
    ++row;
  } else if (character == 0x08) {
    // Backspace only moves the cursor; it erases nothing and stops at column 0.
    if (col > 0) --col;
  } else if (character != 0x07) {
    // Only the character byte is written, so the cell keeps its colours. The bell, 07h, skips this
    // and leaves the cursor where it was.
    page[cellAt(row, col)] = character;
    // A character in the last column of the last row makes row equal to rows, which the scroll
    // below brings back into the page.
    if (++col >= columns) {
      col = 0;
      ++row;
    }
  }
  if (row >= rows) {
    // Scroll the page up one line, the new line in the attribute of the
    // cell the cursor leaves, as the BIOS does.
    const uint8_t attr = page[cellAt(rows - 1, col) + 1];
    // Copying upwards in memory is sound because each byte's source lies one row ahead, not yet
    // overwritten. With 25 rows of 160 bytes, 3840 bytes move.
    for (int i = 0; i < (rows - 1) * rowBytes; ++i) page[i] = page[i + rowBytes];
    for (int c = 0; c < columns; ++c) {
      page[cellAt(rows - 1, c)] = ' ';
      page[cellAt(rows - 1, c) + 1] = attr;
    }
    row = static_cast<uint8_t>(rows - 1);
  }
  SetCursorPosition(active, row, col);
}

}  // namespace emu
