// Block operations on the text page: the whole page or a rectangle of it to
// and from a caller's cell buffer, and recolouring a rectangle.
//
// These routines see the page as 25 rows of 80 cells, whatever the BIOS says
// the width is, and take the adapter as colour only when the CRTC sits at
// 3D4h.
//
// Out-of-range requests: nothing is read or written outside the page or the
// buffer. A rectangle is clipped to the page; a region buffer keeps the layout
// of the whole rectangle as given (row after row, Right - Left + 1 cells each),
// and a cell whose place lies beyond BufferCells is skipped. Inverted
// rectangles, null buffers and pages that do not lie within the colour text
// memory are ignored.
#include <cstdint>

#include "platform/pc.h"
#include "platform/pc_layout.h"
#include "services/screen.h"

namespace {

constexpr int32_t Rows = pc::TextRows;
constexpr int32_t Columns = pc::TextColumns;
constexpr uint32_t RowBytes = pc::RowBytes;
constexpr uint32_t PageBytes = pc::TextPageBytes;
// PaintRegion steps from page to page by a colour mode's page length, whatever
// the BIOS data area says.
constexpr uint32_t PaintPageStride = pc::VideoPageBytes;
static_assert(ScreenCells == pc::TextCells);

struct Page {
  bool valid = false;
  uint16_t segment = 0;
  uint32_t start = 0;  // byte offset of the page in the segment
  bool synchronise = false;
  uint16_t status = 0;
};

// stride 0 means "the BIOS page length".
Page LocatePage(int16_t page, bool noSnow, uint32_t stride) {
  Page result;
  const uint16_t crtc = pc::PeekWord(pc::bda::Segment, pc::bda::CrtcPort);
  result.status = static_cast<uint16_t>(crtc + pc::StatusPortOffset);
  if (pc::Low(crtc) != pc::Low(pc::ColourCrtcPort)) {
    result.valid = true;
    result.segment = pc::MonoTextSegment;
    return result;
  }
  if (page < 0) return result;
  if (stride == 0) stride = pc::PeekWord(pc::bda::Segment, pc::bda::PageLength);
  result.segment = pc::ColourTextSegment;
  result.start = static_cast<uint32_t>(page) * stride;
  result.valid = result.start + PageBytes <= pc::ColourWindowBytes;
  result.synchronise = !noSnow;
  return result;
}

// Waits for a retrace to begin; only the second half runs with interrupts
// masked. The caller makes its access and then enables interrupts.
void AwaitRetrace(const Page& page) {
  while (pc::InPort(page.status) & pc::RetraceBit) {
  }
  pc::DisableInterrupts();
  while (!(pc::InPort(page.status) & pc::RetraceBit)) {
  }
}

uint16_t ReadCell(const Page& page, uint32_t offset) {
  if (!page.synchronise)
    return pc::PeekWord(page.segment, static_cast<uint16_t>(offset));
  AwaitRetrace(page);
  const uint16_t cell = pc::PeekWord(page.segment, static_cast<uint16_t>(offset));
  pc::EnableInterrupts();
  return cell;
}

void WriteCell(const Page& page, uint32_t offset, uint16_t cell) {
  if (page.synchronise) AwaitRetrace(page);
  pc::PokeWord(page.segment, static_cast<uint16_t>(offset), cell);
  if (page.synchronise) pc::EnableInterrupts();
}

void WriteAttribute(const Page& page, uint32_t offset, uint8_t attr) {
  if (page.synchronise) AwaitRetrace(page);
  pc::PokeByte(page.segment, static_cast<uint16_t>(offset), attr);
  if (page.synchronise) pc::EnableInterrupts();
}

uint32_t CellOffset(const Page& page, int32_t row, int32_t column) {
  return page.start + RowBytes * static_cast<uint32_t>(row - 1) +
         2u * static_cast<uint32_t>(column - 1);
}

// The rectangle as given, and the part of it that lies on the page.
struct Rectangle {
  int32_t top, left, bottom, right;
  int32_t width;  // of the rectangle as given
  int32_t firstRow, lastRow, firstColumn, lastColumn;  // clipped
  bool empty;
};

Rectangle Clip(int16_t top, int16_t left, int16_t bottom, int16_t right) {
  Rectangle r{};
  r.top = top;
  r.left = left;
  r.bottom = bottom;
  r.right = right;
  r.width = r.right - r.left + 1;
  r.firstRow = r.top < 1 ? 1 : r.top;
  r.lastRow = r.bottom > Rows ? Rows : r.bottom;
  r.firstColumn = r.left < 1 ? 1 : r.left;
  r.lastColumn = r.right > Columns ? Columns : r.right;
  r.empty = r.firstRow > r.lastRow || r.firstColumn > r.lastColumn;
  return r;
}

// The place of cell (row, column) in a region buffer laid out for the whole
// rectangle, or -1 when it lies at or beyond cells.
int32_t BufferIndex(const Rectangle& r, int32_t row, int32_t column,
                    int32_t cells) {
  const int32_t rowsBefore = row - r.top;
  if (rowsBefore >= cells) return -1;  // keeps the product below 2^31
  const int32_t index = rowsBefore * r.width + (column - r.left);
  return index < cells ? index : -1;
}

template <typename CellAction>
void ForEachRegionCell(const Rectangle& r, int32_t cells, CellAction action) {
  if (r.empty || cells <= 0) return;
  for (int32_t row = r.firstRow; row <= r.lastRow; ++row) {
    for (int32_t column = r.firstColumn; column <= r.lastColumn; ++column) {
      const int32_t index = BufferIndex(r, row, column, cells);
      if (index < 0) return;  // places only grow from here on
      action(row, column, index);
    }
  }
}

}  // namespace

