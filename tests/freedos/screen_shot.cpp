// SHOT.COM: writes the screen and DOS's break state to a file.
//
//   SHOT <file> <number>
//
// The number is written as the record's exit code: the batch file that runs
// SHOT passes on the ERRORLEVEL it found. Nothing is written on the screen;
// once the file is written, an 'S' goes to port E9h (qemu's debug console).
#include <cstdint>

#include "platform/dos_facts.h"
#include "platform/pc.h"
#include "platform/pc_layout.h"
#include "tests/dos/dos_io.h"
#include "tests/freedos/screen_shot.h"

namespace {

shot::Record record;
char name[64];

uint32_t Far(pc::FarAddress at) { return (uint32_t{at.segment} << 16) | at.offset; }

}  // namespace

extern "C" void ShotMain() {
  const uint16_t psp = pc::ScratchArea().segment;
  const uint8_t length = pc::PeekByte(psp, 0x80);
  uint16_t at = 0x81;
  const uint16_t end = static_cast<uint16_t>(0x81 + length);
  while (at < end && pc::PeekByte(psp, at) == ' ') ++at;
  uint16_t n = 0;
  while (at < end && pc::PeekByte(psp, at) != ' ' && n < sizeof name - 1)
    name[n++] = static_cast<char>(pc::PeekByte(psp, at++));
  name[n] = '\0';
  while (at < end && pc::PeekByte(psp, at) == ' ') ++at;
  uint8_t code = 0;
  while (at < end && pc::PeekByte(psp, at) >= '0' && pc::PeekByte(psp, at) <= '9')
    code = static_cast<uint8_t>(code * 10 + (pc::PeekByte(psp, at++) - '0'));

  record.magic[0] = 'D';
  record.magic[1] = 'V';
  record.magic[2] = 'X';
  record.magic[3] = 'S';
  record.exitCode = code;
  record.mode = pc::PeekByte(pc::bda::Segment, pc::bda::VideoMode);
  record.columns = pc::PeekByte(pc::bda::Segment, pc::bda::Columns);
  record.lastRow = pc::PeekByte(pc::bda::Segment, pc::bda::LastRow);
  record.cursor = pc::PeekWord(pc::bda::Segment, pc::bda::CursorPositions);
  record.shape = pc::PeekWord(pc::bda::Segment, pc::bda::CursorShape);
  record.breakFlag = pc::PeekByte(pc::bda::Segment, pc::bda::BreakFlag);
  pc::Regs setting;
  setting.ax = pc::Word(pc::dos::BreakFunction, pc::dos::GetBreak);
  pc::Interrupt(0x21, setting);
  record.breakOn = pc::Low(setting.dx);
  record.ctrlBreakVector = Far(dosio::Vector(pc::dos::CtrlBreakVector));
  record.ctrlCVector = Far(dosio::Vector(pc::dos::CtrlCVector));
  for (uint16_t i = 0; i < shot::PageBytes; ++i)
    record.cells[i] = pc::PeekByte(pc::ColourTextSegment, i);
  dosio::WriteFile(name, &record, sizeof record);
  // A byte to qemu's debug console tells the host that the shot is taken.
  const uint8_t taken = 'S';
  const uint16_t port = 0xE9;
  asm volatile("outb %0, %1" : : "a"(taken), "Nd"(port));
}
