// Ctrl+Break and Ctrl+C as the BIOS and DOS take them: the BIOS's INT 1Bh on
// Ctrl+Break, DOS's BREAK setting, its look for a break inside its calls and
// its call of INT 23h on one it finds.
#include "platform/dos_facts.h"
#include "platform/emulated/machine.h"

namespace emu {

void Machine::PressCtrlBreak() {
  keys_.clear();
  keys_.push_back(pc::dos::CtrlBreakKey);
  BdaByte(pc::bda::BreakFlag) |= pc::bda::BreakFlagBit;
  const pc::FarAddress handler = GetVector(pc::dos::CtrlBreakVector);
  pc::Regs regs;
  if (handler == pc::CtrlBreakHandler()) {
    // The program's handler takes the break: it clears the BIOS's flag.
    BdaByte(pc::bda::BreakFlag) &= static_cast<uint8_t>(~pc::bda::BreakFlagBit);
    return;
  }
  if (RunHandler(handler, regs)) return;
  if (handler == DefaultCtrlBreakHandler()) breakPending_ = true;
}

bool Machine::BreakPending() const {
  return breakPending_ || (Bda(pc::bda::BreakFlag) & pc::bda::BreakFlagBit) != 0;
}

// INT 21h function 33h: AL 0 gives the setting in DL, AL 1 sets it from DL.
void Machine::BreakSetting(pc::Regs& r) {
  switch (pc::Low(r.ax)) {
    case pc::dos::GetBreak:
      r.dx = pc::Word(pc::High(r.dx), breakOn_ ? 1 : 0);
      break;
    case pc::dos::SetBreak:
      breakOn_ = (r.dx & 1) != 0;
      break;
    default:
      r.ax = pc::Word(pc::High(r.ax), 0xFF);
      break;
  }
}

// A pending break, or a Ctrl+C at the head of the keyboard buffer, which is
// taken out; DOS writes "^C" and a new line at the cursor and calls INT 23h.
void Machine::CheckBreak() {
  const bool ctrlC = !keys_.empty() && pc::Low(keys_.front()) == pc::dos::CtrlCCharacter;
  if (!ctrlC && !BreakPending()) return;
  if (ctrlC) keys_.pop_front();
  breakPending_ = false;
  BdaByte(pc::bda::BreakFlag) &= static_cast<uint8_t>(~pc::bda::BreakFlagBit);
  ++breaksCaught_;
  for (const char* echo = "^C\r\n"; *echo != '\0'; ++echo)
    Teletype(static_cast<uint8_t>(*echo));
  RaiseCtrlC();
}

void Machine::RaiseCtrlC() {
  const pc::FarAddress handler = GetVector(pc::dos::CtrlCVector);
  if (handler == pc::CtrlCHandler()) {
    ++ctrlCCount_;
    return;
  }
  pc::Regs regs;
  if (RunHandler(handler, regs) || handler != DefaultCtrlCHandler()) return;
  // DOS's own handler ends the program there and then: nothing of the
  // program's own runs, its screen and vectors stay as they are.
  endedByBreak_ = true;
  throw ProgramEnded{0, false, true};
}

}  // namespace emu
