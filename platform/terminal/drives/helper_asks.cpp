#include "platform/terminal/drives/helper_asks.h"

#include <fcntl.h>
#include <linux/close_range.h>
#include <sys/prctl.h>
#include <sys/wait.h>

#include <mutex>

namespace terminal {
namespace {

std::mutex shared;
int startError = 0;         // errno of the first helper that could not be started
std::vector<pid_t> ending;  // helpers killed, or done: reaped once they have gone

}  // namespace

namespace helpers {

void Ending(pid_t helper) {
  const std::lock_guard<std::mutex> lock(shared);
  ending.push_back(helper);
}

void NoteStartError(int error) {
  const std::lock_guard<std::mutex> lock(shared);
  if (startError == 0) startError = error;
}

int BecomeHelper(int out) {
  // Dies with the program, wherever the program ends.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  // The program's handlers restore the terminal: not a helper's business.
  // Blocked, no signal runs them here; what cannot be blocked (SIGKILL, a
  // fault of its own) still ends the helper.
  sigset_t all;
  sigfillset(&all);
  sigprocmask(SIG_SETMASK, &all, nullptr);
  // A helper stuck in a filesystem can outlive the program (a request a FUSE
  // server has taken cannot be killed): it must not hold the program's
  // output or terminal open, or a pipe reading it would never end.
  if (out < 3) {
    out = fcntl(out, F_DUPFD_CLOEXEC, 3);
  }
  close_range(0, static_cast<unsigned>(out) - 1, 0);
  close_range(static_cast<unsigned>(out) + 1, ~0u, 0);
  for (int fd = 0; fd < 3; ++fd) open("/dev/null", O_RDWR);
  return out;
}

void EndHelper(int out, std::atomic<uint32_t>& finished) {
  finished.store(1, std::memory_order_release);
  const char done = 1;
  ssize_t written;
  do {
    written = write(out, &done, 1);
  } while (written < 0 && errno == EINTR);
  _exit(0);
}

}  // namespace helpers

int HelperStartError() {
  const std::lock_guard<std::mutex> lock(shared);
  return startError;
}

void ReapFinishedHelpers() {
  const std::lock_guard<std::mutex> lock(shared);
  auto& pids = ending;
  for (size_t i = 0; i < pids.size();) {
    if (waitpid(pids[i], nullptr, WNOHANG) != 0) {
      pids[i] = pids.back();
      pids.pop_back();
    } else {
      ++i;
    }
  }
}

}  // namespace terminal
