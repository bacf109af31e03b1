// The key words a PC keyboard puts into the BIOS keyboard buffer for the keys
// that have no character of their own: the character code in the low byte,
// the scan code in the high byte (0 for function, cursor and Alt keys, E0h
// for the grey cursor and editing keys of an enhanced keyboard). Each host
// finds which key was pressed its own way (a terminal's escape sequences, a
// console's virtual keys) and takes the word from here.
#pragma once

#include <cstdint>

namespace host {

// In this order: a host may count on from F1 or F3.
enum class NamedKey {
  None,
  Up,
  Down,
  Right,
  Left,
  Home,
  End,
  PageUp,
  PageDown,
  Insert,
  Delete,
  Centre,
  BackTab,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
};

struct KeyModifiers {
  bool shift = false, alt = false, ctrl = false;
};

// The word of Key with Modifiers (Alt first, then Ctrl, then Shift), 0 for a
// combination the PC gives no word. Grey false: the cursor and editing keys
// of the numeric keypad, which give 00h where the grey keys give E0h.
uint16_t NamedKeyWord(NamedKey Key, KeyModifiers Modifiers, bool Grey = true);

}  // namespace host
