// A key event of the Windows console as the PC's keyboard would have given
// it: the key word that goes into the BIOS keyboard buffer (the character
// code in the low byte, the scan code in the high byte).
//
// Keys are told apart by their virtual key and scan code, not by the
// character alone: wine, for one, gives Escape typed in a terminal the
// character 0. The event's fields are copied into ConsoleKey, so that this
// part needs no Windows header and is tested anywhere.
#pragma once

#include <cstdint>

namespace windows {

// KEY_EVENT_RECORD, field by field.
struct ConsoleKey {
  bool down = true;
  uint16_t repeat = 1;
  uint16_t virtualKey = 0;
  uint16_t scanCode = 0;
  char16_t character = 0;
  uint32_t controlState = 0;
};

// The bits of ConsoleKey::controlState (dwControlKeyState).
namespace control {
constexpr uint32_t RightAlt = 0x0001;
constexpr uint32_t LeftAlt = 0x0002;
constexpr uint32_t RightCtrl = 0x0004;
constexpr uint32_t LeftCtrl = 0x0008;
constexpr uint32_t Shift = 0x0010;
constexpr uint32_t EnhancedKey = 0x0100;  // a grey key, or the keypad's Enter and /
}  // namespace control

// The virtual keys that the decoding names.
namespace vk {
constexpr uint16_t Back = 0x08, Tab = 0x09, Clear = 0x0C, Return = 0x0D;
constexpr uint16_t Escape = 0x1B, Space = 0x20;
constexpr uint16_t Prior = 0x21, Next = 0x22, End = 0x23, Home = 0x24;
constexpr uint16_t Left = 0x25, Up = 0x26, Right = 0x27, Down = 0x28;
constexpr uint16_t Insert = 0x2D, Delete = 0x2E, Divide = 0x6F;
constexpr uint16_t F1 = 0x70, F12 = 0x7B;
}  // namespace vk

// The key word of a key going down; 0 for a key going up and for keys that
// put nothing into the buffer (Shift, Ctrl, Alt and the lock keys alone, a
// character code page 437 does not have).
uint16_t KeyWordOf(const ConsoleKey& Key);

}  // namespace windows
