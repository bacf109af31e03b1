#include "platform/terminal/process/interrupt_end.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include "platform/terminal/process/terminal_control.h"

namespace terminal {

void EndByInterrupt() {
  RestoreTerminal();
  // What is left of the keystroke is not the shell's.
  if (isatty(STDIN_FILENO) != 0) tcflush(STDIN_FILENO, TCIFLUSH);
  // The default action, whatever was installed or ignored: the end itself.
  signal(SIGINT, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  // From the terminal's keyboard, to the terminal's foreground group, as the
  // terminal sends its own interrupt: a script that runs the program stops
  // too. Keys from elsewhere interrupt the program alone.
  if (isatty(STDIN_FILENO) != 0 && tcgetpgrp(STDIN_FILENO) == getpgrp()) {
    kill(0, SIGINT);
  } else {
    raise(SIGINT);
  }
  _exit(128 + SIGINT);  // not reached
}

}  // namespace terminal
