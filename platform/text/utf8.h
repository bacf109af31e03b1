// UTF-8 as the terminal build reads and writes it: one encoder, one strict
// decoder (no overlong forms, no surrogates, nothing above U+10FFFF).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace text {

// Appends CodePoint as UTF-8.
void AppendUtf8(std::string& Out, char32_t CodePoint);

// Writes CodePoint as UTF-8 at To, which has room for four bytes, and
// returns the end of what it wrote.
char* EncodeUtf8(char32_t CodePoint, char* To);

// How many bytes the sequence that Lead starts has (1 for ASCII), 0 when no
// valid sequence starts with it.
size_t Utf8SequenceLength(unsigned char Lead);

// The code point the valid UTF-8 sequence at the start of Text encodes, and
// its length in Length; Length 0 when Text does not start with one.
char32_t DecodeUtf8At(std::string_view Text, size_t& Length);

// Decodes UTF-8 into code points; each byte that starts no valid sequence
// gives U+FFFD.
std::u32string DecodeUtf8(std::string_view Text);

}  // namespace text
