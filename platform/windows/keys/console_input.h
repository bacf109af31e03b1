// The console's keyboard, when standard input is a console: its key events
// as key words, read without waiting, with the console's own input mode set
// aside meanwhile (no line editing or echo; Ctrl+C comes as a key; size
// changes come as events).
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

namespace windows {

class ConsoleInput {
 public:
  ConsoleInput();
  ConsoleInput(const ConsoleInput&) = delete;
  ConsoleInput& operator=(const ConsoleInput&) = delete;

  // Standard input is a console.
  bool Present() const { return present_; }
  // Signalled while events are waiting; null without a console.
  HANDLE Handle() const { return present_ ? handle_ : nullptr; }

  // The program's mode, from the first call on.
  void TakeOver();
  // The console's mode back, and the events left unread dropped (the rest
  // of the last keystroke is not the shell's).
  void GiveBack();

  // The key words of the key events that came, in order.
  std::vector<uint16_t> Read();
  // The window's size changed since the last call.
  bool TakeResized();

 private:
  HANDLE handle_ = nullptr;
  bool present_ = false;
  bool taken_ = false;
  DWORD userMode_ = 0;
  bool resized_ = false;
};

}  // namespace windows
