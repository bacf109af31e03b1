// VMODE.COM: sets the screen a test runs the program on, through the video
// BIOS.
//
//   VMODE 40   40 x 25 colour text (mode 1)
//   VMODE 50   80 x 50 text: mode 3 and the 8 x 8 font
#include <cstdint>

#include "platform/pc.h"

namespace {

void Video(uint16_t ax, uint16_t bx = 0) {
  pc::Regs regs;
  regs.ax = ax;
  regs.bx = bx;
  pc::Interrupt(0x10, regs);
}

}  // namespace

extern "C" void VideoModeMain() {
  const uint16_t psp = pc::ScratchArea().segment;
  const char first = static_cast<char>(pc::PeekByte(psp, 0x82));
  const char second = static_cast<char>(pc::PeekByte(psp, 0x83));
  if (first == '4' && second == '0') {
    Video(0x0001);
    return;
  }
  Video(0x0003);
  Video(0x1112, 0x0000);  // the 8 x 8 font, 0x1112 with block 0
}
