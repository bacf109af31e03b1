/*
 * Writes the page as text when the program polls the keyboard, and only if it changed since the
 * last one written. With Waits::ForKeys the poll also puts the terminal in the program's modes and
 * takes a key; with Waits::None it goes through noWait_ and standard input's modes are never
 * touched. Finish undoes what TakeKeyboard did.
 */
#include "platform/terminal/screen/plain_text.h"

#include <unistd.h>

#include "platform/host/key_prompts.h"
#include "platform/host/page_text.h"
#include "platform/terminal/drives/legend.h"
#include "platform/terminal/drives/space_scan.h"
#include "platform/terminal/process/run.h"
#include "platform/terminal/process/terminal_control.h"

namespace terminal {

PlainText::PlainText(emu::Machine& machine, const MountSource& drives, Waits waits,
                     CharacterSet set)
    : machine_(machine), drives_(drives), waits_(waits), set_(set), keys_(machine) {}

void PlainText::TakeKeyboard() {
  if (keyboardTaken_ || !isatty(STDIN_FILENO)) return;
  // Set before the modes are read, so a failed tcgetattr is not tried again at the next poll;
  // haveModes_ then stays false and no modes are changed or put back.
  keyboardTaken_ = true;
  // The shell's modes are those it has in the foreground.
  WaitForTheForeground(STDIN_FILENO);
  if (tcgetattr(STDIN_FILENO, &shellModes_) != 0) return;
  haveModes_ = true;
  RestoreState state;
  state.active = true;
  state.inFd = STDIN_FILENO;
  state.outFd = STDOUT_FILENO;
  state.haveModes = true;
  state.shellModes = shellModes_;
  // Registered before the modes change, so that a signal arriving in between already finds the
  // shell's modes to restore.
  SetRestoreState(state);
  SetModes(STDIN_FILENO, ProgramModes(shellModes_));
}

void PlainText::KeyboardAgain() {
  if (!TakeResumed() || !haveModes_) return;
  WaitForTheForeground(STDIN_FILENO);
  SetModes(STDIN_FILENO, ProgramModes(shellModes_));
}

void PlainText::WritePage() {
  const uint8_t* page = machine_.TextPage();
  if (!watch_.Changed(page)) return;
  const bool ascii = set_ == CharacterSet::Ascii;
  // Where nothing waits, no page asks for a key.
  const std::string shown = waits_ == Waits::None
                                ? host::PageText(host::WithoutKeyPrompts(page).data())
                                : host::PageText(page);
  std::string text = ascii ? AsciiText(shown) : shown;
  for (const LegendLine& line : LegendOf(page, drives_)) {
    text += (ascii ? AsciiEscaped(line.text) : line.text) + "\n";
  }
  text += "\n";
  WriteOutput(text);
}

void PlainText::OnKeyboardPoll() {
  if (waits_ == Waits::None) return noWait_.OnKeyboardPoll([this] { WritePage(); });
  if (!keys_.Present()) return;
  // On the first poll this does nothing, as no modes are held yet, and TakeKeyboard sets them;
  // later the roles swap. The page goes out before Take, so the reader has it before a key is
  // taken.
  KeyboardAgain();
  TakeKeyboard();
  WritePage();
  keys_.Take();
}

void PlainText::OnIdle(uint32_t hundredths) {
  if (waits_ == Waits::ForKeys) return keys_.Idle(hundredths);
  noWait_.OnIdle();
}

void PlainText::Finish() {
  if (keyboardTaken_) {
    if (haveModes_) SetModes(STDIN_FILENO, shellModes_);
    // Input typed but not yet read is dropped, so the shell does not receive it.
    tcflush(STDIN_FILENO, TCIFLUSH);
    SetRestoreState(RestoreState{});
  }
}

}  // namespace terminal
