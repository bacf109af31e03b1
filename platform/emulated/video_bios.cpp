// INT 10h: the video BIOS functions the program and its console use.
#include "platform/emulated/machine.h"

namespace emu {

namespace {

constexpr uint16_t Rows = 25;
constexpr uint16_t Columns = 80;

}  // namespace

void Machine::Int10(pc::Regs& r) {
  const uint8_t function = pc::High(r.ax);
  const bool mono = config_.adapter == Adapter::Monochrome;
  // The page a call names; the monochrome adapter has only one.
  auto pageBase = [&](uint8_t page) -> uint8_t* {
    if (mono) page = 0;
    return TextPage() + (page & 7) * 4096;
  };
  auto cursorSlot = [&](uint8_t page) -> uint16_t {
    return static_cast<uint16_t>(0x50 + (page & 7) * 2);
  };
  auto cursor = [&](uint8_t page, uint8_t& row, uint8_t& col) {
    col = At(0x40, cursorSlot(page));
    row = At(0x40, static_cast<uint16_t>(cursorSlot(page) + 1));
  };
  auto setCursor = [&](uint8_t page, uint8_t row, uint8_t col) {
    At(0x40, cursorSlot(page)) = col;
    At(0x40, static_cast<uint16_t>(cursorSlot(page) + 1)) = row;
  };

  switch (function) {
    case 0x01:  // cursor shape: CH start line, CL end line
      At(0x40, 0x60) = pc::Low(r.cx);
      At(0x40, 0x61) = pc::High(r.cx);
      break;
    case 0x02:  // set cursor position: BH page, DH row, DL column
      setCursor(pc::High(r.bx), pc::High(r.dx), pc::Low(r.dx));
      break;
    case 0x03: {  // get cursor position and shape
      uint8_t row, col;
      cursor(pc::High(r.bx), row, col);
      r.dx = pc::Word(row, col);
      r.cx = static_cast<uint16_t>(At(0x40, 0x60) | (At(0x40, 0x61) << 8));
      break;
    }
    case 0x06:    // scroll a window up (AL 0: clear it)
    case 0x07: {  // scroll a window down
      const int lines = pc::Low(r.ax);
      const uint8_t attr = pc::High(r.bx);
      int top = pc::High(r.cx), left = pc::Low(r.cx);
      int bottom = pc::High(r.dx), right = pc::Low(r.dx);
      if (bottom >= Rows) bottom = Rows - 1;
      if (right >= Columns) right = Columns - 1;
      if (top > bottom || left > right) break;
      uint8_t* page = pageBase(At(0x40, 0x62));
      const int height = bottom - top + 1;
      const int shift = (lines == 0 || lines > height) ? height : lines;
      auto cell = [&](int row, int col) { return page + (row * Columns + col) * 2; };
      for (int i = 0; i < height; ++i) {
        const int row = function == 0x06 ? top + i : bottom - i;
        const int from = function == 0x06 ? row + shift : row - shift;
        for (int col = left; col <= right; ++col) {
          uint8_t* to = cell(row, col);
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
      break;
    }
    case 0x08: {  // read character and attribute at the cursor
      uint8_t row, col;
      cursor(pc::High(r.bx), row, col);
      const uint8_t* c = pageBase(pc::High(r.bx)) + (row * Columns + col) * 2;
      r.ax = pc::Word(c[1], c[0]);
      break;
    }
    case 0x09:    // write character and attribute at the cursor, CX times
    case 0x0A: {  // write character only
      uint8_t row, col;
      cursor(pc::High(r.bx), row, col);
      uint8_t* page = pageBase(pc::High(r.bx));
      // The BIOS writes on from the cursor without moving it, and stops at
      // the end of the page.
      for (int i = row * Columns + col, n = 0; n < r.cx && i < Rows * Columns;
           ++i, ++n) {
        page[i * 2] = pc::Low(r.ax);
        if (function == 0x09) page[i * 2 + 1] = pc::Low(r.bx);
      }
      break;
    }
    case 0x0E: {  // teletype output on the active page
      const uint8_t active = At(0x40, 0x62);
      uint8_t row, col;
      cursor(active, row, col);
      uint8_t* page = pageBase(active);
      const uint8_t ch = pc::Low(r.ax);
      if (ch == 0x0D) {
        col = 0;
      } else if (ch == 0x0A) {
        ++row;
      } else if (ch == 0x08) {
        if (col > 0) --col;
      } else if (ch != 0x07) {
        page[(row * Columns + col) * 2] = ch;
        if (++col >= Columns) {
          col = 0;
          ++row;
        }
      }
      if (row >= Rows) {
        // Scroll the page up one line, the new line in the attribute of the
        // cell the cursor leaves, as the BIOS does.
        const uint8_t attr = page[((Rows - 1) * Columns + col) * 2 + 1];
        for (int i = 0; i < (Rows - 1) * Columns * 2; ++i)
          page[i] = page[i + Columns * 2];
        for (int c = 0; c < Columns; ++c) {
          page[((Rows - 1) * Columns + c) * 2] = ' ';
          page[((Rows - 1) * Columns + c) * 2 + 1] = attr;
        }
        row = Rows - 1;
      }
      setCursor(active, row, col);
      break;
    }
    case 0x0F:  // video state: AL mode, AH columns, BH active page
      r.ax = pc::Word(At(0x40, 0x4A), At(0x40, 0x49));
      r.bx = pc::Word(At(0x40, 0x62), pc::Low(r.bx));
      break;
    default:
      break;
  }
}

}  // namespace emu
