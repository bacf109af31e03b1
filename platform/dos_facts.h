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

// --- DOS's functions ---
// INT 21h takes the function in AH and, where it has them, a sub-function in
// AL. A function DOS lacks answers AL = 0.
constexpr uint8_t SetVectorFunction = 0x25;  // the vector in AL := DS:DX
constexpr uint8_t DateFunction = 0x2A;       // CX year, DH month, DL day, AL day of the week
constexpr uint8_t TimeFunction = 0x2C;       // CH hours, CL minutes, DH seconds, DL hundredths
constexpr uint8_t VersionFunction = 0x30;    // AL major, AH minor; BH the maker, BL:CX a serial
constexpr uint8_t GetVectorFunction = 0x35;  // ES:BX := the vector in AL
// The free space of drive DL (0 the current one, 1 A:): AX sectors a
// cluster, BX free clusters, CX bytes a sector, DX clusters; for a drive DOS
// does not know, AX = NoSuchDrive and the others as they were.
constexpr uint8_t FreeSpaceFunction = 0x36;
constexpr uint16_t NoSuchDrive = 0xFFFF;
// IOCTL, for the drive in BL: RemovableQuery answers AX = RemovableMedium or
// FixedMedium; RemoteQuery answers the drive's attributes in DX (below);
// DriveMapQuery (DOS 3.20 on), from DOS's tables without reaching the drive,
// answers AL = 0 for a drive with one letter, else the letter that owns it
// now.
constexpr uint8_t IoctlFunction = 0x44;
constexpr uint8_t RemovableQuery = 0x08;
constexpr uint8_t RemoteQuery = 0x09;
constexpr uint8_t DriveMapQuery = 0x0E;
constexpr uint16_t RemovableMedium = 0;
constexpr uint16_t FixedMedium = 1;
// RemoteQuery's attribute bits: a network drive; and, of a local drive's,
// the two DOS sets for its own disks: it answers RemovableQuery, it takes
// 32-bit sector numbers.
constexpr uint16_t RemoteDriveBit = 0x1000;
constexpr uint16_t AnswersRemovableQueryBit = 0x0800;
constexpr uint16_t LongSectorNumbersBit = 0x0002;
// The current directory of drive DL into the 64 bytes at DS:SI, without the
// drive or the leading backslash; AX = DirectoryAnswered as DOS leaves it.
constexpr uint8_t CurrentDirectoryFunction = 0x47;
constexpr uint16_t DirectoryAnswered = 0x0100;
// Ends the program with the exit code in AL; it does not come back.
constexpr uint8_t EndProgramFunction = PC_DOS_END_PROGRAM;
// The segment of the program segment prefix in BX: 51h from DOS 2 on, 62h,
// its documented twin, from DOS 3.
constexpr uint8_t PspFunction = 0x51;
constexpr uint8_t DocumentedPspFunction = 0x62;
// The FAT32 calls (DOS 7 on), the sub-function in AL: ExtendedFreeSpace
// (below). A DOS without them answers AX = FatCallsAbsent and leaves the
// carry flag as it was.
constexpr uint8_t FatFunction = 0x73;
constexpr uint8_t ExtendedFreeSpace = 0x03;
constexpr uint16_t FatCallsAbsent = 0x7300;

// The error codes DOS answers in AX with the carry flag set.
constexpr uint16_t InvalidFunctionError = 0x01;
constexpr uint16_t InvalidDriveError = 0x0F;
constexpr uint16_t DriveNotReadyError = 0x15;
constexpr uint16_t BadLengthError = 0x18;
constexpr uint16_t FailedOnCriticalError = 0x53;  // the critical-error handler said fail

// --- the critical error ---
// DOS calls CriticalErrorVector with AL the drive (0 A:), the low byte of DI
// the error's code, and in AH (from DOS 3 on) which replies are allowed.
// The handler replies in AL; a reply that is not allowed DOS turns into the
// next one it accepts (ignore and retry into fail, fail into abort).
constexpr uint8_t FailAllowedBit = 0x08;
constexpr uint8_t RetryAllowedBit = 0x10;
constexpr uint8_t IgnoreAllowedBit = 0x20;
constexpr uint8_t IgnoreReply = PC_CRITICAL_IGNORE;  // the call goes on
constexpr uint8_t RetryReply = 0x01;
constexpr uint8_t AbortReply = 0x02;  // the program ends
constexpr uint8_t FailReply = 0x03;   // the call fails, FailedOnCriticalError
// The codes the program takes for a drive that is not ready.
constexpr uint8_t NotReadyCode = DriveNotReadyError;
constexpr uint8_t OtherNotReadyCode = 0x5C;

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
constexpr uint8_t WriteTextFunction = PC_DOS_WRITE_TEXT;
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

// --- the BIOS's and the drivers' functions ---
// The video BIOS (VideoVector) takes the function in AH; BH is the page.
namespace video {
constexpr uint8_t SetCursorShape = 0x01;     // CH its first line, CL its last
constexpr uint8_t SetCursorPosition = 0x02;  // DH row, DL column, from 0
constexpr uint8_t GetCursorPosition = 0x03;  // DH row, DL column; CH CL its shape
// AL lines (0: blank the whole window) in the window from CH CL (top, left)
// to DH DL (bottom, right), the new lines in the attribute in BH.
constexpr uint8_t ScrollUp = 0x06;
constexpr uint8_t ScrollDown = 0x07;
constexpr uint8_t ReadCell = 0x08;         // AL character, AH attribute, at the cursor
constexpr uint8_t WriteCells = 0x09;       // AL character, BL attribute, CX times from the cursor
constexpr uint8_t WriteCharacters = 0x0A;  // the same, the cells keeping their attributes
constexpr uint8_t Teletype = 0x0E;         // AL at the cursor, which moves on
constexpr uint8_t GetVideoState = 0x0F;    // AL mode, AH columns, BH the active page
}  // namespace video

// The keyboard BIOS (KeyboardVector) takes the function in AH; a key comes
// as a word, its character low and its scan code high. The first three know
// an 84-key keyboard's keys only, their extended forms the enhanced
// keyboard's too (pc::bda::EnhancedKeyboardBit).
namespace keyboard {
constexpr uint8_t ReadKey = 0x00;     // AX the key, waiting for one
constexpr uint8_t CheckKey = 0x01;    // ZF clear and AX the key when one waits
constexpr uint8_t ShiftFlags = 0x02;  // AL the shift keys' flags
constexpr uint8_t StoreKey = 0x05;    // CX into the buffer
constexpr uint8_t ReadExtendedKey = 0x10;
constexpr uint8_t CheckExtendedKey = 0x11;
constexpr uint8_t ExtendedShiftFlags = 0x12;
}  // namespace keyboard

// The mouse driver (MouseVector) takes the function in AX.
namespace mouse {
constexpr uint16_t Reset = 0x0000;  // AX = Installed, BX the buttons
constexpr uint16_t Installed = 0xFFFF;
// The presses of button BX (0 left, 1 right) since the last call, in BX.
constexpr uint16_t ButtonPresses = 0x0005;
constexpr uint16_t StateSize = 0x0015;  // BX the bytes of the driver's state
}  // namespace mouse

// The multiplex interrupt (MultiplexVector) takes the function in AX.
// ReleaseTimeSlice offers the rest of the moment to a multitasker, which
// answers AL = TimeSliceReleased; a DOS alone leaves AL as it was.
namespace multiplex {
constexpr uint16_t ReleaseTimeSlice = 0x1680;
constexpr uint8_t TimeSliceReleased = 0x00;
}  // namespace multiplex

}  // namespace dos
}  // namespace pc
