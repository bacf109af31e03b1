// The pages as plain UTF-8 text, when standard output is a file or a pipe:
// each page once when it is shown, then an empty line; no screen control.
// Keys still come from the console when standard input is one.
#pragma once

#include "platform/emulated/machine.h"
#include "platform/host/page_text.h"
#include "platform/windows/keys/console_input.h"
#include "platform/windows/keys/key_feed.h"
#include "platform/windows/screen/presentation.h"

namespace windows {

class PlainText : public Presentation {
 public:
  PlainText(emu::Machine& Machine, ConsoleInput& Input);

  void BeforeScan() override {}
  void OnKeyboardPoll() override;
  void OnIdle(uint32_t Hundredths) override;
  // The console's input mode back; a run that showed nothing (the help
  // screen) writes its page.
  void Finish() override;

 private:
  emu::Machine& machine_;
  ConsoleInput& input_;
  KeyFeed keys_;
  host::PageWatch watch_;
  bool shown_ = false;
  bool finished_ = false;
};

}  // namespace windows
