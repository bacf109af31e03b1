// Turns the bytes a terminal sends for keystrokes into the key words a PC
// keyboard puts into the BIOS keyboard buffer: the character code in the low
// byte, the scan code in the high byte (0 for function, cursor and Alt keys,
// E0h for the grey cursor and editing keys of an enhanced keyboard).
//
// Terminals send a lone Esc and the start of an escape sequence with the same
// byte, so the decoder leaves a sequence that may still be arriving in the
// input until the caller says that no more bytes are coming.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace terminal {

struct DecodeResult {
  std::vector<uint16_t> keys;
  size_t consumed = 0;  // bytes decoded (or dropped as unknown sequences)
};

// Decodes Bytes from the start. With Final false, a trailing Esc or cut-off
// sequence is left unconsumed, to be decoded once more bytes arrive; with
// Final true it is decoded as it stands: a lone Esc is the Esc key, Esc and
// one character is Alt with that character, a longer cut-off sequence is
// dropped.
DecodeResult DecodeKeys(const uint8_t* Bytes, size_t Count, bool Final);

// The key word of one typed ASCII character (without Alt), 0 for bytes that
// no key gives (128 and above).
uint16_t KeyWordOfChar(uint8_t Char);

}  // namespace terminal
