#include "services/text_buffer.h"

void AppendCharacter(TextBuffer& Buffer, char Character) {
  if (Buffer.Length < Buffer.Capacity - 1) Buffer.Line[Buffer.Length++] = Character;
  Buffer.Line[Buffer.Length] = '\0';
}

void AppendText(TextBuffer& Buffer, const char* Text) {
  for (; *Text != '\0'; ++Text) AppendCharacter(Buffer, *Text);
}
