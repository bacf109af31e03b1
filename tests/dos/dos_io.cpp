#include "tests/dos/dos_io.h"

#include <cstdint>

#include "platform/dos_facts.h"
#include "platform/pc.h"

extern "C" uint32_t dosio_exec(uint32_t name, uint32_t block);

// DS:DX the program, ES:BX the parameter block. DOS may leave SS:SP changed,
// so they are kept where CS reaches them.
asm(R"(
        .code16
        .text
        .globl  dosio_exec
dosio_exec:
        pushl   %ebp
        pushl   %ebx
        pushl   %esi
        pushl   %edi
        pushw   %ds
        pushw   %es
        movw    24(%esp), %dx
        movw    28(%esp), %bx
        movw    %ss, %cs:dosio_exec_ss
        movl    %esp, %cs:dosio_exec_esp
        movw    $0x4B00, %ax
        int     $0x21
        cli
        movw    %cs:dosio_exec_ss, %ss
        movl    %cs:dosio_exec_esp, %esp
        sti
        pushfw
        popw    %cx
        popw    %es
        popw    %ds
        popl    %edi
        popl    %esi
        popl    %ebx
        popl    %ebp
        movzwl  %cx, %ecx
        shll    $16, %ecx
        movzwl  %ax, %eax
        orl     %ecx, %eax
        cld
        retl

        .data
        .balign 4
dosio_exec_esp: .long 0
dosio_exec_ss:  .word 0
        .text
        .code16gcc
)");

namespace dosio {

namespace {

struct [[gnu::packed]] ExecBlock {
  uint16_t environment;
  uint16_t tailOffset, tailSegment;
  uint16_t fcb1Offset, fcb1Segment;
  uint16_t fcb2Offset, fcb2Segment;
};

ExecBlock block;

}  // namespace

uint32_t Exec(const char* Program, const char* Tail) {
  const uint16_t psp = pc::ScratchArea().segment;
  block.environment = 0;
  block.tailOffset = Near(Tail);
  block.tailSegment = psp;
  block.fcb1Offset = pc::dos::psp::FirstFcb;
  block.fcb1Segment = psp;
  block.fcb2Offset = pc::dos::psp::SecondFcb;
  block.fcb2Segment = psp;
  return dosio_exec(Near(Program), Near(&block));
}

uint16_t Near(const void* pointer) {
  return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(pointer));
}

uint16_t DataSegment() { return pc::ScratchArea().segment; }

void Report::Text(const char* text) {
  while (*text != '\0' && size_ < Capacity) data_[size_++] = *text++;
}

void Report::Hex(uint32_t value, int digits) {
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) {
    const char digit[2] = {"0123456789ABCDEF"[(value >> shift) & 15], '\0'};
    Text(digit);
  }
}

void Report::Decimal(int32_t value) {
  char digits[12];
  int count = 0;
  uint32_t magnitude =
      value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) Text("-");
  while (count > 0) {
    const char digit[2] = {digits[--count], '\0'};
    Text(digit);
  }
}

void Report::Line(const char* name, uint32_t value, int digits) {
  Text(name);
  Text(" ");
  Hex(value, digits);
  Text("\r\n");
}

bool WriteFile(const char* name, const void* data, uint16_t bytes) {
  pc::Regs create;
  create.ax = 0x3C00;
  create.cx = 0;
  create.ds = DataSegment();
  create.dx = Near(name);
  pc::Interrupt(pc::dos::DosVector, create);
  if (create.flags & pc::CarryFlag) return false;
  const uint16_t handle = create.ax;

  pc::Regs write;
  write.ax = 0x4000;
  write.bx = handle;
  write.cx = bytes;
  write.ds = DataSegment();
  write.dx = Near(data);
  pc::Interrupt(pc::dos::DosVector, write);
  const bool written = !(write.flags & pc::CarryFlag) && write.ax == bytes;

  pc::Regs close;
  close.ax = 0x3E00;
  close.bx = handle;
  pc::Interrupt(pc::dos::DosVector, close);
  return written && !(close.flags & pc::CarryFlag);
}

int32_t ReadFile(const char* name, void* data, uint16_t capacity) {
  pc::Regs open;
  open.ax = 0x3D00;
  open.ds = DataSegment();
  open.dx = Near(name);
  pc::Interrupt(pc::dos::DosVector, open);
  if (open.flags & pc::CarryFlag) return -1;
  const uint16_t handle = open.ax;

  pc::Regs read;
  read.ax = 0x3F00;
  read.bx = handle;
  read.cx = capacity;
  read.ds = DataSegment();
  read.dx = Near(data);
  pc::Interrupt(pc::dos::DosVector, read);
  const int32_t got = (read.flags & pc::CarryFlag) ? -1 : read.ax;

  pc::Regs close;
  close.ax = 0x3E00;
  close.bx = handle;
  pc::Interrupt(pc::dos::DosVector, close);
  return got;
}

pc::FarAddress Vector(uint8_t number) {
  pc::Regs regs;
  regs.ax = pc::Word(0x35, number);
  pc::Interrupt(pc::dos::DosVector, regs);
  return {regs.es, regs.bx};
}

void SetVector(uint8_t number, pc::FarAddress to) {
  pc::Regs regs;
  regs.ax = pc::Word(0x25, number);
  regs.ds = to.segment;
  regs.dx = to.offset;
  pc::Interrupt(pc::dos::DosVector, regs);
}

}  // namespace dosio