void SaveScreen(uint16_t* Buffer, int16_t Page, int16_t NoSnow) {
  const ::Page page = LocatePage(Page, NoSnow != 0, 0);
  if (Buffer == nullptr || !page.valid) return;
  for (uint32_t cell = 0; cell < static_cast<uint32_t>(ScreenCells); ++cell)
    Buffer[cell] = ReadCell(page, page.start + 2 * cell);
}

void RestoreScreen(const uint16_t* Buffer, int16_t Page, int16_t NoSnow) {
  const ::Page page = LocatePage(Page, NoSnow != 0, 0);
  if (Buffer == nullptr || !page.valid) return;
  for (uint32_t cell = 0; cell < static_cast<uint32_t>(ScreenCells); ++cell)
    WriteCell(page, page.start + 2 * cell, Buffer[cell]);
}

void RegionCells(int16_t Top, int16_t Left, int16_t Bottom, int16_t Right,
                 int16_t& Cells) {
  const auto top = static_cast<uint16_t>(Top);
  const auto left = static_cast<uint16_t>(Left);
  const auto bottom = static_cast<uint16_t>(Bottom);
  const auto right = static_cast<uint16_t>(Right);
  if (bottom < top || right < left) {
    Cells = -1;
    return;
  }
  const uint32_t rows = static_cast<uint32_t>(bottom - top) + 1;
  const uint32_t columns = static_cast<uint32_t>(right - left) + 1;
  Cells = static_cast<int16_t>(static_cast<uint16_t>(rows * columns));
}

void SaveRegion(uint16_t* Buffer, int16_t BufferCells, int16_t Top,
                int16_t Left, int16_t Bottom, int16_t Right, int16_t Page,
                int16_t NoSnow) {
  const ::Page page = LocatePage(Page, NoSnow != 0, 0);
  if (Buffer == nullptr || !page.valid) return;
  ForEachRegionCell(Clip(Top, Left, Bottom, Right), BufferCells,
                    [&](int32_t row, int32_t column, int32_t index) {
                      Buffer[index] =
                          ReadCell(page, CellOffset(page, row, column));
                    });
}

void RestoreRegion(const uint16_t* Buffer, int16_t BufferCells, int16_t Top,
                   int16_t Left, int16_t Bottom, int16_t Right, int16_t Page,
                   int16_t NoSnow) {
  const ::Page page = LocatePage(Page, NoSnow != 0, 0);
  if (Buffer == nullptr || !page.valid) return;
  ForEachRegionCell(Clip(Top, Left, Bottom, Right), BufferCells,
                    [&](int32_t row, int32_t column, int32_t index) {
                      WriteCell(page, CellOffset(page, row, column),
                                Buffer[index]);
                    });
}

void PaintRegion(int16_t Top, int16_t Left, int16_t Bottom, int16_t Right,
                 int16_t Attr, int16_t Page, int16_t NoSnow) {
  const bool noSnow = pc::Low(static_cast<uint16_t>(NoSnow)) != 0;
  const ::Page page = LocatePage(Page, noSnow, PaintPageStride);
  if (!page.valid) return;
  const Rectangle r = Clip(Top, Left, Bottom, Right);
  if (r.empty) return;
  const uint8_t attr = pc::Low(static_cast<uint16_t>(Attr));
  for (int32_t row = r.firstRow; row <= r.lastRow; ++row)
    for (int32_t column = r.firstColumn; column <= r.lastColumn; ++column)
      WriteAttribute(page, CellOffset(page, row, column) + 1, attr);
}
