// Where things are on the PC: the 80 x 25 text page, the video memory and
// ports, and the BIOS data area. The services read and write the machine at
// these places through the seam (platform/pc.h); the emulated PC keeps its
// state at the same places, and the tests look there. Constants only, so that
// every build, the DOS one included, can use it.
#pragma once

#include <cstdint>

#include "platform/pc_numbers.h"

namespace pc {

// --- the text page ---
// Cells row after row, each a character byte followed by its attribute byte.
constexpr int TextRows = 25;
constexpr int TextColumns = 80;
constexpr int TextCells = TextRows * TextColumns;  // 2000
constexpr int RowBytes = TextColumns * 2;          // 160
constexpr int TextPageBytes = TextCells * 2;       // 4000

// The byte offset in the page of the cell at a zero-based row and column.
constexpr int CellOffset(int row, int column) {
  return (row * TextColumns + column) * 2;
}

// --- video memory and ports ---
constexpr uint16_t ColourTextSegment = 0xB800;
constexpr uint16_t MonoTextSegment = 0xB000;
// The colour text memory as the program addresses it: 32 KB from B800:0000.
// A page that does not lie wholly inside it is never touched.
constexpr uint32_t ColourWindowBytes = 0x8000;
// The BIOS page length of an 80 x 25 colour mode: 4000 bytes rounded up.
constexpr uint16_t VideoPageBytes = 4096;

constexpr uint16_t ColourCrtcPort = 0x3D4;
constexpr uint16_t MonoCrtcPort = 0x3B4;
constexpr uint16_t StatusPortOffset = 6;  // from the CRTC base port
constexpr uint8_t RetraceBit = 0x01;      // in the status port

// --- the BIOS data area ---
namespace bda {

constexpr uint16_t Segment = PC_BDA_SEGMENT;
constexpr uint16_t ShiftFlags = 0x0017;       // byte
constexpr uint16_t VideoMode = 0x0049;        // byte: 3 colour text, 7 mono
constexpr uint16_t Columns = 0x004A;          // word, low byte used
constexpr uint16_t PageLength = 0x004C;       // word, bytes per video page
constexpr uint16_t CursorPositions = 0x0050;  // 8 words, one a page:
                                              // column low byte, row high
constexpr uint16_t CursorShape = 0x0060;      // word: end line low byte,
                                              // start line high
constexpr uint16_t ActivePage = 0x0062;       // byte
constexpr uint16_t BreakFlag = PC_BDA_BREAK_FLAG;    // byte: bit 7 set on Ctrl+Break
constexpr uint8_t BreakFlagBit = PC_BREAK_FLAG_BIT;  // in BreakFlag
constexpr uint16_t CrtcPort = 0x0063;         // word, 3B4h mono, 3D4h colour
constexpr uint16_t LastRow = 0x0084;          // byte: rows less one
constexpr uint16_t KeyboardFlags = 0x0096;    // byte
constexpr uint8_t EnhancedKeyboardBit = 0x10;  // in KeyboardFlags

}  // namespace bda

// The waits' idle call, INT 2Fh AX=1680h ("release time slice"): BX:CX
// carry the most hundredths of a second the program may sleep before it
// must look at its clock again; NoTimeLimit: until a key comes.
constexpr uint32_t NoTimeLimit = 0xFFFFFFFF;

}  // namespace pc
