// The seam between Drivolux and the PC it runs on.
//
// Everything the program does to the machine goes through these few calls:
// software interrupts with a register block, memory by segment and offset,
// port input, interrupt masking, and the handlers that must be native code:
// the critical-error trap's and the break handlers. The DOS build implements
// them over the real machine (platform/dos/), every other build over the
// emulated PC (platform/emulated/). Nothing above services/ includes this
// header.
#pragma once

#include <cstdint>

#include "platform/dos_facts.h"

namespace pc {

// The registers an INT call passes and receives. Only the low 16 bits of the
// flags matter; CarryFlag and ZeroFlag are the ones DOS and the BIOS report in.
struct Regs {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
  uint16_t si = 0, di = 0, ds = 0, es = 0;
  uint16_t flags = 0;
};

constexpr uint16_t CarryFlag = 0x0001;
constexpr uint16_t ZeroFlag = 0x0040;

inline uint8_t High(uint16_t word) { return static_cast<uint8_t>(word >> 8); }
inline uint8_t Low(uint16_t word) { return static_cast<uint8_t>(word & 0xFF); }
inline uint16_t Word(uint8_t high, uint8_t low) {
  return static_cast<uint16_t>((high << 8) | low);
}

// The vectors Interrupt issues: those the program has calls for, the
// BIOS's video and keyboard, DOS, the multiplex and the mouse driver.
constexpr bool IssuedVector(uint8_t vector) {
  return vector == dos::VideoVector || vector == dos::KeyboardVector || vector == dos::DosVector ||
         vector == dos::MultiplexVector || vector == dos::MouseVector;
}

// Issues INT vector with the given registers and writes back what the handler
// left in them. On entry the flags are passed as given (so a caller can set
// the carry flag before a call that may leave it unchanged). A vector that is
// not an IssuedVector calls nothing and sets the carry flag.
void Interrupt(uint8_t vector, Regs& regs);

uint8_t PeekByte(uint16_t segment, uint16_t offset);
uint16_t PeekWord(uint16_t segment, uint16_t offset);
void PokeByte(uint16_t segment, uint16_t offset, uint8_t value);
void PokeWord(uint16_t segment, uint16_t offset, uint16_t value);

uint8_t InPort(uint16_t port);

void DisableInterrupts();
void EnableInterrupts();

// A far address as the interrupt vector table holds it.
struct FarAddress {
  uint16_t segment = 0;
  uint16_t offset = 0;
  bool operator==(const FarAddress&) const = default;
};

// The critical-error trap's handler: native code that DOS calls on INT 24h. It
// records DI (the critical-error code in its low byte) and answers AL = 0,
// "ignore". TrapCode reads the last recorded DI, SetTrapCode resets it.
FarAddress TrapHandler();
uint16_t TrapCode();
void SetTrapCode(uint16_t code);

// The break handlers, native code for the two break vectors while the
// program holds them (platform/dos_facts.h). CtrlBreakHandler, for INT 1Bh,
// only returns: a Ctrl+Break leaves no break pending in DOS, and its 0000h
// keyboard entry is the waits' to pass over. CtrlCHandler, for INT 23h,
// counts the Ctrl+C that DOS has caught and returns, so that DOS goes on
// with the call it was in; CtrlCCount reads the count, SetCtrlCCount sets
// it. Both keep every register.
FarAddress CtrlBreakHandler();
FarAddress CtrlCHandler();
uint16_t CtrlCCount();
void SetCtrlCCount(uint16_t count);

// A work area of ScratchBytes bytes in the PC's memory that belongs to the
// program, for the buffers a DOS call reads or fills (DS:SI, DS:DX, ES:DI).
// Callers fill and read it with Poke and Peek; on DOS it is a static array of
// the program's own data segment.
constexpr uint16_t ScratchBytes = 128;
FarAddress ScratchArea();

}  // namespace pc
