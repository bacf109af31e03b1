// Software interrupts and the critical-error handler, in real-mode code.
//
// `int` takes its vector as an immediate, so each vector the program uses has
// its own stub. A stub is called from the compiled code (32-bit near call) with
// a pointer to a pc::Regs block: ax, bx, cx, dx, si, di, ds, es, flags at
// offsets 0 to 16. It loads the registers, merges the block's status flags
// into the current flags (the interrupt flag and the direction flag stay ours),
// issues the interrupt, and writes every register and the flags back. The
// 32-bit registers that the compiled code expects to keep are saved around it,
// since a BIOS may change their top halves.

        .code16
        .text

        .set    StatusFlags, 0x08D5     // CF PF AF ZF SF OF

        .macro  INTERRUPT_STUB name, vector
        .globl  \name
\name:
        pushl   %ebp
        pushl   %ebx
        pushl   %esi
        pushl   %edi
        pushw   %ds
        pushw   %es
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

        int     $\vector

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
        .endm

        INTERRUPT_STUB dos_int10, 0x10
        INTERRUPT_STUB dos_int16, 0x16
        INTERRUPT_STUB dos_int21, 0x21
        INTERRUPT_STUB dos_int2f, 0x2F
        INTERRUPT_STUB dos_int33, 0x33

// The critical-error handler. DOS calls it with DI's low byte holding the
// error code; it records DI and answers "ignore" (AL = 0). Nothing else is
// changed. Its data is reached through CS, since DS is DOS's own here.
        .globl  dos_trap_handler
dos_trap_handler:
        movw    %di, %cs:dos_trap_code
        movb    $0, %al
        iretw

        .data
        .balign 2
        .globl  dos_trap_code
dos_trap_code:
        .word   0

        .section .note.GNU-stack, "", @progbits
