#include "platform/terminal/space_scan.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <linux/close_range.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace terminal {
namespace {

// What a helper writes into the pipe: one record for each path, well below
// PIPE_BUF, so that the records of several helpers never mix.
struct Record {
  uint32_t index;
  uint16_t helper;  // which helper of the scan wrote it
  uint8_t answered;
  uint8_t covered;
  uint64_t totalBytes;
  uint64_t freeBytes;
};

// A helper that has not answered its path by then is taken to be stuck in
// it: a new one goes on with the next path, and the stuck one is still
// listened to until the deadline. A filesystem answers in microseconds; a
// slow one costs a process, not its followers' time.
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

// Asks the paths from First on, in turn, one record each.
[[noreturn]] void RunHelper(int out, uint16_t helper, size_t first,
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
  for (size_t i = first; i < paths.size(); ++i) {
    const char* path = paths[i].c_str();
    const uint64_t device = i < devices.size() ? devices[i] : 0;
    SpaceFigures figures;
    Record record{static_cast<uint32_t>(i), helper, 0, 0, 0, 0};
    struct stat reached;
    if (device != 0 && (stat(path, &reached) != 0 || reached.st_dev != device)) {
      record.covered = 1;
    } else if (query(path, figures)) {
      record.answered = 1;
      record.totalBytes = figures.totalBytes;
      record.freeBytes = figures.freeBytes;
    }
    ssize_t written;
    do {
      written = write(out, &record, sizeof record);
    } while (written < 0 && errno == EINTR);
  }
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

std::vector<SpaceFigures> ScanSpace(const std::vector<std::string>& paths,
                                    std::chrono::milliseconds deadline, SpaceQuery query,
                                    const std::vector<uint64_t>& devices) {
  using Clock = std::chrono::steady_clock;
  std::vector<SpaceFigures> figures(paths.size());
  if (paths.empty()) return figures;
  int pipeEnds[2];
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
    if (startError == 0) startError = errno;
    return figures;
  }
  const auto end = Clock::now() + deadline;

  // One helper asks the paths in turn; when it stalls, the next takes over
  // from the path after the one it is stuck in.
  struct Helper {
    pid_t pid = -1;
    size_t position = 0;  // the path it is asking now
    bool gone = false;    // reaped, or killed once its path was answered
  };
  std::vector<Helper> helpers;
  std::vector<bool> done(paths.size(), false);
  size_t waiting = paths.size();
  auto start = [&](size_t first) {
    const auto number = static_cast<uint16_t>(helpers.size());
    const pid_t pid = fork();
    if (pid == 0) {
      close(pipeEnds[0]);
      RunHelper(pipeEnds[1], number, first, paths, devices, query);
    }
    if (pid < 0) {  // a limit on processes: the rest cannot be asked
      if (startError == 0) startError = errno;
      return false;
    }
    helpers.push_back({pid, first, false});
    return true;
  };
  auto stop = [](Helper& h) {
    kill(h.pid, SIGKILL);
    Ending().push_back(h.pid);
    h.gone = true;
  };
  bool asking = start(0);  // the newest helper is asking
  auto progress = Clock::now();

  // Records as they come, several at a time; whatever is in the pipe at the
  // deadline came before it and is kept.
  Record records[64];
  auto* bytes = reinterpret_cast<char*>(records);
  size_t have = 0;
  bool late = false;
  while (waiting > 0 && !helpers.empty()) {
    const auto now = Clock::now();
    if (asking && now - progress >= StallAfter) {
      const size_t next = helpers.back().position + 1;
      asking = next < paths.size() && helpers.size() < UINT16_MAX && start(next);
      progress = now;
    }
    auto wake = end;
    if (asking) wake = std::min(wake, progress + StallAfter);
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(wake - now);
    late = late || end <= now;
    pollfd p{pipeEnds[0], POLLIN, 0};
    const int ready = poll(&p, 1, late ? 0 : static_cast<int>(std::max<int64_t>(left.count(), 0)));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) {
      if (late) break;
      continue;
    }
    const ssize_t got = read(pipeEnds[0], bytes + have, sizeof records - have);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    have += static_cast<size_t>(got);
    const size_t whole = have / sizeof(Record);
    for (size_t k = 0; k < whole; ++k) {
      const Record& record = records[k];
      if (record.index >= figures.size() || record.helper >= helpers.size()) continue;
      Helper& from = helpers[record.helper];
      const bool newest = record.helper + 1u == helpers.size();
      from.position = record.index + 1;
      if (!done[record.index]) {
        done[record.index] = true;
        --waiting;
        SpaceFigures& f = figures[record.index];
        f.answered = record.answered != 0;
        f.covered = record.covered != 0;
        f.totalBytes = record.totalBytes;
        f.freeBytes = record.freeBytes;
      }
      if (from.gone) continue;
      if (!newest) {
        stop(from);  // its path answered at last; the rest is another's
      } else if (from.position >= paths.size()) {
        // It exits right after its last record: reaped later, not waited for.
        Ending().push_back(from.pid);
        from.gone = true;
        asking = false;
      } else {
        progress = Clock::now();
      }
    }
    const size_t rest = have - whole * sizeof(Record);
    std::memmove(bytes, bytes + whole * sizeof(Record), rest);
    have = rest;
  }
  close(pipeEnds[0]);
  close(pipeEnds[1]);
  for (Helper& h : helpers) {
    if (!h.gone) stop(h);
  }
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
