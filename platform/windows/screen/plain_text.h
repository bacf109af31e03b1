// The pages as plain UTF-8 text, when standard output is a file or a pipe:
// each page once when it is shown, then an empty line; no screen control.
// Such output has no reader to wait for: the pages follow one another with
// no wait, and the keyboard is left alone.
#pragma once

#include "platform/emulated/machine.h"
#include "platform/host/no_wait.h"
#include "platform/host/page_text.h"
#include "platform/host/presentation.h"

namespace windows {

class PlainText : public host::Presentation {
 public:
  explicit PlainText(emu::Machine& Machine) : machine_(Machine), noWait_(Machine) {}

  void BeforeScan() override {}
  void OnKeyboardPoll() override;
  void OnIdle(uint32_t Hundredths) override;
  // A run that showed no page (the help screen) writes its text, as on the
  // console.
  void Finish() override;

 private:
  emu::Machine& machine_;
  host::NoWait noWait_;
  host::PageWatch watch_;
  bool shown_ = false;
  bool finished_ = false;
};

}  // namespace windows
