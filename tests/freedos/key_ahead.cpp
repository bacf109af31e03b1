// KEYAHEAD.COM: runs a program with a Ctrl+C typed ahead of one of its DOS
// calls.
//
//   KEYAHEAD <n> <program> [tail]
//
// Just before DOS takes the child's n-th INT 21h call (counted from 1), a
// Ctrl+C (2E03h) goes into the BIOS's keyboard buffer, where DOS finds it
// when it looks for a break inside that call, as it would find one typed at
// that moment. The loader ends with the child's exit code, or with 3 when DOS
// ended the child at a break.
//
// Only the child's own calls count: those whose caller's code segment lies
// above the loader's memory and below the video memory (DOS's own code lies
// below the loader or in the high memory area).
#include <cstdint>

#include "platform/dos_facts.h"
#include "platform/pc.h"
#include "tests/dos/dos_io.h"

extern "C" {
void key_ahead_hook21();
extern uint16_t key_ahead_old21[2];
extern uint16_t key_ahead_child_low;
extern uint16_t key_ahead_calls_left;
extern char __stack_top[];
}

asm(R"(
        .code16
        .text
        .globl  key_ahead_hook21
key_ahead_hook21:
        pushw   %bp
        movw    %sp, %bp
        // The code segment of the caller, on the interrupt frame.
        movw    4(%bp), %bp
        cmpw    %cs:key_ahead_child_low, %bp
        jb      1f
        cmpw    $0xA000, %bp
        jae     1f
        cmpw    $0, %cs:key_ahead_calls_left
        je      1f
        decw    %cs:key_ahead_calls_left
        jnz     1f
        // The key at the tail of the buffer (0040:001C), unless the buffer
        // is full; its bounds are at 0040:0080 and 0040:0082.
        pushw   %ds
        pushw   %ax
        pushw   %bx
        movw    $0x40, %ax
        movw    %ax, %ds
        movw    0x1C, %bx
        leaw    2(%bx), %ax
        cmpw    0x82, %ax
        jb      2f
        movw    0x80, %ax
2:      cmpw    0x1A, %ax
        je      3f
        movw    $0x2E03, (%bx)
        movw    %ax, 0x1C
3:      popw    %bx
        popw    %ax
        popw    %ds
1:      popw    %bp
        ljmpw   *%cs:key_ahead_old21

        .data
        .balign 4
        .globl  key_ahead_old21, key_ahead_child_low, key_ahead_calls_left
key_ahead_old21:        .word 0, 0
key_ahead_child_low:    .word 0xFFFF
key_ahead_calls_left:   .word 0
        .text
        .code16gcc
)");

namespace {

char programName[80];
char tail[pc::dos::psp::TailBytes + 2];  // count, text, carriage return

void End(uint8_t code) {
  pc::Regs end;
  end.ax = pc::Word(0x4C, code);
  pc::Interrupt(pc::dos::DosVector, end);
}

}  // namespace

extern "C" void KeyAheadMain() {
  const uint16_t psp = pc::ScratchArea().segment;
  const uint8_t length = pc::PeekByte(psp, pc::dos::psp::TailLength);
  uint16_t at = pc::dos::psp::Tail;
  const uint16_t end = static_cast<uint16_t>(at + length);
  auto skipBlanks = [&] {
    while (at < end && pc::PeekByte(psp, at) == ' ') ++at;
  };
  skipBlanks();
  uint16_t calls = 0;
  while (at < end && pc::PeekByte(psp, at) >= '0' && pc::PeekByte(psp, at) <= '9')
    calls = static_cast<uint16_t>(calls * 10 + (pc::PeekByte(psp, at++) - '0'));
  skipBlanks();
  uint16_t n = 0;
  while (at < end && pc::PeekByte(psp, at) != ' ' && n < sizeof programName - 1)
    programName[n++] = static_cast<char>(pc::PeekByte(psp, at++));
  programName[n] = '\0';
  if (calls == 0 || n == 0) End(2);
  // The rest, its blank in front included, is the child's tail.
  uint8_t count = 0;
  while (at < end) tail[1 + count++] = static_cast<char>(pc::PeekByte(psp, at++));
  tail[0] = static_cast<char>(count);
  tail[1 + count] = '\r';

  // Give the memory beyond our own image back to DOS for the child.
  const uint16_t paragraphs =
      static_cast<uint16_t>((reinterpret_cast<uintptr_t>(__stack_top) + 15) / 16);
  pc::Regs shrink;
  shrink.ax = 0x4A00;
  shrink.es = psp;
  shrink.bx = paragraphs;
  pc::Interrupt(pc::dos::DosVector, shrink);

  const pc::FarAddress old21 = dosio::Vector(pc::dos::DosVector);
  key_ahead_old21[0] = old21.offset;
  key_ahead_old21[1] = old21.segment;
  key_ahead_calls_left = calls;
  key_ahead_child_low = static_cast<uint16_t>(psp + paragraphs);
  const uint16_t cs = pc::TrapHandler().segment;
  dosio::SetVector(pc::dos::DosVector,
                   {cs, dosio::Near(reinterpret_cast<const void*>(&key_ahead_hook21))});
  dosio::Exec(programName, tail);
  dosio::SetVector(pc::dos::DosVector, old21);

  pc::Regs code;
  code.ax = 0x4D00;
  pc::Interrupt(pc::dos::DosVector, code);
  End(pc::High(code.ax) == 0 ? pc::Low(code.ax) : 3);
}
