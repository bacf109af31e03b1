// What SHOT.COM writes: the screen as it stands between two lines of a batch
// file, with the BIOS's view of it and DOS's break state, read back by the
// host side of the tests. Fixed-width fields only, so that the real-mode build
// and the host build lay it out alike.
#pragma once

#include <cstdint>

namespace shot {

// The colour text memory from B800:0000: a page of 80 x 50 text.
constexpr int PageBytes = 8000;

struct [[gnu::packed]] Record {
  char magic[4];     // "DVXS"
  uint8_t exitCode;  // the number the batch file passed on (the last ERRORLEVEL)
  uint8_t mode;      // 0040:0049
  uint8_t columns;   // 0040:004A
  uint8_t lastRow;   // 0040:0084, the rows less one
  uint16_t cursor;   // 0040:0050, column in the low byte, row in the high byte
  uint16_t shape;    // 0040:0060
  uint8_t breakOn;   // INT 21h 3300h: DOS's BREAK setting
  uint8_t breakFlag;  // 0040:0071, bit 7 set by the BIOS on Ctrl+Break
  uint32_t ctrlBreakVector, ctrlCVector;  // INT 1Bh and 23h, segment high
  uint8_t cells[PageBytes];
};

}  // namespace shot
