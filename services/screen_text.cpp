// The text page writer: attributes, text straight into video memory, and the
// video state as the BIOS reports it.
#include <cstdint>

#include "platform/dos_facts.h"
#include "platform/pc.h"
#include "platform/pc_layout.h"
#include "services/screen.h"

void MakeAttr(int16_t ForeColor, int16_t BackColor, int16_t& Attr) {
  const auto fore = static_cast<uint16_t>(ForeColor);
  const auto back = static_cast<uint16_t>(BackColor);
  const auto attr = static_cast<uint16_t>(((back & 15u) << 4) |
                                          ((fore & 16u) << 3) | (fore & 15u));
  Attr = static_cast<int16_t>(attr);
}

// A cell outside the page is never written. The start is the cell
// (Row - 1) x columns + Col - 1 counted from the page's first; a start before
// the first cell or past the last writes nothing, a text that runs past the
// last cell stops there, and a page that does not lie within the colour text
// memory is ignored altogether.
void PrintAt(const char* Text, int16_t Row, int16_t Col, int16_t Attr,
             int16_t Page, int16_t NoSnow) {
  if (Text == nullptr || Text[0] == '\0') return;

  const int32_t columns =
      pc::Low(pc::PeekWord(pc::bda::Segment, pc::bda::Columns));
  const int32_t pageCells = columns * pc::TextRows;
  const int32_t first = (int32_t{Row} - 1) * columns + (int32_t{Col} - 1);
  if (first < 0 || first >= pageCells) return;

  const uint16_t crtc = pc::PeekWord(pc::bda::Segment, pc::bda::CrtcPort);
  const bool mono = pc::Low(crtc) == pc::Low(pc::MonoCrtcPort);
  uint16_t segment = pc::MonoTextSegment;
  uint32_t pageStart = 0;
  bool synchronise = false;
  if (!mono) {
    if (Page < 0) return;
    segment = pc::ColourTextSegment;
    pageStart = static_cast<uint32_t>(Page) *
                pc::PeekWord(pc::bda::Segment, pc::bda::PageLength);
    if (pageStart + static_cast<uint32_t>(pageCells) * 2 >
        pc::ColourWindowBytes)
      return;
    synchronise = NoSnow == 0;
  }
  const auto status = static_cast<uint16_t>(crtc + pc::StatusPortOffset);
  const uint8_t attr = pc::Low(static_cast<uint16_t>(Attr));

  for (int32_t cell = first; Text[cell - first] != '\0' && cell < pageCells;
       ++cell) {
    const auto character = static_cast<uint8_t>(Text[cell - first]);
    const auto offset = static_cast<uint16_t>(pageStart + 2u * static_cast<uint32_t>(cell));
    const uint16_t word = pc::Word(attr, character);
    if (synchronise) {
      // Masked across both waits, so that the store lands inside the retrace
      // that has just begun.
      pc::DisableInterrupts();
      while (pc::InPort(status) & pc::RetraceBit) {
      }
      while (!(pc::InPort(status) & pc::RetraceBit)) {
      }
      pc::PokeWord(segment, offset, word);
      pc::EnableInterrupts();
    } else {
      pc::PokeWord(segment, offset, word);
    }
  }
}

void GetVideoState(int16_t& Mode, int16_t& Columns, int16_t& ActivePage) {
  pc::Regs regs;
  regs.ax = pc::Word(pc::dos::video::GetVideoState, 0);
  pc::Interrupt(pc::dos::VideoVector, regs);
  Mode = pc::Low(regs.ax);
  Columns = pc::High(regs.ax);
  ActivePage = pc::High(regs.bx);
}
