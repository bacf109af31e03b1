// DOS and BIOS facts that both sides of the seam use: the program asks for
// them through platform/pc.h, and the emulated PC answers them. Constants
// only, so that every build, the DOS one included, can use it.
#pragma once

#include <cstdint>

#include "platform/pc_numbers.h"

namespace pc {
namespace dos {

// --- interrupt vectors ---
// The vectors of the calls the program makes (the seam issues these alone:
// pc::IssuedVector), and of the handlers DOS and the BIOS call.
constexpr uint8_t VideoVector = PC_VIDEO_VECTOR;
constexpr uint8_t KeyboardVector = PC_KEYBOARD_VECTOR;
constexpr uint8_t DosVector = PC_DOS_VECTOR;
constexpr uint8_t MultiplexVector = PC_MULTIPLEX_VECTOR;
constexpr uint8_t MouseVector = PC_MOUSE_VECTOR;
// DOS calls it with a critical error (a drive not ready, an unreadable
// medium) and takes its answer: ignore, retry, abort or fail.
constexpr uint8_t CriticalErrorVector = PC_CRITICAL_ERROR_VECTOR;

// --- breaks ---
// The BIOS calls INT 1Bh when Ctrl+Break is pressed, after it has emptied
// the keyboard buffer, put the CtrlBreakKey entry into it and set the break
// flag of its data area (bda::BreakFlag). A break is then pending for DOS's
// next look: some DOSes keep it as a flag that their handler there sets,
// others read the BIOS's flag (and clear it when they take the break).
constexpr uint8_t CtrlBreakVector = PC_CTRL_BREAK_VECTOR;
// DOS calls INT 23h when one of its calls finds a break: a pending one, or
// a Ctrl+C at the head of the keyboard buffer (which it takes out), after
// writing "^C" and a new line at the cursor. DOS's own handler ends the
// program.
constexpr uint8_t CtrlCVector = PC_CTRL_C_VECTOR;
constexpr uint16_t CtrlBreakKey = 0x0000;  // the keyboard entry of Ctrl+Break
constexpr uint16_t CtrlCKey = 0x2E03;      // and of Ctrl+C: scan 2Eh, character 03h
constexpr uint8_t CtrlCCharacter = 0x03;

// INT 21h function 33h: DOS's BREAK setting. AL = GetBreak gives it in DL
// (0 off, 1 on); AL = SetBreak sets it from DL. With BREAK ON DOS looks for
// a break in every call, with BREAK OFF only in its character calls
// (functions 01h to 0Ch).
constexpr uint8_t BreakFunction = 0x33;
constexpr uint8_t GetBreak = 0x00;
constexpr uint8_t SetBreak = 0x01;
constexpr uint8_t FirstCharacterFunction = 0x01;
constexpr uint8_t LastCharacterFunction = 0x0C;

// INT 21h function 02h writes the character in DL at the cursor, function
// 09h the text at DS:DX up to a '$'.
constexpr uint8_t WriteCharacterFunction = 0x02;
constexpr uint8_t WriteTextFunction = 0x09;
constexpr char TextEnd = '$';

// --- drive letters ---
// DOS numbers the drives from 1 (A:) to Letters (Z:), and takes 0 for the
// current drive; a table by drive number has DriveNumbers entries.
constexpr int Letters = 26;
constexpr int DriveNumbers = Letters + 1;

// --- the program segment prefix ---
// The 100h bytes that DOS puts before a program it loads: function 51h (62h
// from DOS 3 on) gives their segment.
namespace psp {
constexpr uint16_t Bytes = 0x100;
// A word: the first segment past the memory block that DOS gave the program.
constexpr uint16_t MemoryEnd = PC_PSP_MEMORY_END;
// The two file control blocks that DOS fills from the tail's first two words.
constexpr uint16_t FirstFcb = 0x5C;
constexpr uint16_t SecondFcb = 0x6C;
// The command tail, what follows the program's name: its length in a byte,
// then the tail and a carriage return, which never run past the prefix.
constexpr uint16_t TailLength = 0x80;
constexpr uint16_t Tail = 0x81;
constexpr uint8_t TailEnd = 0x0D;
constexpr uint16_t TailBytes = Bytes - Tail;  // 127, the carriage return with them
}  // namespace psp

// --- the extended free space ---
// INT 21h AX=7303h (DOS 7 on): the free space of the drive whose root path
// ("C:\", NUL-terminated) is at DS:DX, written into the structure at ES:DI,
// CX its length. The structure, Bytes long: a word of its size and a word of
// its version (0), then dwords. A DOS without the call answers AX = 7300h and
// leaves the carry flag as it was.
namespace space_info {
constexpr uint16_t Bytes = 44;
constexpr uint16_t Size = 0x00;               // word
constexpr uint16_t SectorsPerCluster = 0x04;  // the dwords
constexpr uint16_t BytesPerSector = 0x08;
constexpr uint16_t FreeClusters = 0x0C;
constexpr uint16_t TotalClusters = 0x10;
constexpr uint16_t FreeSectors = 0x14;  // physical sectors
constexpr uint16_t TotalSectors = 0x18;
constexpr uint16_t FreeUnits = 0x1C;  // allocation units
constexpr uint16_t TotalUnits = 0x20;
constexpr uint16_t Reserved = 0x24;  // 8 bytes
}  // namespace space_info

}  // namespace dos
}  // namespace pc
