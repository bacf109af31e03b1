// The numbers that the DOS build's assembly (start.S, interrupts.S) shares
// with the C++ code, as plain #defines: assembly goes through the C
// preprocessor and no further. C++ code uses the names that dos_facts.h and
// pc_layout.h give them.
#pragma once

// The interrupt vectors.
#define PC_VIDEO_VECTOR 0x10           // the BIOS's video calls
#define PC_KEYBOARD_VECTOR 0x16        // the BIOS's keyboard calls
#define PC_CTRL_BREAK_VECTOR 0x1B      // the BIOS calls it on Ctrl+Break
#define PC_DOS_VECTOR 0x21             // DOS's functions
#define PC_CTRL_C_VECTOR 0x23          // DOS calls it on a break it finds
#define PC_CRITICAL_ERROR_VECTOR 0x24  // DOS calls it on a critical error
#define PC_MULTIPLEX_VECTOR 0x2F       // the multiplex calls: 1680h, the idle call
#define PC_MOUSE_VECTOR 0x33           // the mouse driver's calls

// The DOS functions that the start-up code calls: the text up to a '$' at
// DS:DX written, and the end of the program with the exit code in AL.
#define PC_DOS_WRITE_TEXT 0x09
#define PC_DOS_END_PROGRAM 0x4C

// The critical-error handler's reply that lets DOS's call go on.
#define PC_CRITICAL_IGNORE 0x00

// The BIOS data area's segment, and its break flag: a byte whose bit 7 the
// BIOS sets on Ctrl+Break.
#define PC_BDA_SEGMENT 0x0040
#define PC_BDA_BREAK_FLAG 0x0071
#define PC_BREAK_FLAG_BIT 0x80

// The word at 02h of the program segment prefix: the first segment past the
// memory block that DOS gave the program.
#define PC_PSP_MEMORY_END 0x0002
