// How the Windows build shows the emulated PC's pages: on the console
// (FullScreen) or, when standard output is a file or a pipe, as plain text
// (PlainText). The program calls these at its moments.
#pragma once

#include <cstdint>

namespace windows {

class Presentation {
 public:
  virtual ~Presentation() = default;
  // Right before the drive scan: the scanning notice is on the page.
  virtual void BeforeScan() = 0;
  // At every keyboard check: the page as it is now, and the keys that came.
  virtual void OnKeyboardPoll() = 0;
  // While the program waits with nothing to do for at most Hundredths
  // (pc::NoTimeLimit: until a key).
  virtual void OnIdle(uint32_t Hundredths) = 0;
  // After the program ended, or when it must end now: the console back as it
  // was.
  virtual void Finish() = 0;
};

}  // namespace windows
