// Texts as the program keeps them: characters ended by a NUL, in buffers of
// a fixed size. TextLength is in the header, so that a constant text's length
// is known when the program is compiled too.
#pragma once

#include <cstdint>

// The characters of Text before its NUL, at most Most of them.
constexpr int16_t TextLength(const char* Text, int16_t Most = INT16_MAX) {
  int16_t Length = 0;
  while (Length < Most && Text[Length] != '\0') ++Length;
  return Length;
}

// A text being built in a buffer of Capacity bytes at Line: Length
// characters and the NUL after them.
struct TextBuffer {
  char* Line;
  int16_t Capacity;
  int16_t Length = 0;
};

// Appends Character if it fits with the NUL.
void AppendCharacter(TextBuffer& Buffer, char Character);

// Appends Text, as far as it fits with the NUL.
void AppendText(TextBuffer& Buffer, const char* Text);
