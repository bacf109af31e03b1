#include "platform/windows/keys/key_event.h"

#include "platform/host/key_words.h"
#include "platform/text/cp437.h"

namespace windows {
namespace {

uint16_t Word(unsigned scan, unsigned chr) {
  return static_cast<uint16_t>(((scan & 0xFF) << 8) | (chr & 0xFF));
}

host::NamedKey CursorKeyOf(uint16_t virtualKey) {
  switch (virtualKey) {
    case vk::Up:
      return host::NamedKey::Up;
    case vk::Down:
      return host::NamedKey::Down;
    case vk::Left:
      return host::NamedKey::Left;
    case vk::Right:
      return host::NamedKey::Right;
    case vk::Home:
      return host::NamedKey::Home;
    case vk::End:
      return host::NamedKey::End;
    case vk::Prior:
      return host::NamedKey::PageUp;
    case vk::Next:
      return host::NamedKey::PageDown;
    case vk::Insert:
      return host::NamedKey::Insert;
    case vk::Delete:
      return host::NamedKey::Delete;
    case vk::Clear:
      return host::NamedKey::Centre;
    default:
      return host::NamedKey::None;
  }
}

// Alt with a character key: character code 0; the digit row and its
// neighbours have scan codes of their own (78h to 83h).
uint16_t AltWord(unsigned scan) {
  if (scan >= 0x02 && scan <= 0x0D) return Word(scan + 0x76, 0);
  if (scan == 0x39) return Word(0x39, ' ');
  return scan == 0 ? 0 : Word(scan, 0);
}

// Ctrl with a key whose character the console left at 0.
uint16_t CtrlWordWithoutCharacter(uint16_t virtualKey, unsigned scan) {
  if (virtualKey >= 'A' && virtualKey <= 'Z') return Word(scan, virtualKey - 'A' + 1u);
  switch (virtualKey) {
    case '2':
      return Word(0x03, 0x00);  // Ctrl+@
    case '6':
      return Word(0x07, 0x1E);
    default:
      return 0;
  }
}

}  // namespace

uint16_t KeyWordOf(const ConsoleKey& key) {
  if (!key.down) return 0;
  const uint32_t state = key.controlState;
  const bool enhanced = (state & control::EnhancedKey) != 0;
  host::KeyModifiers mods;
  mods.shift = (state & control::Shift) != 0;
  mods.ctrl = (state & (control::LeftCtrl | control::RightCtrl)) != 0;
  mods.alt = (state & (control::LeftAlt | control::RightAlt)) != 0;
  // AltGr (right Alt with left Ctrl) types a character of the layout.
  if ((state & control::RightAlt) && (state & control::LeftCtrl) && key.character >= 0x20) {
    mods = host::KeyModifiers{};
  }
  const unsigned scan = key.scanCode & 0xFFu;

  if (key.virtualKey >= vk::F1 && key.virtualKey <= vk::F12) {
    return host::NamedKeyWord(
        static_cast<host::NamedKey>(static_cast<int>(host::NamedKey::F1) + key.virtualKey - vk::F1),
        mods);
  }
  if (const host::NamedKey cursor = CursorKeyOf(key.virtualKey); cursor != host::NamedKey::None) {
    // With NumLock on, the keypad gives digits: characters like any other.
    if (enhanced || key.character == 0) return host::NamedKeyWord(cursor, mods, enhanced);
  }
  switch (key.virtualKey) {
    case vk::Escape:
      return mods.alt ? Word(0x01, 0) : Word(0x01, 0x1B);
    case vk::Return:
      if (enhanced) return mods.alt ? Word(0xA6, 0) : Word(0xE0, mods.ctrl ? 0x0A : 0x0D);
      return mods.alt ? Word(0x1C, 0) : Word(0x1C, mods.ctrl ? 0x0A : 0x0D);
    case vk::Tab:
      if (mods.alt) return Word(0xA5, 0);
      if (mods.ctrl) return Word(0x94, 0);
      return mods.shift ? Word(0x0F, 0) : Word(0x0F, 0x09);
    case vk::Back:
      if (mods.alt) return Word(0x0E, 0);
      return Word(0x0E, mods.ctrl ? 0x7F : 0x08);
    case vk::Divide:
      if (enhanced && !mods.alt && !mods.ctrl) return Word(0xE0, '/');
      break;
    default:
      break;
  }
  if (mods.alt) return AltWord(scan);
  if (key.character == 0) return mods.ctrl ? CtrlWordWithoutCharacter(key.virtualKey, scan) : 0;
  // Control codes (Ctrl with a letter) are their own character codes.
  const int byte = key.character < 0x20 ? key.character : text::UnicodeToCp437(key.character);
  if (byte < 0) return 0;
  return Word(scan, static_cast<unsigned>(byte));
}

}  // namespace windows
