#include "platform/host/key_words.h"

namespace host {
namespace {

uint16_t Word(unsigned scan, unsigned chr) {
  return static_cast<uint16_t>(((scan & 0xFF) << 8) | (chr & 0xFF));
}

}  // namespace

uint16_t NamedKeyWord(NamedKey key, KeyModifiers mods, bool grey) {
  if (key >= NamedKey::F1 && key <= NamedKey::F12) {
    const int i = static_cast<int>(key) - static_cast<int>(NamedKey::F1);
    if (i < 10) {
      if (mods.alt) return Word(0x68u + static_cast<unsigned>(i), 0);
      if (mods.ctrl) return Word(0x5Eu + static_cast<unsigned>(i), 0);
      if (mods.shift) return Word(0x54u + static_cast<unsigned>(i), 0);
      return Word(0x3Bu + static_cast<unsigned>(i), 0);
    }
    const unsigned j = static_cast<unsigned>(i - 10);
    if (mods.alt) return Word(0x8Bu + j, 0);
    if (mods.ctrl) return Word(0x89u + j, 0);
    if (mods.shift) return Word(0x87u + j, 0);
    return Word(0x85u + j, 0);
  }
  if (key == NamedKey::BackTab) return Word(0x0F, 0);
  if (key == NamedKey::Centre) {
    if (mods.alt) return 0;
    return Word(mods.ctrl ? 0x8F : 0x4C, 0);
  }
  // The grey keys of an enhanced keyboard: E0h as the character code, except
  // with Alt.
  static constexpr struct {
    NamedKey key;
    uint8_t plain, ctrl, alt;
  } Grey[] = {
      {NamedKey::Home, 0x47, 0x77, 0x97},   {NamedKey::Up, 0x48, 0x8D, 0x98},
      {NamedKey::PageUp, 0x49, 0x84, 0x99}, {NamedKey::Left, 0x4B, 0x73, 0x9B},
      {NamedKey::Right, 0x4D, 0x74, 0x9D},  {NamedKey::End, 0x4F, 0x75, 0x9F},
      {NamedKey::Down, 0x50, 0x91, 0xA0},   {NamedKey::PageDown, 0x51, 0x76, 0xA1},
      {NamedKey::Insert, 0x52, 0x92, 0xA2}, {NamedKey::Delete, 0x53, 0x93, 0xA3},
  };
  const unsigned prefix = grey ? 0xE0 : 0x00;
  for (const auto& g : Grey) {
    if (g.key != key) continue;
    // Alt with a keypad key composes a character code instead.
    if (mods.alt) return grey ? Word(g.alt, 0) : 0;
    if (mods.ctrl) return Word(g.ctrl, prefix);
    return Word(g.plain, prefix);
  }
  return 0;
}

}  // namespace host
