#include "platform/windows/screen/console_screen.h"

#include <algorithm>
#include <vector>

#include "app/main_sequence.h"

namespace windows {
namespace {

// The longest title a console keeps.
constexpr DWORD TitleLength = 32767;

std::vector<CHAR_INFO> ToCharInfo(const CellGrid& grid) {
  std::vector<CHAR_INFO> out(grid.cells.size());
  for (size_t i = 0; i < out.size(); ++i) {
    out[i].Char.UnicodeChar = static_cast<WCHAR>(grid.cells[i].character);
    out[i].Attributes = grid.cells[i].attributes;
  }
  return out;
}

// The console takes and gives at most 64 KB of cells a call: a large window
// goes in bands of whole rows.
constexpr int BandCells = 8192;

int BandRows(int columns) { return std::max(1, BandCells / std::max(columns, 1)); }

// Rows First to Last of Grid, to the buffer's cells from Origin on.
void WriteCells(HANDLE buffer, const CellGrid& grid, int first, int last, COORD origin = {0, 0}) {
  if (grid.columns <= 0 || grid.rows <= 0) return;
  std::vector<CHAR_INFO> cells = ToCharInfo(grid);
  const COORD size{static_cast<SHORT>(grid.columns), static_cast<SHORT>(grid.rows)};
  for (int from = first; from <= last; from += BandRows(grid.columns)) {
    const int to = std::min(last, from + BandRows(grid.columns) - 1);
    SMALL_RECT region{origin.X, static_cast<SHORT>(origin.Y + from),
                      static_cast<SHORT>(origin.X + grid.columns - 1),
                      static_cast<SHORT>(origin.Y + to)};
    WriteConsoleOutputW(buffer, cells.data(), size, COORD{0, static_cast<SHORT>(from)}, &region);
  }
}

}  // namespace

ConsoleScreen::~ConsoleScreen() {
  if (user_ != INVALID_HANDLE_VALUE) CloseHandle(user_);
}

bool ConsoleScreen::Open() {
  user_ = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                      nullptr, OPEN_EXISTING, 0, nullptr);
  if (user_ == INVALID_HANDLE_VALUE) return false;
  if (!GetConsoleScreenBufferInfo(user_, &userInfo_)) {
    CloseHandle(user_);
    user_ = INVALID_HANDLE_VALUE;
    return false;
  }
  const SMALL_RECT& w = userInfo_.srWindow;
  window_ = CellGrid(w.Right - w.Left + 1, w.Bottom - w.Top + 1);
  std::vector<CHAR_INFO> cells(window_.cells.size());
  const COORD size{static_cast<SHORT>(window_.columns), static_cast<SHORT>(window_.rows)};
  for (int from = 0; from < window_.rows; from += BandRows(window_.columns)) {
    const int to = std::min(window_.rows - 1, from + BandRows(window_.columns) - 1);
    SMALL_RECT region{w.Left, static_cast<SHORT>(w.Top + from), w.Right,
                      static_cast<SHORT>(w.Top + to)};
    ReadConsoleOutputW(user_, cells.data(), size, COORD{0, static_cast<SHORT>(from)}, &region);
  }
  for (size_t i = 0; i < cells.size(); ++i) {
    window_.cells[i].character = static_cast<char16_t>(cells[i].Char.UnicodeChar);
    window_.cells[i].attributes = cells[i].Attributes;
  }
  return true;
}

void ConsoleScreen::Show(const CellGrid& cells, int row, int column, bool visible) {
  if (user_ == INVALID_HANDLE_VALUE) return;
  const bool first = program_ == nullptr;
  if (first) {
    program_ =
        CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
    if (program_ == INVALID_HANDLE_VALUE) {
      program_ = nullptr;
      return;
    }
    // As large as the user's window, and all of it in view.
    SetConsoleScreenBufferSize(
        program_, COORD{static_cast<SHORT>(window_.columns), static_cast<SHORT>(window_.rows)});
    SMALL_RECT all{0, 0, static_cast<SHORT>(window_.columns - 1),
                   static_cast<SHORT>(window_.rows - 1)};
    SetConsoleWindowInfo(program_, TRUE, &all);
  }
  // The cursor before the cells, and the cells before the buffer is shown:
  // whoever sees the page sees all of it. Each call is a round trip to the
  // console: the cursor is set only when it changed.
  const int lastRow = std::max(cells.rows - 1, 0), lastColumn = std::max(cells.columns - 1, 0);
  const Cursor wanted{std::min(row, lastRow), std::min(column, lastColumn), visible};
  if (first || !(wanted == cursor_)) {
    CONSOLE_CURSOR_INFO info{};
    GetConsoleCursorInfo(program_, &info);
    info.bVisible = visible ? TRUE : FALSE;
    SetConsoleCursorInfo(program_, &info);
    SetConsoleCursorPosition(
        program_, COORD{static_cast<SHORT>(wanted.column), static_cast<SHORT>(wanted.row)});
    cursor_ = wanted;
  }
  WriteCells(program_, cells, 0, cells.rows - 1);
  if (first) {
    std::wstring title(TitleLength + 1, L'\0');
    title.resize(GetConsoleTitleW(title.data(), TitleLength + 1));
    title_ = title;
    titleRead_ = true;
    std::wstring own;
    for (const char* c = ProductTitle; *c != '\0'; ++c) own += static_cast<wchar_t>(*c);
    SetConsoleTitleW(own.c_str());
    SetConsoleActiveScreenBuffer(program_);
  }
}

void ConsoleScreen::ShowRows(const CellGrid& cells, const std::vector<int>& rows) {
  if (program_ == nullptr) return;
  for (const int row : rows) {
    if (row < cells.rows) WriteCells(program_, cells, row, row);
  }
}

void ConsoleScreen::GiveBack() {
  if (program_ == nullptr) return;
  SetConsoleActiveScreenBuffer(user_);
  CloseHandle(program_);
  program_ = nullptr;
  if (titleRead_) SetConsoleTitleW(title_.c_str());
}

void ConsoleScreen::WriteOnUserScreen(const std::vector<std::u16string>& lines) {
  if (user_ == INVALID_HANDLE_VALUE) return;
  std::wstring text;
  for (const std::u16string& line : lines) {
    text.append(line.begin(), line.end());
    text += L"\r\n";
  }
  DWORD written = 0;
  WriteConsoleW(user_, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

}  // namespace windows
