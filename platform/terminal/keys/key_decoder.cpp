#include "platform/terminal/keys/key_decoder.h"

#include <string_view>

#include "platform/host/key_words.h"
#include "platform/text/cp437.h"
#include "platform/text/utf8.h"

namespace terminal {
namespace {

constexpr uint8_t Esc = 0x1B;

uint16_t Word(unsigned scan, unsigned chr) {
  return static_cast<uint16_t>(((scan & 0xFF) << 8) | (chr & 0xFF));
}

// Scan codes of the US layout, by the character the unshifted or the shifted
// key gives.
uint8_t ScanOfChar(uint8_t c) {
  static constexpr struct {
    const char* chars;
    uint8_t firstScan;
  } Rows[] = {
      {"1234567890-=", 0x02}, {"!@#$%^&*()_+", 0x02}, {"qwertyuiop[]", 0x10},
      {"QWERTYUIOP{}", 0x10}, {"asdfghjkl;'`", 0x1E}, {"ASDFGHJKL:\"~", 0x1E},
      {"zxcvbnm,./", 0x2C},   {"ZXCVBNM<>?", 0x2C},
  };
  if (c == ' ') return 0x39;
  if (c == '\\' || c == '|') return 0x2B;
  for (const auto& row : Rows) {
    for (int i = 0; row.chars[i] != 0; ++i) {
      if (static_cast<uint8_t>(row.chars[i]) == c) {
        return static_cast<uint8_t>(row.firstScan + i);
      }
    }
  }
  return 0;
}

// Alt with a character key: character code 0, and the digit row has scan
// codes of its own (78h to 83h).
uint16_t AltWordOfChar(uint8_t c) {
  if (c >= 'A' && c <= 'Z') c = static_cast<uint8_t>(c - 'A' + 'a');
  const uint8_t scan = ScanOfChar(c);
  if (scan >= 0x02 && scan <= 0x0D) return Word(scan + 0x76u, 0);
  switch (c) {
    case 0x08:
    case 0x7F:
      return Word(0x0E, 0);  // Alt+Backspace
    case 0x09:
      return Word(0xA5, 0);  // Alt+Tab
    case 0x0D:
      return Word(0x1C, 0);  // Alt+Enter
    case ' ':
      return Word(0x39, ' ');
    default:
      break;
  }
  if (scan != 0) return Word(scan, 0);
  if (c >= 1 && c <= 26) return Word(ScanOfChar(static_cast<uint8_t>('a' + c - 1)), 0);
  return 0;
}

using Named = host::NamedKey;
using Modifiers = host::KeyModifiers;

// xterm's modifier parameter: 1 plus a bit set (shift 1, alt 2, ctrl 4,
// meta 8, taken as alt).
Modifiers FromParameter(int m) {
  Modifiers mods;
  if (m < 2) return mods;
  const int bits = m - 1;
  mods.shift = (bits & 1) != 0;
  mods.alt = (bits & 10) != 0;
  mods.ctrl = (bits & 4) != 0;
  return mods;
}

uint16_t WordOfNamed(Named key, Modifiers mods) { return host::NamedKeyWord(key, mods); }

Named NamedOfFinal(uint8_t final) {
  switch (final) {
    case 'A': return Named::Up;
    case 'B': return Named::Down;
    case 'C': return Named::Right;
    case 'D': return Named::Left;
    case 'H': return Named::Home;
    case 'F': return Named::End;
    case 'E':
    case 'G': return Named::Centre;
    case 'P': return Named::F1;
    case 'Q': return Named::F2;
    case 'R': return Named::F3;
    case 'S': return Named::F4;
    case 'Z': return Named::BackTab;
    default: return Named::None;
  }
}

// The number before '~' in the VT220 style of sequence. With Shift, the
// console and rxvt count on past F12: Shift+F1 and Shift+F2 send F11 and F12
// (23 and 24), Shift+F3 to Shift+F10 the numbers from 25 on.
Named NamedOfTilde(int n, bool& shifted) {
  shifted = false;
  switch (n) {
    case 1: case 7: return Named::Home;
    case 2: return Named::Insert;
    case 3: return Named::Delete;
    case 4: case 8: return Named::End;
    case 5: return Named::PageUp;
    case 6: return Named::PageDown;
    case 11: return Named::F1;
    case 12: return Named::F2;
    case 13: return Named::F3;
    case 14: return Named::F4;
    case 15: return Named::F5;
    case 17: return Named::F6;
    case 18: return Named::F7;
    case 19: return Named::F8;
    case 20: return Named::F9;
    case 21: return Named::F10;
    case 23: return Named::F11;
    case 24: return Named::F12;
    default: break;
  }
  static constexpr int ShiftedCodes[] = {25, 26, 28, 29, 31, 32, 33, 34};
  for (int i = 0; i < 8; ++i) {
    if (ShiftedCodes[i] == n) {
      shifted = true;
      return static_cast<Named>(static_cast<int>(Named::F3) + i);
    }
  }
  return Named::None;
}

enum class Parse { Key, Dropped, Incomplete };

struct Parsed {
  Parse outcome = Parse::Dropped;
  uint16_t word = 0;
  size_t length = 0;
};

constexpr size_t LongestSequence = 32;

// A sequence after Esc '[' (CSI) or Esc 'O' (SS3), from the introducer on.
Parsed ParseSequence(const uint8_t* b, size_t n, bool alt) {
  Parsed p;
  const bool csi = b[0] == '[';
  size_t i = 1;
  // The console's F1 to F5: Esc [ [ A to E.
  if (csi && i < n && b[i] == '[') {
    if (i + 1 >= n) return {Parse::Incomplete, 0, 0};
    p.length = i + 2;
    const uint8_t c = b[i + 1];
    if (c >= 'A' && c <= 'E') {
      Modifiers mods;
      mods.alt = alt;
      p.word = WordOfNamed(static_cast<Named>(static_cast<int>(Named::F1) + (c - 'A')), mods);
      p.outcome = Parse::Key;
    }
    return p;
  }
  int params[4] = {0, 0, 0, 0};
  int count = 0;
  bool any = false;
  while (i < n && i < LongestSequence) {
    const uint8_t c = b[i];
    if (c >= '0' && c <= '9') {
      if (count == 0) count = 1;
      if (params[count - 1] < 10000) params[count - 1] = params[count - 1] * 10 + (c - '0');
      any = true;
    } else if (c == ';') {
      if (count == 0) count = 1;
      if (count < 4) ++count;
    } else if (csi && c == '$') {
      break;  // rxvt's Shift, a final byte here
    } else if (c >= 0x20 && c <= 0x3F) {
      // other parameter and intermediate bytes: kept in the length only
    } else {
      break;
    }
    ++i;
  }
  if (i >= LongestSequence) {
    // No key sends so long a sequence: skip it whole, final byte included.
    while (i < n && b[i] >= 0x20 && b[i] <= 0x3F) ++i;
    if (i < n) ++i;
    return {Parse::Dropped, 0, i};
  }
  if (i >= n) return {Parse::Incomplete, 0, 0};
  const uint8_t final = b[i];
  p.length = i + 1;
  if ((final < 0x40 || final > 0x7E) && !(csi && final == '$')) {
    // not a sequence at all: drop the introducer alone
    p.length = 1;
    return p;
  }
  Modifiers mods = FromParameter(count >= 2 ? params[1] : (!csi && any ? params[0] : 0));
  Named key = Named::None;
  if (csi && (final == '~' || final == '$' || final == '^' || final == '@')) {
    bool shifted = false;
    key = NamedOfTilde(params[0], shifted);
    mods.shift = mods.shift || shifted || final == '$' || final == '@';
    mods.ctrl = mods.ctrl || final == '^' || final == '@';
  } else if (final >= 'a' && final <= 'd') {
    // rxvt: Shift (after '[') or Ctrl (after 'O') with the cursor keys
    key = NamedOfFinal(static_cast<uint8_t>(final - 'a' + 'A'));
    if (csi) mods.shift = true; else mods.ctrl = true;
  } else {
    key = NamedOfFinal(final);
  }
  mods.alt = mods.alt || alt;
  if (key == Named::None) return p;
  p.word = WordOfNamed(key, mods);
  p.outcome = p.word != 0 ? Parse::Key : Parse::Dropped;
  return p;
}

}  // namespace

uint16_t KeyWordOfChar(uint8_t c) {
  switch (c) {
    case 0x00: return Word(0x03, 0x00);  // Ctrl+@
    case 0x08:
    case 0x7F: return Word(0x0E, 0x08);  // Backspace
    case 0x09: return Word(0x0F, 0x09);  // Tab
    case 0x0A: return Word(0x1C, 0x0A);  // Ctrl+Enter
    case 0x0D: return Word(0x1C, 0x0D);  // Enter
    case 0x1B: return Word(0x01, 0x1B);  // Esc
    case 0x1C: return Word(0x2B, 0x1C);  // Ctrl+backslash
    case 0x1D: return Word(0x1B, 0x1D);  // Ctrl+]
    case 0x1E: return Word(0x07, 0x1E);  // Ctrl+6
    case 0x1F: return Word(0x0C, 0x1F);  // Ctrl+-
    default: break;
  }
  if (c >= 0x01 && c <= 0x1A) {
    return Word(ScanOfChar(static_cast<uint8_t>('a' + c - 1)), c);
  }
  if (c >= 0x80) return 0;
  return Word(ScanOfChar(c), c);
}

DecodeResult DecodeKeys(const uint8_t* Bytes, size_t Count, bool Final) {
  DecodeResult result;
  size_t i = 0;
  auto push = [&result](uint16_t word) {
    if (word != 0) result.keys.push_back(word);
  };
  while (i < Count) {
    const uint8_t c = Bytes[i];
    if (c == Esc) {
      const size_t left = Count - i - 1;
      if (left == 0) {
        if (!Final) break;
        push(KeyWordOfChar(Esc));
        ++i;
        continue;
      }
      const uint8_t* rest = Bytes + i + 1;
      bool alt = false;
      size_t skip = 1;
      // Esc Esc '[' ...: Alt with a key that sends a sequence.
      if (rest[0] == Esc && left >= 2 && (rest[1] == '[' || rest[1] == 'O')) {
        alt = true;
        skip = 2;
      } else if (rest[0] == Esc && left == 1 && !Final) {
        break;
      }
      const uint8_t* seq = Bytes + i + skip;
      const size_t seqLeft = Count - i - skip;
      if (seq[0] == '[' || seq[0] == 'O') {
        const Parsed p = ParseSequence(seq, seqLeft, alt);
        if (p.outcome == Parse::Incomplete) {
          if (!Final) break;
          // Cut off: Esc with one character is Alt with it; a longer
          // fragment is no key anyone pressed.
          if (seqLeft == 1 && !alt) push(AltWordOfChar(seq[0]));
          i = Count;
          continue;
        }
        if (p.outcome == Parse::Key) push(p.word);
        i += skip + p.length;
        continue;
      }
      if (seq[0] == Esc) {
        push(KeyWordOfChar(Esc));  // Esc pressed twice
        ++i;
        continue;
      }
      if (seq[0] >= 0x80) {
        push(KeyWordOfChar(Esc));
        ++i;
        continue;
      }
      push(AltWordOfChar(seq[0]));
      i += 2;
      continue;
    }
    if (c < 0x80) {
      push(KeyWordOfChar(c));
      ++i;
      continue;
    }
    // A character beyond ASCII: its code page 437 byte, with no scan code,
    // as the PC gives characters typed with Alt and the keypad.
    const size_t length = text::Utf8SequenceLength(c);
    if (length == 0) {
      ++i;
      continue;
    }
    if (Count - i < length) {
      if (!Final) break;
      i = Count;
      continue;
    }
    size_t valid = 0;
    const char32_t code = text::DecodeUtf8At(
        std::string_view(reinterpret_cast<const char*>(Bytes + i), length), valid);
    if (valid == 0) {
      ++i;
      continue;
    }
    const int byte = text::UnicodeToCp437(code);
    if (byte > 0) push(Word(0, static_cast<unsigned>(byte)));
    i += length;
  }
  result.consumed = i;
  return result;
}

}  // namespace terminal
