// Small helpers for tests that run services on the emulated PC: binding a
// machine for one test, reading cells of the text page, and watching the
// display status port.
#pragma once

#include <cstdint>

#include "platform/emulated/machine.h"
#include "platform/pc_layout.h"
#include "tests/page_cells.h"

namespace testpc {

// Binds a machine for the life of the object.
class Bound {
 public:
  explicit Bound(emu::Machine& m) { emu::Machine::Bind(&m); }
  ~Bound() { emu::Machine::Bind(nullptr); }
  Bound(const Bound&) = delete;
  Bound& operator=(const Bound&) = delete;
};

struct Cell {
  uint8_t ch = 0, attr = 0;
  bool operator==(const Cell&) const = default;
};

// 1-based row and column on an 80-column page at segment:start.
inline Cell CellAt(emu::Machine& m, int row, int col,
                   uint16_t segment = pc::ColourTextSegment, uint32_t start = 0) {
  const auto offset = static_cast<uint32_t>(start + testpage::At(row, col));
  return {m.At(segment, static_cast<uint16_t>(offset)),
          m.At(segment, static_cast<uint16_t>(offset + 1))};
}

inline void SetCellAt(emu::Machine& m, int row, int col, Cell cell) {
  const auto offset = static_cast<uint16_t>(testpage::At(row, col));
  m.At(pc::ColourTextSegment, offset) = cell.ch;
  m.At(pc::ColourTextSegment, static_cast<uint16_t>(offset + 1)) = cell.attr;
}

// Fills page 0 of the colour memory with cells that differ from each other.
inline void FillDistinct(emu::Machine& m) {
  for (int row = 1; row <= pc::TextRows; ++row)
    for (int col = 1; col <= pc::TextColumns; ++col)
      SetCellAt(m, row, col,
                {static_cast<uint8_t>('A' + (row + col) % 26),
                 static_cast<uint8_t>(row * 8 + col)});
}

inline void SetBiosWord(emu::Machine& m, uint16_t offset, uint16_t value) {
  m.At(pc::bda::Segment, offset) = static_cast<uint8_t>(value & 0xFF);
  m.At(pc::bda::Segment, static_cast<uint16_t>(offset + 1)) =
      static_cast<uint8_t>(value >> 8);
}

// Watches the display status port. The emulated port's retrace bit toggles
// on every read, so a read that returns 1 after a read that returned 0 is one
// retrace start seen by the program.
struct RetraceProbe {
  uint64_t reads = 0;
  uint64_t masked = 0;    // reads made with interrupts disabled
  uint64_t unmasked = 0;  // reads made with interrupts enabled
  uint64_t starts = 0;
  uint64_t stopAfter = 0;  // throw Stopped after this many reads; 0 never
  bool lastWasLow = false;

  struct Stopped {};

  void Attach(emu::Machine& m) {
    m.onStatusRead = [this](emu::Machine& machine, uint64_t read) {
      ++reads;
      (machine.InterruptsEnabled() ? unmasked : masked)++;
      const bool high = ((read + 1) & 1) != 0;
      if (high && lastWasLow) ++starts;
      lastWasLow = !high;
      if (stopAfter != 0 && reads >= stopAfter) throw Stopped{};
    };
  }
};

}  // namespace testpc
