// The pages as plain UTF-8 text, for output that is not a terminal, or a
// terminal that cannot place the cursor: each page once when it is shown,
// followed by the legend of its drives; no screen control. Output that is
// not a terminal has no reader to wait for: its pages follow one another
// with no wait and without their prompts for a key, and the keyboard is
// left alone.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <termios.h>

#include "platform/emulated/machine.h"
#include "platform/host/no_wait.h"
#include "platform/host/page_text.h"
#include "platform/terminal/drives/drive_map.h"
#include "platform/terminal/keys/key_feed.h"
#include "platform/terminal/screen/character_set.h"
#include "platform/host/presentation.h"

namespace terminal {

class PlainText : public host::Presentation {
 public:
  enum class Waits { ForKeys, None };
  // The pages in Set: in ASCII, each glyph as AsciiOf and the legend's names
  // escaped.
  PlainText(emu::Machine& Machine, const MountSource& Drives, Waits W,
            CharacterSet Set = LocaleCharacterSet());

  void BeforeScan() override {}
  void OnKeyboardPoll() override;
  void OnIdle(uint32_t Hundredths) override;
  // The keyboard's modes back.
  void Finish() override;

 private:
  void TakeKeyboard();
  // After a stop, once in the foreground: the keyboard's modes again.
  void KeyboardAgain();
  void WritePage();

  emu::Machine& machine_;
  const MountSource& drives_;
  Waits waits_;
  CharacterSet set_;
  KeyFeed keys_;
  bool keyboardTaken_ = false;  // standard input's modes changed
  bool haveModes_ = false;      // and shellModes_ read
  termios shellModes_{};
  host::PageWatch watch_;
  host::NoWait noWait_{machine_};
};

}  // namespace terminal
