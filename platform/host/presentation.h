// How a host shows the emulated PC's pages (on its screen, or as plain text)
// and waits between them; the host's main() calls these at the program's
// moments.
#pragma once

#include <cstdint>

namespace host {

class Presentation {
 public:
  virtual ~Presentation() = default;
  // Right before the drive scan (the machine's onDriveScan): the scanning
  // notice is on the page.
  virtual void BeforeScan() = 0;
  // At every keyboard check: the page as it is now, and the keys that came.
  virtual void OnKeyboardPoll() = 0;
  // While the program waits with nothing to do for at most Hundredths
  // (pc::NoTimeLimit: until a key): sleeps until a key, an event or then.
  virtual void OnIdle(uint32_t Hundredths) = 0;
  // After the program ended, or when it must end now: the screen back as it
  // was.
  virtual void Finish() = 0;
};

}  // namespace host
