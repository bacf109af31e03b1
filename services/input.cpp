// The keyboard and mouse poll, and the delay counted in display retraces.
#include <cstdint>

#include "platform/dos_facts.h"
#include "platform/pc.h"
#include "platform/pc_layout.h"
#include "services/input.h"
#include "services/vectors.h"

namespace {

constexpr uint8_t ExtendedKeyPrefix = 0xE0;

// Set up by the first poll of a run. A check function of 0 means "not yet".
struct InputSetUp {
  uint8_t checkFunction = 0;
  uint8_t readFunction = 0;
  bool mousePresent = false;
  bool multiplexPresent = false;  // DOS 2 may leave INT 2Fh empty
};

pc::FarAddress VectorOf(uint8_t vector) {
  pc::FarAddress handler;
  GetVector(vector, handler);
  return handler;
}
InputSetUp setUp;

void SetUpInput() {
  setUp.mousePresent = false;
  const pc::FarAddress Multiplex = VectorOf(pc::dos::MultiplexVector);
  setUp.multiplexPresent = Multiplex.segment != 0 || Multiplex.offset != 0;
  setUp.checkFunction = pc::dos::keyboard::CheckKey;
  setUp.readFunction = pc::dos::keyboard::ReadKey;
  if (pc::PeekByte(pc::bda::Segment, pc::bda::KeyboardFlags) &
      pc::bda::EnhancedKeyboardBit) {
    setUp.checkFunction = pc::dos::keyboard::CheckExtendedKey;
    setUp.readFunction = pc::dos::keyboard::ReadExtendedKey;
  }

  if (VectorOf(pc::dos::MouseVector).segment == 0) return;  // no driver has hooked INT 33h

  pc::Regs mouse;
  mouse.ax = pc::dos::mouse::StateSize;  // any answer means present
  mouse.bx = 0;
  pc::Interrupt(pc::dos::MouseVector, mouse);
  setUp.mousePresent = mouse.bx != 0;
}

int16_t ButtonPresses(uint16_t button) {
  pc::Regs mouse;
  mouse.ax = pc::dos::mouse::ButtonPresses;
  mouse.bx = button;
  pc::Interrupt(pc::dos::MouseVector, mouse);
  return static_cast<int16_t>(mouse.bx);
}

}  // namespace

void PollInput(int16_t UseMouse, int16_t& AsciiCode, int16_t& ScanCode,
               int16_t& LeftPresses, int16_t& RightPresses) {
  if (setUp.checkFunction == 0) SetUpInput();

  // A Ctrl+C that DOS took out of the keyboard buffer comes first.
  uint16_t keyWord = pc::dos::CtrlCKey;
  if (pc::CtrlCCount() != 0) {
    pc::SetCtrlCCount(0);
  } else {
    keyWord = 0;
    pc::Regs check;
    check.ax = pc::Word(setUp.checkFunction, 0);
    pc::Interrupt(pc::dos::KeyboardVector, check);
    if (!(check.flags & pc::ZeroFlag)) {
      pc::Regs read;
      read.ax = pc::Word(setUp.readFunction, 0);
      pc::Interrupt(pc::dos::KeyboardVector, read);
      keyWord = read.ax;
    }
  }

  uint8_t character = pc::Low(keyWord);
  const uint8_t scan = pc::High(keyWord);
  // The separate cursor block reports E0h where the keypad reports 0; with
  // scan code 0 it is the real character 224.
  if (character == ExtendedKeyPrefix && scan != 0) character = 0;
  AsciiCode = character;
  ScanCode = scan;

  int16_t left = 0, right = 0;
  if (setUp.mousePresent && UseMouse != 0) {
    left = ButtonPresses(0);
    right = ButtonPresses(1);
  }
  LeftPresses = left;
  RightPresses = right;
}

void ReleaseTimeSlice(uint32_t MostHundredths) {
  if (setUp.checkFunction == 0) SetUpInput();
  if (!setUp.multiplexPresent) return;
  pc::Regs regs;
  regs.ax = pc::dos::multiplex::ReleaseTimeSlice;
  regs.bx = static_cast<uint16_t>(MostHundredths >> 16);
  regs.cx = static_cast<uint16_t>(MostHundredths);
  pc::Interrupt(pc::dos::MultiplexVector, regs);
}

void ResetInputSetUp() { setUp = InputSetUp{}; }

void WaitRetrace(uint32_t Count) {
  if (Count == 0) return;
  const auto status = static_cast<uint16_t>(
      pc::PeekWord(pc::bda::Segment, pc::bda::CrtcPort) +
      pc::StatusPortOffset);
  for (uint32_t i = 0; i < Count; ++i) {
    pc::DisableInterrupts();
    while (pc::InPort(status) & pc::RetraceBit) {
    }
    while (!(pc::InPort(status) & pc::RetraceBit)) {
    }
    pc::EnableInterrupts();
  }
}
