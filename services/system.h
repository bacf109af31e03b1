// The program's frame on DOS: its command tail, the clock, and its end.
#pragma once

#include <cstdint>

// The command tail from the program segment prefix (offset 81h up to the
// carriage return or a NUL), at most Capacity - 1 bytes, NUL-terminated.
void ReadCommandTail(char* Tail, int16_t Capacity);

// DOS function 2Ah.
void ReadDate(int16_t& Year, int16_t& Month, int16_t& Day);

// DOS function 2Ch.
void ReadTime(int16_t& Hours, int16_t& Minutes, int16_t& Seconds,
              int16_t& Hundredths);

// DOS function 02h, character by character: Text at the cursor, as DOS
// writes it.
void WriteDosText(const char* Text);

// DOS function 4Ch: ends the program with ExitCode.
[[noreturn]] void EndProgram(uint8_t ExitCode);
