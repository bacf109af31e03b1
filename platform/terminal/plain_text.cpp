#include "platform/terminal/plain_text.h"

#include <unistd.h>

#include <cstring>

#include "platform/terminal/legend.h"
#include "platform/terminal/renderer.h"
#include "platform/terminal/space_scan.h"
#include "platform/terminal/terminal_restore.h"
#include "platform/terminal/tty_modes.h"
#include "platform/terminal/standard_output.h"

namespace terminal {

PlainText::PlainText(emu::Machine& machine, const MountDrives& drives,
                     const std::function<bool()>& keyOnly)
    : machine_(machine), drives_(drives), keys_(machine, keyOnly) {}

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
  if (lastPage_.size() == pc::TextPageBytes && std::memcmp(lastPage_.data(), page, pc::TextPageBytes) == 0) {
    return;
  }
  lastPage_.assign(page, page + pc::TextPageBytes);
  std::string text = PageText(page);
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
  const std::string text = PageText(machine_.TextPage());
  WriteOutput(text);
}

}  // namespace terminal
