#include "platform/windows/keys/console_input.h"

#include <array>

#include "platform/windows/keys/key_event.h"

namespace windows {

static_assert(control::LeftCtrl == LEFT_CTRL_PRESSED && control::RightAlt == RIGHT_ALT_PRESSED &&
              control::Shift == SHIFT_PRESSED && control::EnhancedKey == ENHANCED_KEY);
static_assert(vk::Escape == VK_ESCAPE && vk::F1 == VK_F1 && vk::F12 == VK_F12 &&
              vk::Clear == VK_CLEAR && vk::Divide == VK_DIVIDE && vk::Prior == VK_PRIOR);

ConsoleInput::ConsoleInput() {
  handle_ = GetStdHandle(STD_INPUT_HANDLE);
  present_ = handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE &&
             GetConsoleMode(handle_, &userMode_) != 0;
}

void ConsoleInput::TakeOver() {
  if (!present_ || taken_) return;
  taken_ = true;
  SetConsoleMode(handle_, ENABLE_WINDOW_INPUT);
}

void ConsoleInput::GiveBack() {
  if (!taken_) return;
  taken_ = false;
  FlushConsoleInputBuffer(handle_);
  SetConsoleMode(handle_, userMode_);
}

std::vector<uint16_t> ConsoleInput::Read() {
  std::vector<uint16_t> words;
  if (!present_) return words;
  TakeOver();
  std::array<INPUT_RECORD, 64> events{};
  for (;;) {
    DWORD waiting = 0;
    if (!GetNumberOfConsoleInputEvents(handle_, &waiting) || waiting == 0) break;
    DWORD read = 0;
    if (!ReadConsoleInputW(handle_, events.data(), static_cast<DWORD>(events.size()), &read) ||
        read == 0) {
      break;
    }
    for (DWORD i = 0; i < read; ++i) {
      const INPUT_RECORD& event = events[i];
      if (event.EventType == WINDOW_BUFFER_SIZE_EVENT) resized_ = true;
      if (event.EventType != KEY_EVENT) continue;
      const KEY_EVENT_RECORD& k = event.Event.KeyEvent;
      ConsoleKey key;
      key.down = k.bKeyDown != 0;
      key.repeat = k.wRepeatCount;
      key.virtualKey = k.wVirtualKeyCode;
      key.scanCode = k.wVirtualScanCode;
      key.character = static_cast<char16_t>(k.uChar.UnicodeChar);
      key.controlState = k.dwControlKeyState;
      const uint16_t word = KeyWordOf(key);
      if (word == 0) continue;
      for (uint16_t n = 0; n < key.repeat || n == 0; ++n) words.push_back(word);
    }
  }
  return words;
}

bool ConsoleInput::TakeResized() {
  const bool resized = resized_;
  resized_ = false;
  return resized;
}

}  // namespace windows
