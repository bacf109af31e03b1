/* A flat .COM (linked as ELF, then copied out as a flat image): one segment, loaded at offset 100h after the program segment
   prefix. Code, constants and data are in the file; the cleared data and the
   stack follow it in memory only. */
OUTPUT_FORMAT(elf32-i386)
OUTPUT_ARCH(i386)
ENTRY(_start)

SECTIONS
{
  . = 0x100;
  .text : {
    KEEP(*(.text.start))
    *(.text .text.*)
  }
  .rodata : { *(.rodata .rodata.*) }
  .data : {
    *(.data .data.*)
    . = ALIGN(4);
    __init_array_start = .;
    KEEP(*(SORT_BY_INIT_PRIORITY(.init_array.*)))
    KEEP(*(.init_array))
    __init_array_end = .;
  }
  __file_end = .;
  .bss (NOLOAD) : {
    . = ALIGN(4);
    __bss_start = .;
    *(.bss .bss.*)
    *(COMMON)
    . = ALIGN(4);
    __bss_end = .;
    . += __stack_bytes;
    . = ALIGN(16);
    __stack_top = .;
  }
  /DISCARD/ : {
    *(.eh_frame*) *(.note*) *(.comment) *(.gnu.hash) *(.hash) *(.dynsym) *(.dynstr)
  }
}

__image_paragraphs = (__stack_top + 15) / 16;

ASSERT(__file_end - 0x100 <= __file_limit, "the program file is larger than its limit")
ASSERT(__stack_top <= 0xFFF0, "the program does not fit its 64 KB segment")
