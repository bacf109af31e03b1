#include "platform/terminal/process/standard_files.h"

#include <fcntl.h>
#include <unistd.h>

namespace terminal {

void HoldClosedStandardFiles() {
  for (int fd = 0; fd < 3; ++fd) {
    if (fcntl(fd, F_GETFD) != -1) continue;
    const int held = open("/dev/null", O_RDONLY);
    if (held >= 0 && held != fd) {
      dup2(held, fd);
      close(held);
    }
  }
}

}  // namespace terminal
