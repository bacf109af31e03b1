// Software interrupts, the critical-error handler and the break handlers, in
// real-mode code.
//
// `int` takes its vector as an immediate, so each vector the program uses has
// a thunk of its own, `int` and a near return. One stub serves them all: it
// is called from the compiled code (32-bit near call) with a pointer to a
// pc::Regs block (ax, bx, cx, dx, si, di, ds, es, flags at offsets 0 to 16)
// and the thunk's address. It loads the registers, merges the block's status
// flags into the current flags (the interrupt flag and the direction flag
// stay ours), calls the thunk, and writes every register and the flags back.
// The 32-bit registers that the compiled code expects to keep are saved
// around it, since a BIOS may change their top halves.

#include "platform/pc_numbers.h"

        .code16
        .text

        .set    StatusFlags, 0x08D5     // CF PF AF ZF SF OF

        .globl  dos_interrupt
dos_interrupt:
        pushl   %ebp
        pushl   %ebx
        pushl   %esi
        pushl   %edi
        pushw   %ds
        pushw   %es
        movw    28(%esp), %ax           // the thunk
        movw    %ax, dos_thunk
        movl    24(%esp), %ebx          // the Regs block
        pushl   %ebx

        pushfw
        popw    %ax
        andw    $~StatusFlags, %ax
        movw    16(%ebx), %cx
        andw    $StatusFlags, %cx
        orw     %cx, %ax
        pushw   %ax

        movw    0(%ebx), %ax
        movw    4(%ebx), %cx
        movw    6(%ebx), %dx
        movw    8(%ebx), %si
        movw    10(%ebx), %di
        movw    14(%ebx), %es
        pushw   12(%ebx)
        movw    2(%ebx), %bx
        popw    %ds
        popfw

        callw   *%cs:dos_thunk

        pushfw
        pushw   %ds
        pushw   %bx
        movw    %cs, %bx                // a .COM: CS = DS = SS
        movw    %bx, %ds
        movzwl  %sp, %esp
        movl    6(%esp), %ebx
        movw    %ax, 0(%ebx)
        popw    2(%ebx)
        movw    %cx, 4(%ebx)
        movw    %dx, 6(%ebx)
        movw    %si, 8(%ebx)
        movw    %di, 10(%ebx)
        popw    12(%ebx)
        movw    %es, 14(%ebx)
        popw    16(%ebx)

        popl    %ebx
        popw    %es
        popw    %ds
        popl    %edi
        popl    %esi
        popl    %ebx
        popl    %ebp
        cld
        retl

        .macro  THUNK name, vector
        .globl  \name
\name:
        int     $\vector
        retw
        .endm

        // The seam's vectors, pc::IssuedVector.
        THUNK   dos_int10, PC_VIDEO_VECTOR
        THUNK   dos_int16, PC_KEYBOARD_VECTOR
        THUNK   dos_int21, PC_DOS_VECTOR
        THUNK   dos_int2f, PC_MULTIPLEX_VECTOR
        THUNK   dos_int33, PC_MOUSE_VECTOR

// The critical-error handler. DOS calls it with DI's low byte holding the
// error code; it records DI and answers "ignore". Nothing else is
// changed. Its data is reached through CS, since DS is DOS's own here.
        .globl  dos_trap_handler
dos_trap_handler:
        movw    %di, %cs:dos_trap_code
        movb    $PC_CRITICAL_IGNORE, %al
        iretw

// The break handlers. The BIOS calls INT 1Bh on Ctrl+Break, having set bit 7
// of its break flag (0040:0071), which some DOSes read as a pending break:
// clearing it and returning keeps DOS from holding a break for later. DOS
// calls INT 23h on a Ctrl+C it has caught: the count tells the program, and
// IRET tells DOS to go on with its call. Neither changes a register; IRET
// takes the flags back.
        .globl  dos_ctrl_break_handler
dos_ctrl_break_handler:
        pushw   %ds
        pushw   $PC_BDA_SEGMENT
        popw    %ds
        andb    $(0xFF & ~PC_BREAK_FLAG_BIT), PC_BDA_BREAK_FLAG
        popw    %ds
        iretw

        .globl  dos_ctrl_c_handler
dos_ctrl_c_handler:
        incw    %cs:dos_ctrl_c_count
        iretw

        .data
        .balign 2
        .globl  dos_trap_code, dos_ctrl_c_count
dos_trap_code:
        .word   0
dos_ctrl_c_count:
        .word   0
dos_thunk:
        .word   0

        .section .note.GNU-stack, "", @progbits
