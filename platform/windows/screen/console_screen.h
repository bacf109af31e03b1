// The console's screen buffers: the user's, as it was when the program
// started (taken from CONOUT$, not from standard output, which under wine
// follows whichever buffer is active), and the program's own, made when the
// first page is shown and made active; at the end the user's is made active
// again, so that its text, colours, cursor and scrolling come back exactly,
// and the window's title with them.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/windows/screen/console_cells.h"

namespace windows {

class ConsoleScreen {
 public:
  ConsoleScreen() = default;
  ~ConsoleScreen();
  ConsoleScreen(const ConsoleScreen&) = delete;
  ConsoleScreen& operator=(const ConsoleScreen&) = delete;

  // The user's buffer and what its window shows; false when there is none.
  bool Open();
  const CellGrid& UserWindow() const { return window_; }

  // Draws Cells (the window's size) on the program's buffer, with the
  // cursor at Row and Column (0-based) when Visible; the first call makes
  // the buffer and shows it.
  void Show(const CellGrid& Cells, int Row, int Column, bool Visible);
  bool Shown() const { return program_ != nullptr; }
  // Draws only Rows of Cells, once the buffer is shown (the blinking cells'
  // rows at each blink phase: fewer bytes to the console).
  void ShowRows(const CellGrid& Cells, const std::vector<int>& Rows);

  // The user's buffer active again and the title back.
  void GiveBack();

  // For a run that never showed its own buffer (the help screen): Lines
  // written on the user's buffer at its cursor, as any command writes.
  void WriteOnUserScreen(const std::vector<std::u16string>& Lines);

 private:
  struct Cursor {
    int row = 0, column = 0;
    bool visible = false;
    bool operator==(const Cursor&) const = default;
  };

  HANDLE user_ = INVALID_HANDLE_VALUE;
  HANDLE program_ = nullptr;
  Cursor cursor_;
  CONSOLE_SCREEN_BUFFER_INFO userInfo_{};
  CellGrid window_;
  std::wstring title_;
  bool titleRead_ = false;
};

}  // namespace windows
