// What HARNESS.COM writes after its child has ended: one packed record, read
// back by the host side of the tests. Fixed-width fields only, so that the
// real-mode build and the host build lay it out alike.
#pragma once

#include <cstdint>

#include "platform/dos_facts.h"
#include "platform/pc_layout.h"

namespace harness {

constexpr int Letters = pc::dos::Letters;
constexpr int PageBytes = pc::TextPageBytes;  // character then attribute
constexpr int MaxSnapshots = 8;
constexpr int MaxSteps = 16;

// What DOS answers for one drive letter before the child runs. A letter that
// 440Eh names as the second letter of a drive that another letter owns now
// (B: on a machine with one floppy drive) is not asked for its free space,
// which would make DOS ask for a diskette change: its 36h words are all FFFFh
// and 7303h is marked failed.
struct [[gnu::packed]] DriveFacts {
  uint16_t spaceAx, spaceBx, spaceCx, spaceDx;  // function 36h
  uint16_t removableFlags, removableAx;         // 4408h
  uint16_t remoteFlags, remoteAx, remoteDx;     // 4409h
  uint16_t mapFlags, mapAx;                     // 440Eh, the logical drive map
  // DI of the critical error that 36h raised (failed where DOS allows it,
  // else ignored), 0 for none; the same for 7303h, which is asked first, as
  // the program does.
  uint16_t spaceCritical;
  uint16_t extendedCritical;
  uint16_t extendedFlags, extendedAx;           // 7303h; AX 7300h: not offered
  uint32_t extendedSectors, extendedBytes;      // per cluster, per sector
  uint32_t extendedFree, extendedTotal;         // clusters
};

struct [[gnu::packed]] Screen {
  uint16_t cursor;  // 0040:0050, column in the low byte, row in the high byte
  uint16_t shape;   // 0040:0060
  uint8_t mode;     // 0040:0049
  uint8_t unused;
  uint8_t cells[PageBytes];
};

// Event kinds of a step: the child's keyboard checks (INT 16h 01h/11h), or
// its cursor-shape calls (INT 10h 01h).
constexpr uint16_t KeyboardCheck = 'K';
constexpr uint16_t CursorShapeCall = 'V';
// Not an event: "M <paragraphs> -" sets the size of the child's memory block.
constexpr uint16_t ChildMemory = 'M';
// Not an event: "X 0 -" runs the child as on a PC without a maths
// coprocessor (CR0.EM set, so that every x87 instruction traps to INT 07h).
constexpr uint16_t NoCoprocessor = 'X';

struct [[gnu::packed]] Snapshot {
  uint16_t event;
  uint16_t step;
  uint32_t polls;  // keyboard checks since the child started
  Screen screen;
};

struct [[gnu::packed]] Record {
  char magic[4];  // "DVXH"
  uint16_t dosVersion;
  uint16_t videoSegment;
  DriveFacts drives[Letters];
  Screen before;
  uint32_t vector24Before;  // segment in the high word
  uint16_t execFlags, execAx;
  uint16_t exitCode;  // function 4Dh: AL the code, AH how the child ended
  Screen after;
  uint32_t vector24After;
  uint32_t vector16After;
  uint32_t vector16Before;
  uint32_t polls;
  // Keyboard checks that came from elsewhere while the child ran (DOS's own
  // checks for Ctrl+C from inside its functions): passed on, not counted.
  uint32_t foreignPolls;
  // The memory DOS gives the child (segments); a call whose caller's code
  // segment lies outside it is not the child's.
  uint16_t childLow, childHigh;
  uint16_t keysDelivered;
  uint16_t stepsDone;
  uint16_t snapshotCount;
  Snapshot snapshots[MaxSnapshots];
  // With NoCoprocessor: 1, and the x87 instructions that trapped. After a
  // trap the instruction runs on the coprocessor after all, and the trap is
  // set again at the child's next keyboard check: the count is of the
  // stretches between two checks that held x87 code.
  uint16_t noCoprocessor;
  uint32_t x87Traps;
};

}  // namespace harness
