// The pages in the terminal's alternate screen, the legend to their right:
// only what changed is sent; a resize or a resume draws it all again. A frame
// is sent when the program waits (a keyboard check, the idle call), or when
// it has worked a while without waiting; one replaced before then never is.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/emulated/machine.h"
#include "platform/host/page_text.h"
#include "platform/host/presentation.h"
#include "platform/terminal/drives/drive_map.h"
#include "platform/terminal/keys/key_feed.h"
#include "platform/terminal/process/run.h"
#include "platform/terminal/screen/character_set.h"
#include "platform/terminal/screen/plain_text.h"
#include "platform/terminal/screen/renderer.h"
#include "platform/terminal/screen/terminal_screen.h"

namespace terminal {

class FullScreen : public host::Presentation {
 public:
  // For a terminal that can place the cursor, with its entry's capabilities.
  // A frame the program owes while it works long without waiting goes into
  // Owed, for the work that keeps it busy to do.
  FullScreen(emu::Machine& Machine, const MountSource& Drives, Palette P,
             const Capabilities& Terminal, DueWork& Owed);

  void BeforeScan() override;
  void OnKeyboardPoll() override;
  void OnIdle(uint32_t Hundredths) override;
  // The normal screen back.
  void Finish() override;

 private:
  void Show();
  // The program waits: what was owed is shown now.
  void ProgramWaits();

  emu::Machine& machine_;
  const MountSource& drives_;
  Palette palette_;
  CharacterSet set_;  // the locale's
  TerminalScreen screen_;
  Renderer renderer_;
  KeyFeed keys_;
  // The terminal cannot be taken over: plain text then.
  std::optional<PlainText> fallback_;
  host::PageWatch watch_;
  DueWork& owed_;
  DueClock::time_point lastWait_ = DueClock::now();  // or the start
  int lastRows_ = -1, lastColumns_ = -1;
};

}  // namespace terminal
