#include "platform/terminal/drives/space_scan.h"

#include <fcntl.h>
#include <linux/close_range.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>

#include "platform/terminal/process/due_work.h"
#include "platform/terminal/process/run_failure.h"

namespace terminal {
namespace {

// The helpers answer in memory shared with the program, not through the pipe:
// waking the program for every path costs more than asking it. The pipe only
// wakes the program when a helper has run out of paths (one byte each); in
// between, the program looks at the shared memory when it wakes to watch for
// a stall.
static_assert(std::atomic<uint32_t>::is_always_lock_free &&
                  std::atomic<int64_t>::is_always_lock_free,
              "shared between processes, the atomics must not hide a lock");

// One path's answer: its figures written first, then published by its state.
struct Slot {
  enum : uint32_t { Open, Published };
  std::atomic<uint32_t> state;
  uint8_t answered;
  uint8_t covered;
  int32_t error;
  uint64_t totalBytes;
  uint64_t freeBytes;
};

// What the helpers share with the program, at the start of the mapping: the
// paths are handed out in order, one at a time, to whichever helper asks
// next, so a helper stuck in a path holds that path only and a new one goes
// on with the next.
struct PathQueue {
  std::atomic<uint32_t> next;      // the first path not yet taken
  std::atomic<int64_t> lastTaken;  // when a path was last taken (steady clock)
};

static_assert(sizeof(PathQueue) % alignof(Slot) == 0, "the slots follow it");

// Where things are in the mapping.
struct Board {
  PathQueue* queue;
  std::atomic<uint32_t>* finished;  // one a helper: it has run out of paths
  Slot* slots;                      // one a path
};

// A helper that has not taken a new path by then is taken to be stuck in
// its own: a new one goes on with the next path, and the stuck one goes on
// with the rest if it answers before the deadline. A filesystem answers in
// microseconds; a slow one costs a process, not its followers' time.
constexpr std::chrono::milliseconds StallAfter{10};

int startError = 0;  // errno of the first helper that could not be started

// Helpers killed, or done and on their way out: reaped when they have gone.
std::vector<pid_t>& Ending() {
  static std::vector<pid_t> pids;
  return pids;
}

uint64_t Times(uint64_t a, uint64_t b) {
  uint64_t product = 0;
  if (__builtin_mul_overflow(a, b, &product)) return UINT64_MAX;
  return product;
}

int64_t Ticks(std::chrono::steady_clock::time_point t) { return t.time_since_epoch().count(); }

// One path's figures, asked where this runs: with Device, not asked when the
// path does not reach it.
SpaceFigures AskPath(const char* path, uint64_t device, SpaceQuery query) {
  SpaceFigures figures;
  struct stat reached;
  errno = 0;
  if (device != 0 && stat(path, &reached) != 0) {
    figures.error = errno;  // a filesystem in trouble, or a path too long to follow
  } else if (device != 0 && reached.st_dev != device) {
    figures.covered = true;
  } else if (query(path, figures)) {
    figures.answered = true;
  } else {
    figures.error = errno != 0 ? errno : EIO;
  }
  return figures;
}

// Takes the paths not yet taken, in turn, until none is left.
[[noreturn]] void RunHelper(int out, Board& board, size_t helper,
                            const std::vector<std::string>& paths,
                            const std::vector<uint64_t>& devices, SpaceQuery query) {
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
  for (;;) {
    const size_t i = board.queue->next.fetch_add(1, std::memory_order_relaxed);
    if (i >= paths.size()) break;
    const int64_t now = Ticks(std::chrono::steady_clock::now());
    board.queue->lastTaken.store(now, std::memory_order_relaxed);
    const SpaceFigures figures =
        AskPath(paths[i].c_str(), i < devices.size() ? devices[i] : 0, query);
    Slot& slot = board.slots[i];
    slot.answered = figures.answered ? 1 : 0;
    slot.covered = figures.covered ? 1 : 0;
    slot.error = figures.error;
    slot.totalBytes = figures.totalBytes;
    slot.freeBytes = figures.freeBytes;
    slot.state.store(Slot::Published, std::memory_order_release);
  }
  board.finished[helper].store(1, std::memory_order_release);
  const char done = 1;
  ssize_t written;
  do {
    written = write(out, &done, 1);
  } while (written < 0 && errno == EINTR);
  _exit(0);
}

}  // namespace

bool StatvfsQuery(const char* path, SpaceFigures& figures) {
  struct statvfs s;
  if (statvfs(path, &s) != 0) return false;
  const uint64_t unit = s.f_frsize != 0 ? s.f_frsize : s.f_bsize;
  figures.totalBytes = Times(s.f_blocks, unit);
  figures.freeBytes = Times(s.f_bavail, unit);
  return true;
}

std::vector<SpaceFigures> AskFreeSpace(const std::vector<std::string>& paths,
                                       std::chrono::milliseconds deadline, SpaceQuery query,
                                       const std::vector<uint64_t>& devices, DueWork* meanwhile,
                                       const std::vector<bool>& here) {
  using Clock = std::chrono::steady_clock;
  std::vector<SpaceFigures> figures(paths.size());
  if (paths.empty()) return figures;
  if (!here.empty()) {
    // Those the program asks itself first; the helpers are for the rest.
    std::vector<std::string> rest;
    std::vector<uint64_t> restDevices;
    std::vector<size_t> restAt;
    for (size_t i = 0; i < paths.size(); ++i) {
      const uint64_t device = i < devices.size() ? devices[i] : 0;
      if (i < here.size() && here[i]) {
        figures[i] = AskPath(paths[i].c_str(), device, query);
      } else {
        rest.push_back(paths[i]);
        restDevices.push_back(device);
        restAt.push_back(i);
      }
    }
    const std::vector<SpaceFigures> answers =
        AskFreeSpace(rest, deadline, query, restDevices, meanwhile);
    for (size_t k = 0; k < answers.size(); ++k) figures[restAt[k]] = answers[k];
    return figures;
  }
  // Each new helper is started only while a path is left to take, and takes
  // one at least: never more helpers than paths.
  const size_t count = paths.size();
  const size_t bytes =
      sizeof(PathQueue) + sizeof(Slot) * count + sizeof(std::atomic<uint32_t>) * count;
  void* shared = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (shared == MAP_FAILED) {
    if (errno == ENOMEM) EndOutOfMemory();
    if (startError == 0) startError = errno;
    return figures;
  }
  int pipeEnds[2];
  if (pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) {
    if (startError == 0) startError = errno;
    munmap(shared, bytes);
    return figures;
  }
  const auto end = Clock::now() + deadline;

  // The mapping comes zeroed: no path taken, every slot open, no helper
  // finished.
  Board board{};
  board.queue = static_cast<PathQueue*>(shared);
  board.slots = reinterpret_cast<Slot*>(board.queue + 1);
  board.finished = reinterpret_cast<std::atomic<uint32_t>*>(board.slots + count);
  std::vector<pid_t> helpers;
  auto start = [&] {
    const pid_t pid = fork();
    if (pid == 0) {
      close(pipeEnds[0]);
      RunHelper(pipeEnds[1], board, helpers.size(), paths, devices, query);
    }
    if (pid < 0) {  // a limit on processes: the rest cannot be asked
      if (startError == 0) startError = errno;
      return false;
    }
    helpers.push_back(pid);
    return true;
  };
  bool starting = start();       // a new helper may still be started
  auto progress = Clock::now();  // when a helper was started or last took a path

  size_t answered = 0;  // the slots published, from the first on, seen so far
  std::vector<bool> seen(count, false);
  while (!helpers.empty()) {
    for (size_t i = answered; i < count; ++i) {
      if (seen[i] || board.slots[i].state.load(std::memory_order_acquire) != Slot::Published) {
        continue;
      }
      seen[i] = true;
      const Slot& slot = board.slots[i];
      SpaceFigures& f = figures[i];
      f.answered = slot.answered != 0;
      f.covered = slot.covered != 0;
      f.error = slot.error;
      f.totalBytes = slot.totalBytes;
      f.freeBytes = slot.freeBytes;
    }
    while (answered < count && seen[answered]) ++answered;
    if (answered == count) break;
    const auto now = Clock::now();
    if (now >= end) break;
    if (starting) {
      const auto taken = board.queue->lastTaken.load(std::memory_order_relaxed);
      progress = std::max(progress, Clock::time_point(Clock::duration(taken)));
      if (board.queue->next.load(std::memory_order_relaxed) >= count) {
        starting = false;  // every path is taken: a new helper would find none
      } else if (now - progress >= StallAfter) {
        starting = helpers.size() < count && start();
        progress = now;
      }
    }
    auto wake = end;
    if (starting) wake = std::min(wake, progress + StallAfter);
    // What the program owes meanwhile (the scanning notice on the screen).
    if (const auto due = meanwhile ? meanwhile->At() : std::nullopt)
      wake = std::min(wake, std::max(*due, now));
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(wake - now);
    pollfd p{pipeEnds[0], POLLIN, 0};
    const int ready = poll(&p, 1, static_cast<int>(std::max<int64_t>(left.count(), 0)));
    if (ready > 0) {
      char drained[64];
      while (read(pipeEnds[0], drained, sizeof drained) > 0) {
      }
    }
    if (meanwhile) meanwhile->DoIfDue();
  }
  close(pipeEnds[0]);
  close(pipeEnds[1]);
  for (size_t h = 0; h < helpers.size(); ++h) {
    // One that has run out of paths exits by itself: reaped later, not waited for.
    if (board.finished[h].load(std::memory_order_acquire) == 0) kill(helpers[h], SIGKILL);
    Ending().push_back(helpers[h]);
  }
  munmap(shared, bytes);
  ReapFinishedHelpers();
  return figures;
}

int HelperStartError() { return startError; }

void ReapFinishedHelpers() {
  auto& pids = Ending();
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
