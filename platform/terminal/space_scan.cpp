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

#include <cerrno>
#include <cstring>

namespace terminal {
namespace {

// What a helper writes into the pipe: one record, well below PIPE_BUF, so
// that the records of many helpers never mix.
struct Record {
  uint32_t index;
  uint16_t answered;
  uint16_t covered;
  uint64_t totalBytes;
  uint64_t freeBytes;
};

int startError = 0;  // errno of the first helper that could not be started

std::vector<pid_t>& Killed() {
  static std::vector<pid_t> pids;
  return pids;
}

uint64_t Times(uint64_t a, uint64_t b) {
  uint64_t product = 0;
  if (__builtin_mul_overflow(a, b, &product)) return UINT64_MAX;
  return product;
}

[[noreturn]] void RunHelper(int out, uint32_t index, const char* path, uint64_t device,
                            SpaceQuery query) {
  // Dies with the program, wherever the program ends.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  // The program's handlers restore the terminal: not a helper's business.
  for (int sig = 1; sig < NSIG; ++sig) {
    if (sig != SIGKILL && sig != SIGSTOP) signal(sig, SIG_DFL);
  }
  // A helper stuck in a filesystem can outlive the program (a request a FUSE
  // server has taken cannot be killed): it must not hold the program's
  // output or terminal open, or a pipe reading it would never end.
  if (out < 3) {
    out = fcntl(out, F_DUPFD_CLOEXEC, 3);
  }
  close_range(0, static_cast<unsigned>(out) - 1, 0);
  close_range(static_cast<unsigned>(out) + 1, ~0u, 0);
  for (int fd = 0; fd < 3; ++fd) open("/dev/null", O_RDWR);
  SpaceFigures figures;
  Record record{index, 0, 0, 0, 0};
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
  std::vector<SpaceFigures> figures(paths.size());
  if (paths.empty()) return figures;
  int pipeEnds[2];
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
    if (startError == 0) startError = errno;
    return figures;
  }
  const auto end = std::chrono::steady_clock::now() + deadline;

  std::vector<pid_t> helpers(paths.size(), -1);
  size_t waiting = 0;
  for (size_t i = 0; i < paths.size(); ++i) {
    const pid_t pid = fork();
    if (pid == 0) {
      close(pipeEnds[0]);
      RunHelper(pipeEnds[1], static_cast<uint32_t>(i), paths[i].c_str(),
                i < devices.size() ? devices[i] : 0, query);
    }
    if (pid < 0) {  // a limit on processes: the rest cannot be asked either
      if (startError == 0) startError = errno;
      break;
    }
    helpers[i] = pid;
    ++waiting;
  }
  close(pipeEnds[1]);

  // Records as they come, several at a time; whatever is in the pipe at the
  // deadline came before it and is kept.
  Record records[64];
  auto* bytes = reinterpret_cast<char*>(records);
  size_t have = 0;
  bool late = false;
  while (waiting > 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    late = late || left.count() <= 0;
    pollfd p{pipeEnds[0], POLLIN, 0};
    const int ready = poll(&p, 1, late ? 0 : static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) {
      if (late) break;
      continue;
    }
    const ssize_t got = read(pipeEnds[0], bytes + have, sizeof records - have);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;  // every helper has gone
    have += static_cast<size_t>(got);
    const size_t whole = have / sizeof(Record);
    for (size_t k = 0; k < whole; ++k) {
      const Record& record = records[k];
      if (record.index >= figures.size() || helpers[record.index] <= 0) continue;
      figures[record.index].answered = record.answered != 0;
      figures[record.index].covered = record.covered != 0;
      figures[record.index].totalBytes = record.totalBytes;
      figures[record.index].freeBytes = record.freeBytes;
      waitpid(helpers[record.index], nullptr, 0);  // it exits right after writing
      helpers[record.index] = -1;
      --waiting;
    }
    const size_t rest = have - whole * sizeof(Record);
    std::memmove(bytes, bytes + whole * sizeof(Record), rest);
    have = rest;
  }
  close(pipeEnds[0]);
  for (pid_t pid : helpers) {
    if (pid <= 0) continue;
    kill(pid, SIGKILL);
    Killed().push_back(pid);
  }
  ReapFinishedHelpers();
  return figures;
}

int HelperStartError() { return startError; }

void ReapFinishedHelpers() {
  auto& pids = Killed();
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
