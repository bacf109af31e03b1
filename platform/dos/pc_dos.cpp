// The seam over the real machine: the interrupt stub and its thunks, the
// critical-error handler and the break handlers are in interrupts.S; memory
// by segment goes through FS.
#include <cstddef>
#include <cstdint>

#include "platform/pc.h"

extern "C" {
void dos_interrupt(pc::Regs* regs, uint32_t thunk);
void dos_int10();
void dos_int16();
void dos_int21();
void dos_int2f();
void dos_int33();
void dos_trap_handler();
void dos_ctrl_break_handler();
void dos_ctrl_c_handler();
extern volatile uint16_t dos_trap_code;
extern volatile uint16_t dos_ctrl_c_count;
}

// The stub addresses the block by these offsets.
static_assert(offsetof(pc::Regs, ax) == 0 && offsetof(pc::Regs, bx) == 2 &&
              offsetof(pc::Regs, cx) == 4 && offsetof(pc::Regs, dx) == 6 &&
              offsetof(pc::Regs, si) == 8 && offsetof(pc::Regs, di) == 10 &&
              offsetof(pc::Regs, ds) == 12 && offsetof(pc::Regs, es) == 14 &&
              offsetof(pc::Regs, flags) == 16);

namespace pc {

namespace {

uint16_t CodeSegment() {
  uint16_t segment;
  asm("movw %%cs, %0" : "=r"(segment));
  return segment;
}

uint16_t DataSegment() {
  uint16_t segment;
  asm("movw %%ds, %0" : "=r"(segment));
  return segment;
}

// An offset in a 32-bit register: the compiled code addresses through 32-bit
// registers, and an offset below 64 KB keeps within the segment.
uint32_t Linear(uint16_t offset) { return offset; }

uint8_t Scratch[ScratchBytes];

// A handler of interrupts.S, where the vector table takes it.
FarAddress Native(void (*handler)()) {
  return {CodeSegment(), static_cast<uint16_t>(reinterpret_cast<uintptr_t>(handler))};
}

}  // namespace

void Interrupt(uint8_t vector, Regs& regs) {
  void (*thunk)() = nullptr;
  switch (vector) {
    case dos::VideoVector: thunk = &dos_int10; break;
    case dos::KeyboardVector: thunk = &dos_int16; break;
    case dos::DosVector: thunk = &dos_int21; break;
    case dos::MultiplexVector: thunk = &dos_int2f; break;
    case dos::MouseVector: thunk = &dos_int33; break;
    default:
      // Not an IssuedVector: there is no thunk for it, and nothing is called.
      regs.flags = static_cast<uint16_t>(regs.flags | CarryFlag);
      return;
  }
  dos_interrupt(&regs, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(thunk)));
}

uint8_t PeekByte(uint16_t segment, uint16_t offset) {
  uint8_t value;
  asm volatile("movw %w1, %%fs\n\tmovb %%fs:(%2), %0"
               : "=q"(value)
               : "r"(segment), "r"(Linear(offset))
               : "memory");
  return value;
}

void PokeByte(uint16_t segment, uint16_t offset, uint8_t value) {
  asm volatile("movw %w0, %%fs\n\tmovb %2, %%fs:(%1)"
               :
               : "r"(segment), "r"(Linear(offset)), "q"(value)
               : "memory");
}

uint16_t PeekWord(uint16_t segment, uint16_t offset) {
  if (offset == 0xFFFF) {  // a word access may not cross the segment's end
    return Word(PeekByte(static_cast<uint16_t>(segment + 0x1000), 0),
                PeekByte(segment, offset));
  }
  uint16_t value;
  asm volatile("movw %w1, %%fs\n\tmovw %%fs:(%2), %0"
               : "=r"(value)
               : "r"(segment), "r"(Linear(offset))
               : "memory");
  return value;
}

void PokeWord(uint16_t segment, uint16_t offset, uint16_t value) {
  if (offset == 0xFFFF) {
    PokeByte(segment, offset, Low(value));
    PokeByte(static_cast<uint16_t>(segment + 0x1000), 0, High(value));
    return;
  }
  // One 16-bit store, so that a cell's character and attribute change together.
  asm volatile("movw %w0, %%fs\n\tmovw %w2, %%fs:(%1)"
               :
               : "r"(segment), "r"(Linear(offset)), "r"(value)
               : "memory");
}

uint8_t InPort(uint16_t port) {
  uint8_t value;
  asm volatile("inb %w1, %0" : "=a"(value) : "Nd"(port));
  return value;
}

void DisableInterrupts() { asm volatile("cli" ::: "memory"); }
void EnableInterrupts() { asm volatile("sti" ::: "memory"); }

FarAddress TrapHandler() { return Native(&dos_trap_handler); }
FarAddress CtrlBreakHandler() { return Native(&dos_ctrl_break_handler); }
FarAddress CtrlCHandler() { return Native(&dos_ctrl_c_handler); }

uint16_t TrapCode() { return dos_trap_code; }
void SetTrapCode(uint16_t code) { dos_trap_code = code; }
uint16_t CtrlCCount() { return dos_ctrl_c_count; }
void SetCtrlCCount(uint16_t count) { dos_ctrl_c_count = count; }

FarAddress ScratchArea() {
  return {DataSegment(),
          static_cast<uint16_t>(reinterpret_cast<uintptr_t>(Scratch))};
}

}  // namespace pc
