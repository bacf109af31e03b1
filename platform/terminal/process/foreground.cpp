#include "platform/terminal/process/foreground.h"

#include <signal.h>
#include <unistd.h>

#include <ctime>

namespace terminal {
namespace {

bool InTheBackground(int fd) {
  const pid_t foreground = tcgetpgrp(fd);
  return foreground >= 0 && foreground != getpgrp();
}

bool StopSignalHeldOff() {
  struct sigaction now {};
  sigset_t blocked;
  if (sigaction(SIGTTOU, nullptr, &now) != 0 || sigprocmask(SIG_BLOCK, nullptr, &blocked) != 0) {
    return true;
  }
  return now.sa_handler == SIG_IGN || sigismember(&blocked, SIGTTOU) == 1;
}

}  // namespace

void WaitForTheForeground(int fd) {
  while (InTheBackground(fd)) {
    if (StopSignalHeldOff()) return;
    // The whole job, as the terminal stops it.
    kill(0, SIGTTOU);
    // A job whose shell has gone is not stopped (nothing could continue
    // it): it looks again now and then, until it is given the terminal or
    // ended.
    if (InTheBackground(fd)) {
      const timespec pause{0, 200 * 1000 * 1000};
      nanosleep(&pause, nullptr);
    }
  }
}

}  // namespace terminal
