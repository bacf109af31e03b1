// A small terminal for the tests: it replays the bytes a program writes (the
// cursor placed and moved, SGR attributes and colours, text in UTF-8, the
// line-drawing set, the screens and the clears of the ANSI terminals' entries)
// onto a grid of cells, as xterm and the Linux console do, so that a test
// can look at what a user would see. A sequence it does not know is an
// error, not skipped: what it shows is then not what was written.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vt {

// How a cell is drawn. Colours are the terminal's numbers (0 to 255); -1 is
// the terminal's own.
struct Rendition {
  bool bold = false, blink = false, underline = false, reverse = false;
  bool dim = false, italic = false, invisible = false;
  int fore = -1, back = -1;
  bool operator==(const Rendition&) const = default;
};

struct Cell {
  std::u32string text = U" ";  // the glyph and its combining marks
  Rendition look;
  bool continued = false;  // the right half of a double-width glyph
  bool operator==(const Cell&) const = default;
};

struct Margins {
  bool autoMargins = true;  // am: text wraps at the right margin
  bool wrapsLate = true;    // xenl: only when the next glyph comes
};

class VirtualTerminal {
 public:
  VirtualTerminal(int Rows, int Columns, Margins M = {});

  void Feed(std::string_view Bytes);
  // What it did not understand, and where; empty while it understood all.
  const std::string& Error() const { return error_; }

  // The window made smaller or larger, what it showed kept where it fits.
  void Resize(int Rows, int Columns);

  int Rows() const { return rows_; }
  int Columns() const { return columns_; }
  const Cell& At(int Row, int Column) const;
  // The row's text in UTF-8, for messages.
  std::string Text(int Row) const;
  // Everything a user sees: the cells of the screen shown, and the cursor
  // when it is shown.
  bool SameScreen(const VirtualTerminal& Other) const;

  bool alternate = false;  // the program's own screen is shown
  bool cursorShown = true;
  int cursorRow = 0, cursorColumn = 0;
  Rendition pen;
  int scrolls = 0;  // lines scrolled off the top

 private:
  using Grid = std::vector<Cell>;
  Cell& CellAt(int row, int column);
  void Fail(const std::string& what);
  void Control(char32_t c);
  void Escape(std::string_view sequence);
  void Csi(std::string_view parameters, char final);
  void Sgr(const std::vector<int>& codes);
  void Print(char32_t glyph);
  void LineFeed();
  void Erase(int from, int to);  // cells, counted from the top left
  void Blank(Cell& cell) const;
  void BreakWideGlyphAt(int row, int column);

  int rows_, columns_;
  Margins margins_;
  Grid cells_, normal_;  // the screen shown; the normal one while the other is
  int savedRow_ = 0, savedColumn_ = 0;
  bool wrapPending_ = false;
  char32_t last_ = U' ';                  // the glyph printed last, for a repeat
  bool lineDrawing_[2] = {false, false};  // G0 and G1 hold the line-drawing set
  int shift_ = 0;                         // which of them is in use
  std::string partial_;                   // an escape or UTF-8 sequence cut by a write
  std::string error_;
  size_t fed_ = 0;  // bytes replayed, for messages
};

}  // namespace vt
