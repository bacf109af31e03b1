// The program's frame on DOS: its command tail, the clock, a line through
// DOS and its end.
#include <cstdint>

#include "platform/dos_facts.h"
#include "platform/pc.h"
#include "services/dos_call.h"
#include "services/system.h"

void ReadCommandTail(char* Tail, int16_t Capacity) {
  if (Tail == nullptr || Capacity <= 0) return;
  // Function 51h gives the prefix from DOS 2 on; 62h, its documented twin,
  // only from DOS 3.
  pc::Regs regs;
  regs.ax = pc::Word(pc::dos::PspFunction, 0);
  Dos(regs);
  const uint16_t psp = regs.bx;
  int16_t length = 0;
  while (length < Capacity - 1 && length < pc::dos::psp::TailBytes) {
    const uint8_t byte = pc::PeekByte(psp, static_cast<uint16_t>(pc::dos::psp::Tail + length));
    if (byte == pc::dos::psp::TailEnd || byte == 0) break;
    Tail[length++] = static_cast<char>(byte);
  }
  Tail[length] = '\0';
}

void ReadDate(int16_t& Year, int16_t& Month, int16_t& Day) {
  pc::Regs regs;
  regs.ax = pc::Word(pc::dos::DateFunction, 0);
  Dos(regs);
  Year = static_cast<int16_t>(regs.cx);
  Month = pc::High(regs.dx);
  Day = pc::Low(regs.dx);
}

void ReadTime(int16_t& Hours, int16_t& Minutes, int16_t& Seconds,
              int16_t& Hundredths) {
  pc::Regs regs;
  regs.ax = pc::Word(pc::dos::TimeFunction, 0);
  Dos(regs);
  Hours = pc::High(regs.cx);
  Minutes = pc::Low(regs.cx);
  Seconds = pc::High(regs.dx);
  Hundredths = pc::Low(regs.dx);
}

void WriteDosText(const char* Text) {
  for (; *Text != '\0'; ++Text) {
    pc::Regs regs;
    regs.ax = pc::Word(pc::dos::WriteCharacterFunction, 0);
    regs.dx = static_cast<uint8_t>(*Text);
    Dos(regs);
  }
}

void EndProgram(uint8_t ExitCode) {
  // DOS does not come back from this call; should it ever, ask again.
  for (;;) {
    pc::Regs regs;
    regs.ax = pc::Word(pc::dos::EndProgramFunction, ExitCode);
    Dos(regs);
  }
}
