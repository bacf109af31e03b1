// The seam over the emulated PC bound with Machine::Bind.
#include "platform/emulated/machine.h"
#include "platform/pc.h"

namespace pc {

namespace {

// Where the emulated PC keeps the program's work area and its native handlers.
constexpr FarAddress Scratch{0x0900, 0x0000};
constexpr FarAddress Trap{0xF000, 0x1024};
constexpr FarAddress CtrlBreak{0xF000, 0x101B};
constexpr FarAddress CtrlC{0xF000, 0x1023};

}  // namespace

void Interrupt(uint8_t vector, Regs& regs) {
  emu::Machine::Bound().Interrupt(vector, regs);
}

uint8_t PeekByte(uint16_t segment, uint16_t offset) {
  return emu::Machine::Bound().At(segment, offset);
}

uint16_t PeekWord(uint16_t segment, uint16_t offset) {
  emu::Machine& m = emu::Machine::Bound();
  return static_cast<uint16_t>(
      m.At(segment, offset) |
      (m.At(segment, static_cast<uint16_t>(offset + 1)) << 8));
}

void PokeByte(uint16_t segment, uint16_t offset, uint8_t value) {
  emu::Machine& m = emu::Machine::Bound();
  m.At(segment, offset) = value;
  m.Written(segment, offset);
}

void PokeWord(uint16_t segment, uint16_t offset, uint16_t value) {
  emu::Machine& m = emu::Machine::Bound();
  m.At(segment, offset) = Low(value);
  m.At(segment, static_cast<uint16_t>(offset + 1)) = High(value);
  m.Written(segment, offset);
}

uint8_t InPort(uint16_t port) { return emu::Machine::Bound().InPort(port); }

void DisableInterrupts() { emu::Machine::Bound().SetInterruptsEnabled(false); }

void EnableInterrupts() { emu::Machine::Bound().SetInterruptsEnabled(true); }

FarAddress TrapHandler() { return Trap; }

uint16_t TrapCode() { return emu::Machine::Bound().TrapCode(); }

void SetTrapCode(uint16_t code) { emu::Machine::Bound().SetTrapCode(code); }

FarAddress CtrlBreakHandler() { return CtrlBreak; }

FarAddress CtrlCHandler() { return CtrlC; }

uint16_t CtrlCCount() { return emu::Machine::Bound().CtrlCCount(); }

void SetCtrlCCount(uint16_t count) { emu::Machine::Bound().SetCtrlCCount(count); }

FarAddress ScratchArea() { return Scratch; }

}  // namespace pc
