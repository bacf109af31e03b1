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
    /* Every initialised data section but the shared data block's (which goes
       with the cleared data below): the names after ".data." that do not
       start with "Shared". */
    *(.data .data.[!S]* .data.S .data.S[!h]* .data.Sh .data.Sh[!a]* .data.Sha
      .data.Sha[!r]* .data.Shar .data.Shar[!e]* .data.Share .data.Share[!d]*
      .data.Shared?*)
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
    /* The data block that the program's parts share: DrivoluxMain sets every
       value of it before any is read, so its first values need not be in the
       file, and the start-up's clearing is all it needs. */
    *(.data.Shared)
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
