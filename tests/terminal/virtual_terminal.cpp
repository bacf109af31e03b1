/*
 * Emulates a terminal's screen in memory: a stream of output bytes goes in, and a grid of cells
 * with text and look comes out. Feed cuts the stream into control characters, escape sequences and
 * UTF-8 glyphs and hands them to Control, Escape (on to Csi and Sgr) and Print, which share the
 * cursor, the pen and the grid. Input it doesn't model is recorded by Fail, and from then on Feed
 * processes nothing more. A sequence split between two Feed calls waits in partial_ for the rest.
 */
#include "tests/terminal/virtual_terminal.h"

#include <algorithm>
#include <clocale>
#include <cwchar>

#include "platform/text/utf8.h"

namespace vt {
namespace {

// The line-drawing set (DEC special graphics) for '_' to '~'.
constexpr char32_t LineDrawing[] = {
    U'\u00A0', U'\u25C6', U'\u2592', U'\u2409', U'\u240C', U'\u240D', U'\u240A', U'\u00B0',
    U'\u00B1', U'\u2424', U'\u240B', U'\u2518', U'\u2510', U'\u250C', U'\u2514', U'\u253C',
    U'\u23BA', U'\u23BB', U'\u2500', U'\u23BC', U'\u23BD', U'\u251C', U'\u2524', U'\u2534',
    U'\u252C', U'\u2502', U'\u2264', U'\u2265', U'\u03C0', U'\u2260', U'\u00A3', U'\u00B7'};

// Splits CSI parameters at the semicolons: "" gives an empty list, "2;5" gives {2, 5} and ";5"
// gives {-1, 5}. The last number has no semicolon after it, so it is added after the loop.
std::vector<int> Numbers(std::string_view text) {
  std::vector<int> numbers;
  int n = -1;  // -1: left out, the default
  for (const char c : text) {
    if (c == ';') {
      numbers.push_back(n);
      n = -1;
    } else if (c >= '0' && c <= '9') {
      n = (n < 0 ? 0 : n * 10) + (c - '0');
    }
  }
  if (!text.empty()) numbers.push_back(n);
  return numbers;
}

// A parameter that is missing, left out or 0 takes the default, so a cursor move by 0 moves by 1.
int Or(const std::vector<int>& numbers, size_t at, int otherwise) {
  return at < numbers.size() && numbers[at] > 0 ? numbers[at] : otherwise;
}

}  // namespace

// Glyph widths as a terminal in UTF-8 has them.
VirtualTerminal::VirtualTerminal(int rows, int columns, Margins m)
    : rows_(rows), columns_(columns), margins_(m), cells_(static_cast<size_t>(rows * columns)) {
  // Print's wcwidth depends on LC_CTYPE, which is set here for the whole process, not just for
  // this object.
  std::setlocale(LC_CTYPE, "C.UTF-8");
}

// Cells lie row by row: with 80 columns, row 2, column 5 is cell 165. Nothing is checked here, so
// callers must stay within the screen.
const Cell& VirtualTerminal::At(int row, int column) const {
  return cells_[static_cast<size_t>(row * columns_ + column)];
}

Cell& VirtualTerminal::CellAt(int row, int column) {
  return cells_[static_cast<size_t>(row * columns_ + column)];
}

// The right half of a double-width glyph has empty text, so such a glyph comes out once, and the
// string may hold fewer glyphs than the row has columns.
std::string VirtualTerminal::Text(int row) const {
  std::string text;
  for (int c = 0; c < columns_; ++c) {
    for (const char32_t g : At(row, c).text) text::AppendUtf8(text, g);
  }
  return text;
}

// The cursor's position, the pen and the scroll count are left out, so screens reached by
// different output can still match.
bool VirtualTerminal::SameScreen(const VirtualTerminal& other) const {
  return cells_ == other.cells_ && alternate == other.alternate && cursorShown == other.cursorShown;
}

// Only the first failure is kept. The count leaves out the sequence being handled, because Feed
// adds its length only afterwards.
void VirtualTerminal::Fail(const std::string& what) {
  if (error_.empty()) error_ = what + " (after " + std::to_string(fed_) + " bytes)";
}

// Keeps the top left part that fits both sizes, with no rewrapping of lines.
void VirtualTerminal::Resize(int rows, int columns) {
  auto resized = [&](const Grid& from) {
    Grid to(static_cast<size_t>(rows * columns));
    for (int r = 0; r < rows && r < rows_; ++r) {
      for (int c = 0; c < columns && c < columns_; ++c) {
        to[static_cast<size_t>(r * columns + c)] = from[static_cast<size_t>(r * columns_ + c)];
      }
    }
    return to;
  };
  cells_ = resized(cells_);
  // The saved normal screen matters only while the alternate one is shown; otherwise the next
  // switch overwrites it.
  if (alternate) normal_ = resized(normal_);
  // The sizes may change only after the copying, since resized reads rows_ and columns_ as the old
  // dimensions.
  rows_ = rows;
  columns_ = columns;
  if (cursorRow >= rows_) cursorRow = rows_ - 1;
  if (cursorColumn >= columns_) cursorColumn = columns_ - 1;
  wrapPending_ = false;
}

void VirtualTerminal::Feed(std::string_view bytes) {
  const std::string data = partial_ + std::string(bytes);
  partial_.clear();
  size_t i = 0;
  // Puts off everything from the start of an unfinished sequence. Those bytes aren't in fed_ yet,
  // so they are counted once, when the sequence is complete.
  auto keep = [&] { partial_ = data.substr(i); };
  while (i < data.size() && error_.empty()) {
    const auto b = static_cast<unsigned char>(data[i]);
    if (b == 0x1B) {
      if (i + 1 >= data.size()) return keep();
      const char kind = data[i + 1];
      size_t end = i + 2;  // past the sequence
      if (kind == '[') {
        while (end < data.size() && data[end] >= 0x20 && data[end] <= 0x3F) ++end;
        // The loop stops on the final byte, as on H in "[2;5H"; without one in the data yet, the
        // whole sequence waits.
        if (end >= data.size()) return keep();
        ++end;
      } else if (kind == '(' || kind == ')') {
        if (i + 2 >= data.size()) return keep();
        ++end;
      }
      // Passed on without the ESC byte but with its final character, for instance "[2;5H".
      Escape(std::string_view(data).substr(i + 1, end - i - 1));
      fed_ += end - i;
      i = end;
    } else if (b < 0x20 || b == 0x7F) {
      Control(b);
      ++fed_;
      ++i;
    } else {
      // The lead byte tells the length: U+2500 is E2 94 80, and E2 gives 3. If the data ends
      // before that, the glyph waits for the next call.
      const size_t length = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
      if (i + length > data.size()) return keep();
      const std::u32string glyphs = text::DecodeUtf8(std::string_view(data).substr(i, length));
      if (glyphs.size() != 1) Fail("a UTF-8 sequence cut short");
      for (const char32_t g : glyphs) Print(g);
      fed_ += length;
      i += length;
    }
  }
}

// Codes without a case, the tab among them, are failures rather than being ignored.
void VirtualTerminal::Control(char32_t c) {
  switch (c) {
    case U'\r':
      cursorColumn = 0;
      wrapPending_ = false;
      break;
    case U'\n':
      LineFeed();
      break;
    case U'\b':
      if (cursorColumn > 0) --cursorColumn;
      wrapPending_ = false;
      break;
    case 0x07:  // the bell
      break;
    case 0x0E:  // shift out: G1
      shift_ = 1;
      break;
    case 0x0F:  // shift in: G0
      shift_ = 0;
      break;
    default:
      Fail("control character " + std::to_string(static_cast<int>(c)));
  }
}

void VirtualTerminal::Escape(std::string_view s) {
  switch (s[0]) {
    case '[':
      // "[2;5H" becomes the parameters "2;5" and the final byte H.
      return Csi(s.substr(1, s.size() - 2), s.back());
    case '(':
    case ')':
      if (s[1] != '0' && s[1] != 'B') return Fail("character set " + std::string(s));
      // This only sets up G0 or G1; which of them Print uses depends on shift_.
      lineDrawing_[s[0] == ')' ? 1 : 0] = s[1] == '0';
      return;
    // The saved position is shared with mode 1049, so either one overwrites what the other saved.
    case '7':
      savedRow_ = cursorRow;
      savedColumn_ = cursorColumn;
      return;
    case '8':
      cursorRow = savedRow_;
      cursorColumn = savedColumn_;
      wrapPending_ = false;
      return;
    case '=':  // the keypad's modes: nothing on the screen
    case '>':
      return;
    default:
      Fail("escape " + std::string(s));
  }
}

void VirtualTerminal::Csi(std::string_view parameters, char final) {
  const bool isPrivate = !parameters.empty() && parameters[0] == '?';
  if (isPrivate) parameters.remove_prefix(1);
  // With the leading '?' gone, only digits and semicolons may remain, which Numbers relies on
  // because it skips other characters.
  for (const char c : parameters) {
    if ((c < '0' || c > '9') && c != ';') return Fail("CSI " + std::string(parameters) + final);
  }
  const std::vector<int> n = Numbers(parameters);
  auto clampCursor = [this] {
    cursorRow = cursorRow < 0 ? 0 : cursorRow >= rows_ ? rows_ - 1 : cursorRow;
    cursorColumn = cursorColumn < 0 ? 0 : cursorColumn >= columns_ ? columns_ - 1 : cursorColumn;
    wrapPending_ = false;
  };
  // The cursor as an index into the grid, for the erasing below, which works on half-open ranges
  // of cells.
  const int cursorCell = cursorRow * columns_ + cursorColumn;
  if (isPrivate) {
    if (final == 'c') return;  // the Linux console's cursor shape
    if (final != 'h' && final != 'l') return Fail("CSI ?" + std::string(parameters) + final);
    const bool on = final == 'h';
    for (const int mode : n) {
      switch (mode) {
        case 1049:  // the alternate screen, cleared, the cursor saved
          // Switching to the screen already shown does nothing; otherwise a second "on" would
          // replace the saved normal screen with the alternate one.
          if (on == alternate) break;
          if (on) {
            savedRow_ = cursorRow;
            savedColumn_ = cursorColumn;
            normal_ = cells_;
            cells_.assign(cells_.size(), Cell{});
          } else {
            cells_ = normal_;
            cursorRow = savedRow_;
            cursorColumn = savedColumn_;
          }
          alternate = on;
          wrapPending_ = false;
          break;
        case 25:
          cursorShown = on;
          break;
        case 12:  // a blinking cursor
        case 1:   // the cursor keys' mode
          break;
        default:
          return Fail("mode ?" + std::to_string(mode));
      }
    }
    return;
  }
  switch (final) {
    case 'H':
    case 'f':
      // Positions count from 1 in the sequence and from 0 here: "2;5" is row 1, column 4, and no
      // parameters mean the top left corner.
      cursorRow = Or(n, 0, 1) - 1;
      cursorColumn = Or(n, 1, 1) - 1;
      return clampCursor();
    case 'A':
      cursorRow -= Or(n, 0, 1);
      return clampCursor();
    case 'B':
      cursorRow += Or(n, 0, 1);
      return clampCursor();
    case 'C':
      cursorColumn += Or(n, 0, 1);
      return clampCursor();
    case 'D':
      cursorColumn -= Or(n, 0, 1);
      return clampCursor();
    case 'G':
      cursorColumn = Or(n, 0, 1) - 1;
      return clampCursor();
    case 'd':
      cursorRow = Or(n, 0, 1) - 1;
      return clampCursor();
    case 'J':
      switch (n.empty() || n[0] < 0 ? 0 : n[0]) {
        case 0:
          return Erase(cursorCell, rows_ * columns_);
        case 1:
          // The cursor's own cell is erased too, hence the + 1.
          return Erase(0, cursorCell + 1);
        case 2:
          return Erase(0, rows_ * columns_);
        default:
          return Fail("CSI " + std::string(parameters) + "J");
      }
    case 'K': {
      const int line = cursorRow * columns_;
      switch (n.empty() || n[0] < 0 ? 0 : n[0]) {
        case 0:
          return Erase(cursorCell, line + columns_);
        case 1:
          return Erase(line, cursorCell + 1);
        case 2:
          return Erase(line, line + columns_);
        default:
          return Fail("CSI " + std::string(parameters) + "K");
      }
    }
    case 'X':  // blanks from the cursor on, which stays
      return Erase(cursorCell,
                   cursorRow * columns_ + std::min(columns_, cursorColumn + Or(n, 0, 1)));
    case 'b':  // the last glyph again
      // last_ is the glyph after line-drawing translation. Its results all lie beyond '~', so
      // Print doesn't translate them a second time.
      for (int i = Or(n, 0, 1); i > 0; --i) Print(last_);
      return;
    case 'm':
      return Sgr(n);
    case 't':  // the window's title stack and the like
      return;
    default:
      Fail("CSI " + std::string(parameters) + final);
  }
}

// Codes apply from left to right on top of the pen, and printed glyphs take a copy of it. An empty
// list resets it, as does a code left out, which counts as 0.
void VirtualTerminal::Sgr(const std::vector<int>& codes) {
  if (codes.empty()) pen = Rendition{};
  for (size_t i = 0; i < codes.size(); ++i) {
    const int code = codes[i] < 0 ? 0 : codes[i];
    if (code == 38 || code == 48) {
      if (i + 2 >= codes.size() || codes[i + 1] != 5) return Fail("SGR 38/48 other than 5;N");
      (code == 38 ? pen.fore : pen.back) = codes[i + 2];
      // The colour takes three codes, so "38;5;12;1" sets fore to 12 and goes on with 1, bold.
      // Code 94 gives the same 94 - 90 + 8 = 12.
      i += 2;
    } else if (code >= 30 && code <= 37) {
      pen.fore = code - 30;
    } else if (code >= 40 && code <= 47) {
      pen.back = code - 40;
    } else if (code >= 90 && code <= 97) {
      pen.fore = code - 90 + 8;
    } else if (code >= 100 && code <= 107) {
      pen.back = code - 100 + 8;
    } else {
      switch (code) {
        case 0:
          pen = Rendition{};
          break;
        case 1:
          pen.bold = true;
          break;
        case 2:
          pen.dim = true;
          break;
        case 3:
          pen.italic = true;
          break;
        case 4:
          pen.underline = true;
          break;
        case 5:
          pen.blink = true;
          break;
        case 7:
          pen.reverse = true;
          break;
        case 8:
          pen.invisible = true;
          break;
        case 22:
          pen.bold = pen.dim = false;
          break;
        case 23:
          pen.italic = false;
          break;
        case 24:
          pen.underline = false;
          break;
        case 25:
          pen.blink = false;
          break;
        case 27:
          pen.reverse = false;
          break;
        case 28:
          pen.invisible = false;
          break;
        case 39:
          pen.fore = -1;
          break;
        case 49:
          pen.back = -1;
          break;
        default:
          return Fail("SGR " + std::to_string(code));
      }
    }
  }
}

// As a terminal with bce erases: blanks in the pen's background.
void VirtualTerminal::Blank(Cell& cell) const {
  cell = Cell{};
  cell.look.back = pen.back;
}

void VirtualTerminal::Erase(int from, int to) {
  for (int i = from; i < to; ++i) Blank(cells_[static_cast<size_t>(i)]);
  wrapPending_ = false;
}

// The column stays as it is. On the last row the top row is dropped and a blank one added, so the
// grid keeps its size and the cursor its row.
void VirtualTerminal::LineFeed() {
  wrapPending_ = false;
  if (cursorRow + 1 < rows_) {
    ++cursorRow;
    return;
  }
  ++scrolls;
  cells_.erase(cells_.begin(), cells_.begin() + columns_);
  Cell blank;
  Blank(blank);
  cells_.insert(cells_.end(), static_cast<size_t>(columns_), blank);
}

// A glyph written over half of a double-width one takes the other half too.
void VirtualTerminal::BreakWideGlyphAt(int row, int column) {
  if (column < 0 || column >= columns_) return;
  Cell& cell = CellAt(row, column);
  if (cell.continued && column > 0) Blank(CellAt(row, column - 1));
  if (column + 1 < columns_ && CellAt(row, column + 1).continued) Blank(CellAt(row, column + 1));
  Blank(cell);
}

void VirtualTerminal::Print(char32_t glyph) {
  // 'q' is 18 places after '_', and entry 18 is U+2500, the horizontal line.
  if (lineDrawing_[shift_] && glyph >= U'_' && glyph <= U'~') glyph = LineDrawing[glyph - U'_'];
  const int width = wcwidth(static_cast<wchar_t>(glyph));
  if (width == 0) {
    // A combining mark goes on the glyph before the cursor.
    int column = wrapPending_ ? cursorColumn : cursorColumn - 1;
    // On the right half of a double-width glyph, the mark belongs to the left half, which holds
    // the text. With nothing to the left, the mark is dropped.
    if (column >= 0 && CellAt(cursorRow, column).continued) --column;
    if (column >= 0) CellAt(cursorRow, column).text += glyph;
    return;
  }
  if (width < 0) return Fail("a glyph that takes no place: U+" + std::to_string(glyph));
  // A wrap put off earlier happens now that another glyph arrives. A double-width glyph also wraps
  // when only the last column is left, as its halves can't be on two rows.
  if (wrapPending_ || (width == 2 && cursorColumn + 1 >= columns_)) {
    if (!margins_.autoMargins) {
      if (width == 2) return Fail("a double-width glyph at the margin");
    } else {
      cursorColumn = 0;
      LineFeed();
    }
  }
  wrapPending_ = false;
  last_ = glyph;
  BreakWideGlyphAt(cursorRow, cursorColumn);
  if (width == 2) BreakWideGlyphAt(cursorRow, cursorColumn + 1);
  Cell& cell = CellAt(cursorRow, cursorColumn);
  cell.text = std::u32string(1, glyph);
  cell.look = pen;
  if (width == 2) {
    Cell& right = CellAt(cursorRow, cursorColumn + 1);
    right.text.clear();
    right.look = pen;
    right.continued = true;
  }
  cursorColumn += width;
  // With 80 columns, a glyph in column 79 brings the cursor to 80. It then stays on 79 without
  // automatic margins, stays there with a wrap pending if the terminal wraps late, or else moves
  // to the next row at once.
  if (cursorColumn < columns_) return;
  if (!margins_.autoMargins) {
    cursorColumn = columns_ - 1;
  } else if (margins_.wrapsLate) {
    cursorColumn = columns_ - 1;
    wrapPending_ = true;
  } else {
    cursorColumn = 0;
    LineFeed();
  }
}

}  // namespace vt
