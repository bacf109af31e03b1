#include "platform/terminal/screen/plain_text.h"

#include <unistd.h>

#include "platform/terminal/drives/legend.h"
#include "platform/host/page_text.h"
#include "platform/terminal/drives/space_scan.h"
#include "platform/terminal/process/terminal_restore.h"
#include "platform/terminal/process/tty_modes.h"
#include "platform/terminal/process/standard_output.h"

namespace terminal {

PlainText::PlainText(emu::Machine& machine, const MountDrives& drives)
    : machine_(machine), drives_(drives), keys_(machine) {}

void PlainText::TakeKeyboard() {
  if (keyboardTaken_ || !isatty(STDIN_FILENO)) return;
  keyboardTaken_ = true;
  if (tcgetattr(STDIN_FILENO, &shellModes_) != 0) return;
  RestoreState state;
  state.active = true;
  state.inFd = STDIN_FILENO;
  state.outFd = STDOUT_FILENO;
  state.haveModes = true;
  state.shellModes = shellModes_;
  state.programModes = ProgramModes(shellModes_);
  SetRestoreState(state);
  tcsetattr(STDIN_FILENO, TCSADRAIN, &state.programModes);
}

void PlainText::WritePage() {
  const uint8_t* page = machine_.TextPage();
  if (!watch_.Changed(page)) return;
  std::string text = host::PageText(page);
  for (const std::string& line : LegendOf(drives_)) text += line + "\n";
  text += "\n";
  WriteOutput(text);
  shown_ = true;
}

void PlainText::OnKeyboardPoll() {
  if (!keys_.Present()) return;
  TakeKeyboard();
  WritePage();
  keys_.Take();
  ReapFinishedHelpers();
}

void PlainText::OnIdle(uint32_t hundredths) { keys_.Idle(hundredths); }

void PlainText::Finish() {
  if (keyboardTaken_) {
    tcsetattr(STDIN_FILENO, TCSADRAIN, &shellModes_);
    tcflush(STDIN_FILENO, TCIFLUSH);
    SetRestoreState(RestoreState{});
  }
  if (shown_) return;
  const std::string text = host::PageText(machine_.TextPage());
  WriteOutput(text);
}

}  // namespace terminal
