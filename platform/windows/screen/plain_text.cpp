#include "platform/windows/screen/plain_text.h"

#include "platform/host/key_prompts.h"
#include "platform/text/utf8.h"
#include "platform/windows/process/standard_output.h"
#include "platform/windows/screen/console_cells.h"

namespace windows {

void PlainText::OnKeyboardPoll() {
  noWait_.OnKeyboardPoll([this] {
    if (!watch_.Changed(machine_.TextPage())) return;
    // Nothing waits for a key in a file or a pipe: no page asks for one.
    WriteOutput(host::PageText(host::WithoutKeyPrompts(machine_.TextPage()).data()) + "\n");
    shown_ = true;
  });
}

void PlainText::OnIdle(uint32_t) { noWait_.OnIdle(); }

void PlainText::Finish() {
  if (finished_) return;
  finished_ = true;
  if (shown_) return;
  std::string text;
  for (const std::u16string& line : HelpLines(machine_.TextPage(), machine_.CursorRow())) {
    for (const char16_t c : line) text::AppendUtf8(text, c);
    text += '\n';
  }
  WriteOutput(text);
}

}  // namespace windows
