// How the terminal shows the emulated PC's pages: full screen (FullScreen)
// or as plain text (PlainText). The program calls these at its moments.
#pragma once

#include <cstdint>

namespace terminal {

class Presentation {
 public:
  virtual ~Presentation() = default;
  // Right before the drive scan: the scanning notice is on the page.
  virtual void BeforeScan() = 0;
  // At every keyboard check: the page as it is now, and the keys that came.
  virtual void OnKeyboardPoll() = 0;
  // While the program waits with nothing to do for at most Hundredths
  // (FFFFFFFFh: until a key): sleeps until a key, a signal or then.
  virtual void OnIdle(uint32_t Hundredths) = 0;
  // After the program ended: the terminal back as it was.
  virtual void Finish() = 0;
};

}  // namespace terminal
