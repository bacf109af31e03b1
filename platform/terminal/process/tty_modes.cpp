#include "platform/terminal/process/tty_modes.h"

#include <unistd.h>

#include <cerrno>

namespace terminal {

termios ProgramModes(const termios& shell) {
  termios program = shell;
  program.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | IEXTEN));
  program.c_lflag |= ISIG;
  program.c_iflag &= static_cast<tcflag_t>(~(IXON | ICRNL | INLCR | IGNCR | ISTRIP));
  program.c_cc[VQUIT] = _POSIX_VDISABLE;
  program.c_cc[VMIN] = 1;
  program.c_cc[VTIME] = 0;
  return program;
}

void SetModes(int fd, const termios& modes) {
  while (tcsetattr(fd, TCSADRAIN, &modes) != 0 && errno == EINTR) {
  }
}

}  // namespace terminal
