#include "platform/terminal/process/terminal_control.h"

#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <new>

namespace terminal {

bool WriteAll(int fd, const char* bytes, size_t length) {
  while (length > 0) {
    const ssize_t n = write(fd, bytes, length);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) {
      errno = EIO;
      return false;
    }
    bytes += n;
    length -= static_cast<size_t>(n);
  }
  return true;
}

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

namespace {

constexpr size_t MaxBytes = 512;

// A copy the handlers read; written only while the signals are blocked.
struct Prepared {
  bool active;
  int outFd;
  char leave[MaxBytes];
  size_t leaveLength;
  int inFd;
  bool haveModes;
  termios shellModes;
};
Prepared prepared{};
volatile sig_atomic_t resized = 0;
// A stack of its own for the ending signals, so that a crash from a stack
// overflow still gives the terminal back: made when the handlers are, so
// that a run without them (output that is no terminal) has no room kept
// for it among the program's own variables, which it would spread apart.
constexpr size_t SignalStackBytes = 64 * 1024;
char* signalStack = nullptr;
volatile sig_atomic_t resumed = 0;
int wakeEnds[2] = {-1, -1};  // non-blocking: a full pipe has said enough

void Wake() {
  if (wakeEnds[1] < 0) return;
  const char byte = 0;
  [[maybe_unused]] const ssize_t written = write(wakeEnds[1], &byte, 1);
}

// The signals whose default action is not to end the program: they stop
// it, continue it, or are ignored. Every other signal from 1 to SIGRTMAX
// (the real-time ones too) ends it, with or without a core dump.
bool EndsTheProgram(int sig) {
  switch (sig) {
    case SIGKILL: case SIGSTOP:                              // cannot be caught
    case SIGTSTP: case SIGTTIN: case SIGTTOU: case SIGCONT:  // job control
    case SIGCHLD: case SIGURG: case SIGWINCH:                // ignored
      return false;
    default:
      return true;
  }
}

// Installs Action for Sig unless the program was started with Sig ignored
// (nohup, trap '' HUP): that choice is the caller's and is put back. The
// signals are blocked meanwhile, so one that comes in between finds it.
void Handle(int sig, const struct sigaction& action) {
  struct sigaction before {};
  if (sigaction(sig, &action, &before) != 0) return;  // a signal the C library keeps
  if (before.sa_handler == SIG_IGN && (before.sa_flags & SA_SIGINFO) == 0) {
    sigaction(sig, &before, nullptr);
  }
}

void BlockAll(sigset_t& old) {
  sigset_t all;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &old);
}

void OnEndingSignal(int sig) {
  const int saved = errno;
  RestoreTerminal();
  // The handler was reset on entry: the signal now does what it would have.
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(sig);
  errno = saved;
}

// The stop and the continue handler each run with the other's signal
// blocked, so that neither runs in the middle of the other. A continue that
// comes while the terminal is being given back waits for the stop; should it
// come before the stop, the stop drops it, and the program stays stopped with
// the terminal given back until the next one. The screen is taken again by
// the program itself, once it runs in the foreground (TakeResumed): a
// handler that set the modes from the background would be stopped in the
// middle of it, and one interrupted there would leave them unset.
void OnStop(int);
void OnContinue(int);

struct sigaction JobControlAction(void (*handler)(int), int other) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  sigaddset(&action.sa_mask, other);
  return action;
}

void OnStop(int) {
  const int saved = errno;
  RestoreTerminal();
  signal(SIGTSTP, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(SIGTSTP);
  // Here again after SIGCONT, whose handler runs once this one has returned.
  const struct sigaction again = JobControlAction(OnStop, SIGCONT);
  sigaction(SIGTSTP, &again, nullptr);
  errno = saved;
}

void OnContinue(int) {
  const int saved = errno;
  resumed = 1;
  Wake();
  errno = saved;
}

void OnResize(int) {
  const int saved = errno;
  resized = 1;
  Wake();
  errno = saved;
}

}  // namespace

void SetRestoreState(const RestoreState& state) {
  sigset_t old;
  BlockAll(old);
  prepared.active = state.active;
  prepared.outFd = state.outFd;
  prepared.leaveLength = std::min(state.leave.size(), MaxBytes);
  std::memcpy(prepared.leave, state.leave.data(), prepared.leaveLength);
  prepared.inFd = state.inFd;
  prepared.haveModes = state.haveModes;
  prepared.shellModes = state.shellModes;
  sigprocmask(SIG_SETMASK, &old, nullptr);
}

void RestoreTerminal() {
  if (!prepared.active) return;
  WriteAll(prepared.outFd, prepared.leave, prepared.leaveLength);
  if (prepared.haveModes) tcsetattr(prepared.inFd, TCSADRAIN, &prepared.shellModes);
}

void InstallSignalHandlers() {
  if (wakeEnds[0] < 0 && pipe2(wakeEnds, O_CLOEXEC | O_NONBLOCK) != 0) {
    wakeEnds[0] = wakeEnds[1] = -1;
  }
  if (signalStack == nullptr) signalStack = new (std::nothrow) char[SignalStackBytes];
  stack_t alternate {};
  alternate.ss_sp = signalStack;
  alternate.ss_size = SignalStackBytes;
  const bool haveStack = signalStack != nullptr && sigaltstack(&alternate, nullptr) == 0;

  sigset_t old;
  BlockAll(old);
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_handler = OnEndingSignal;
  action.sa_flags = static_cast<int>(SA_RESETHAND | (haveStack ? SA_ONSTACK : 0));
  for (int sig = 1; sig <= SIGRTMAX; ++sig) {
    if (EndsTheProgram(sig)) Handle(sig, action);
  }

  Handle(SIGTSTP, JobControlAction(OnStop, SIGCONT));
  const struct sigaction resume = JobControlAction(OnContinue, SIGTSTP);
  sigaction(SIGCONT, &resume, nullptr);

  struct sigaction resize {};
  sigemptyset(&resize.sa_mask);
  resize.sa_handler = OnResize;
  resize.sa_flags = SA_RESTART;
  sigaction(SIGWINCH, &resize, nullptr);
  sigprocmask(SIG_SETMASK, &old, nullptr);
}

int SignalWakeFd() { return wakeEnds[0]; }

void DrainSignalWake() {
  if (wakeEnds[0] < 0) return;
  char bytes[64];
  while (read(wakeEnds[0], bytes, sizeof bytes) > 0) {
  }
}

bool TakeResized() {
  if (resized == 0) return false;
  resized = 0;
  return true;
}

bool TakeResumed() {
  if (resumed == 0) return false;
  resumed = 0;
  return true;
}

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
