// Start-up of a Drivolux .COM program.
//
// DOS loads a .COM at offset 100h of one segment with CS = DS = ES = SS. The
// compiled code addresses memory through 32-bit registers (g++ -m16), so the
// top halves of ESP and EBP must be zero before any of it runs; its stack is
// our own, at the end of the program's memory image. Then the static data
// that the file does not hold is cleared, the maths coprocessor is put in its
// default state (extended precision, all exceptions masked), the constructors
// run, and the program's entry point is called. Should it return, the program
// ends with exit code 0.

        .code16
        .section .text.start, "ax"
        .globl  _start
_start:
        // The image needs __stack_top bytes of the segment; DOS gives a .COM
        // the largest free block, which may be shorter than 64 KB. PSP:0002
        // is the first segment past that block.
        movw    0x0002, %ax
        movw    %cs, %bx
        subw    %bx, %ax
        cmpw    $__image_paragraphs, %ax
        jae     1f
        movw    $0x4C08, %ax            // not enough memory to run
        int     $0x21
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

        fninit

        movl    $__init_array_start, %esi
2:
        cmpl    $__init_array_end, %esi
        jae     3f
        calll   *(%esi)
        addl    $4, %esi
        jmp     2b
3:
        calll   __program_entry
        movw    $0x4C00, %ax
        int     $0x21

        .section .note.GNU-stack, "", @progbits
