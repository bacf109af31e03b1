// QEXIT.COM: ends the qemu run once the harness is done. DOS first writes out
// every buffer it holds (function 0Dh), so that the host finds the record
// whole on the disk image; then a byte to the isa-debug-exit port at F4h
// stops the machine.
#include <cstdint>

#include "platform/pc.h"

extern "C" void QemuExitMain() {
  pc::Regs reset;
  reset.ax = 0x0D00;
  pc::Interrupt(0x21, reset);
  const uint8_t code = 0;
  const uint16_t port = 0xF4;
  asm volatile("outb %0, %1" : : "a"(code), "Nd"(port));
}
