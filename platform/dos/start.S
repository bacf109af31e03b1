// Start-up of a Drivolux .COM program.
//
// DOS loads a .COM at offset 100h of one segment with CS = DS = ES = SS. The
// compiled code addresses memory through 32-bit registers (g++ -m16), so it
// needs a 386 (its reals are computed in integers: no maths coprocessor is
// needed). That is checked first, with instructions that an 8086 runs; a PC
// without one gets one line through DOS saying so and exit code 1. So does a
// memory block too short for the program, with exit code 8. Then the top
// halves of ESP and EBP are cleared and the stack is set up as our own, at
// the end of the program's memory image. Then the static data that the file
// does not hold is cleared, the constructors run, and the program's entry
// point is called. Should it return, the program ends with exit code 0.

#include "platform/pc_numbers.h"

        .code16
        .section .text.start, "ax"
        .globl  _start
_start:
        // An 8086 or 80186 keeps FLAGS bits 12 to 15 set whatever is
        // written to them.
        pushfw
        popw    %ax
        movw    %ax, %cx                // the flags as DOS left them
        andw    $0x0FFF, %ax
        pushw   %ax
        popfw
        pushfw
        popw    %ax
        andw    $0xF000, %ax
        cmpw    $0xF000, %ax
        je      .Lno386
        // A 286 in real mode keeps bits 12 to 14 (IOPL and NT) clear; a 386
        // or later can set them.
        movw    %cx, %ax
        orw     $0x7000, %ax
        pushw   %ax
        popfw
        pushfw
        popw    %ax
        pushw   %cx
        popfw
        testw   __cpu_settable_flags, %ax
        jnz     .Lmachine_fits

        // Kept within reach of the short jumps above: an 8086 has no others.
.Lno386:
        movw    $.Lno386_text, %dx
.Lrefuse:
        movw    $(PC_DOS_END_PROGRAM << 8 | 1), %bx  // exit code 1
.Lrefuse_with:
        movb    $PC_DOS_WRITE_TEXT, %ah
        int     $PC_DOS_VECTOR
        movw    %bx, %ax
        int     $PC_DOS_VECTOR

.Lmachine_fits:
        // The image needs __stack_top bytes of the segment; DOS gives a .COM
        // the largest free block, which may be shorter than 64 KB. PSP:0002
        // is the first segment past that block.
        movw    PC_PSP_MEMORY_END, %ax
        movw    %cs, %bx
        subw    %bx, %ax
        cmpw    $__image_paragraphs, %ax
        jae     1f
        movw    $.Lno_memory_text, %dx
        movw    $(PC_DOS_END_PROGRAM << 8 | 8), %bx  // exit code 8: not enough memory
        jmp     .Lrefuse_with
1:
        cli
        movw    %cs, %ax
        movw    %ax, %ss
        movl    $__stack_top, %esp
        sti
        movw    %ax, %ds
        movw    %ax, %es
        xorl    %ebp, %ebp
        cld

        movw    $__bss_start, %di
        movw    $__bss_end, %cx
        subw    %di, %cx
        xorb    %al, %al
        rep stosb

        movl    $__init_array_start, %esi
2:
        cmpl    $__init_array_end, %esi
        jae     3f
        calll   *(%esi)
        addl    $4, %esi
        jmp     2b
3:
        calll   __program_entry
        movw    $(PC_DOS_END_PROGRAM << 8), %ax
        int     $PC_DOS_VECTOR

        // What the checks compare with, as words of their own in the file:
        // the DOSBox tests find them in the link map and set them to 0 to
        // see the program on a PC without a 386.
        .section .data.start, "aw"
        .globl  __cpu_settable_flags
__cpu_settable_flags:
        .word   0x7000
.Lno386_text:
        .ascii  "Drivolux needs a 386 or later.\r\n$"
.Lno_memory_text:
        .ascii  "Drivolux needs more memory.\r\n$"

        .section .note.GNU-stack, "", @progbits
