// INT 16h over a queue of key words, and INT 33h, a two-button mouse driver.
#include <stdexcept>

#include "platform/dos_facts.h"
#include "platform/emulated/machine.h"

namespace emu {

namespace {

namespace keyboard = pc::dos::keyboard;
namespace mouse = pc::dos::mouse;

// The plain functions (00h, 01h) know only the keys of an 84-key keyboard:
// the grey keys' E0h marks become 00h and the keys that exist only on the
// enhanced keyboard (F11, F12 and the like) never reach them.
bool PlainTranslate(uint16_t& key) {
  const uint8_t ch = pc::Low(key), scan = pc::High(key);
  if (scan == 0xE0) {  // keypad Enter and '/'
    key = pc::Word(ch == 0x2F ? 0x35 : 0x1C, ch);
    return true;
  }
  if (scan >= 0x85) return false;
  if (ch == 0xE0 && scan != 0) key = pc::Word(scan, 0);
  return true;
}

// Limits a read that waits for a key that no one will ever deliver.
constexpr uint64_t MaxEmptyReads = 10'000'000;

}  // namespace

void Machine::Int16(pc::Regs& r) {
  const uint8_t function = pc::High(r.ax);
  switch (function) {
    case keyboard::ReadKey:
    case keyboard::ReadExtendedKey:
      r.ax = ReadKey(function == keyboard::ReadKey);
      break;
    case keyboard::CheckKey:
    case keyboard::CheckExtendedKey: {
      uint16_t key = 0;
      if (CheckKey(function == keyboard::CheckKey, key)) {
        r.ax = key;
        r.flags = static_cast<uint16_t>(r.flags & ~pc::ZeroFlag);
      } else {
        r.flags = static_cast<uint16_t>(r.flags | pc::ZeroFlag);
      }
      break;
    }
    case keyboard::ShiftFlags:
    case keyboard::ExtendedShiftFlags:  // AH the further flags: none here
      r.ax = pc::Word(function == keyboard::ExtendedShiftFlags ? 0 : function,
                      BdaByte(pc::bda::ShiftFlags));
      break;
    case keyboard::StoreKey:
      keys_.push_back(r.cx);
      r.ax = pc::Word(function, 0);
      break;
    default:
      break;
  }
}

// Drops what the plain functions cannot see; true when a key is waiting.
bool Machine::KeyWaiting(bool plain) {
  while (!keys_.empty()) {
    uint16_t key = keys_.front();
    if (!plain || PlainTranslate(key)) return true;
    keys_.pop_front();
  }
  return false;
}

uint16_t Machine::ReadKey(bool plain) {
  for (uint64_t tries = 0; !KeyWaiting(plain); ++tries) {
    if (tries >= MaxEmptyReads || !onKeyboardPoll)
      throw std::runtime_error("keyboard read waits for a key that never comes");
    onKeyboardPoll(*this, keyboardPolls_++);
  }
  uint16_t key = keys_.front();
  if (plain) PlainTranslate(key);
  keys_.pop_front();
  return key;
}

bool Machine::CheckKey(bool plain, uint16_t& key) {
  if (onKeyboardPoll) onKeyboardPoll(*this, keyboardPolls_);
  ++keyboardPolls_;
  if (!KeyWaiting(plain)) return false;
  key = keys_.front();
  if (plain) PlainTranslate(key);
  return true;
}

// The multiplex interrupt knows one call here: release time slice. Without a
// host that sleeps, AL stays 80h, as on a DOS without a multitasker.
void Machine::Int2F(pc::Regs& r) {
  if (r.ax != pc::dos::multiplex::ReleaseTimeSlice || !onIdle) return;
  onIdle(*this, static_cast<uint32_t>(r.bx) << 16 | r.cx);
  r.ax = pc::Word(pc::High(r.ax), pc::dos::multiplex::TimeSliceReleased);
}

void Machine::Int33(pc::Regs& r) {
  ++mouseCalls_;
  switch (r.ax) {
    case mouse::Reset:  // two buttons
      r.ax = mouse::Installed;
      r.bx = 2;
      break;
    case mouse::ButtonPresses: {  // then the count starts again
      const int button = r.bx & 1;
      r.ax = 0;
      r.bx = mousePresses_[button];
      mousePresses_[button] = 0;
      r.cx = 0;
      r.dx = 0;
      break;
    }
    case mouse::StateSize:
      r.bx = 0x01F0;
      break;
    default:
      break;
  }
}

}  // namespace emu
