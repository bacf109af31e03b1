#include "platform/windows/screen/plain_text.h"

#include "platform/host/key_wait.h"
#include "platform/windows/process/standard_output.h"

namespace windows {

PlainText::PlainText(emu::Machine& machine, ConsoleInput& input)
    : machine_(machine), input_(input), keys_(machine, input) {}

void PlainText::OnKeyboardPoll() {
  if (watch_.Changed(machine_.TextPage())) {
    WriteOutput(host::PageText(machine_.TextPage()) + "\n");
    shown_ = true;
  }
  keys_.Take();
}

void PlainText::OnIdle(uint32_t hundredths) {
  const auto limit = host::IdleLimit(hundredths);
  std::optional<KeyFeed::Clock::time_point> end;
  if (limit) end = KeyFeed::Clock::now() + *limit;
  keys_.WaitUntil(end);
}

void PlainText::Finish() {
  if (finished_) return;
  finished_ = true;
  input_.GiveBack();
  if (!shown_) WriteOutput(host::PageText(machine_.TextPage()));
}

}  // namespace windows
