// Files and text for the test programs that run under DOS: a report is built
// in memory and written to a file of the mounted folder once the program's
// work is done.
#pragma once

#include <cstdint>

#include "platform/pc.h"

namespace dosio {

// A report of "name value" lines built in a fixed buffer.
class Report {
 public:
  void Text(const char* text);
  void Hex(uint32_t value, int digits);
  void Decimal(int32_t value);
  void Line(const char* name, uint32_t value, int digits = 4);
  const char* Data() const { return data_; }
  uint16_t Size() const { return size_; }

 private:
  static constexpr uint16_t Capacity = 30000;
  char data_[Capacity];
  uint16_t size_ = 0;
};

// DOS functions 3Ch, 40h and 3Eh; false when any of them fails.
bool WriteFile(const char* name, const void* data, uint16_t bytes);

// DOS functions 3Dh, 3Fh and 3Eh: at most capacity bytes; -1 on failure.
int32_t ReadFile(const char* name, void* data, uint16_t capacity);

// The offset of an object of the program's own segment, as DOS wants it.
uint16_t Near(const void* pointer);
uint16_t DataSegment();

// DOS function 4B00h: runs the program named Program with the command tail
// Tail (its count, its text and a carriage return), no environment of its
// own and the file control blocks of this program's prefix; the AX DOS
// answered in the low word, the flags in the high one.
uint32_t Exec(const char* Program, const char* Tail);

// DOS functions 35h and 25h: an interrupt vector.
pc::FarAddress Vector(uint8_t number);
void SetVector(uint8_t number, pc::FarAddress to);

}  // namespace dosio
