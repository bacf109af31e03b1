// Figures of the terminal build, each taken in a pseudo-terminal as a user
// would see them:
//   1. the CPU time that a 3-second wait costs (drivolux /T 3 left alone);
//   2. the time from start until the report is on the screen, beside the
//      time df and duf take to show theirs for the same filesystems, in one
//      run, as a ratio.
// Usage: terminal_bench [runs]   (default 15 runs of each, medians shown)
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Outcome {
  double secondsToMarker = 0;  // until Marker appeared (or the program ended)
  double wallSeconds = 0;
  double cpuSeconds = 0;  // user + system of the program and its children
  bool ok = false;
};

// Answers what a terminal is asked, as a terminal emulator would at once (a
// program that asks for the background colour waits for the answer).
void AnswerQueries(int master, const std::string& seen, size_t from) {
  const size_t start = from >= 8 ? from - 8 : 0;
  const struct {
    const char* query;
    const char* answer;
  } queries[] = {
      {"\x1b]11;?", "\x1b]11;rgb:0000/0000/0000\x1b\\"},
      {"\x1b]10;?", "\x1b]10;rgb:ffff/ffff/ffff\x1b\\"},
      {"\x1b[6n", "\x1b[1;1R"},
      {"\x1b[c", "\x1b[?62;22c"},
  };
  for (const auto& q : queries) {
    for (size_t at = seen.find(q.query, start); at != std::string::npos;
         at = seen.find(q.query, at + 1)) {
      if (at + std::strlen(q.query) <= from) continue;  // answered before
      if (write(master, q.answer, std::strlen(q.answer)) < 0) return;
    }
  }
}

// Runs Argv in a 120 x 40 pseudo-terminal. With a Marker, the time to it is
// taken and then a key is pressed; without, the time to the end.
Outcome RunInPty(const std::vector<std::string>& argv, const char* marker) {
  Outcome outcome;
  winsize size{};
  size.ws_row = 40;
  size.ws_col = 120;
  int master = -1;
  const auto start = Clock::now();
  const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid < 0) return outcome;
  if (pid == 0) {
    setenv("TERM", "xterm-256color", 1);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  std::string seen;
  bool found = marker == nullptr;
  for (;;) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 20000) <= 0) break;
    char buffer[8192];
    const ssize_t got = read(master, buffer, sizeof buffer);
    if (got <= 0) break;  // the program has ended (EIO on the master)
    const size_t before = seen.size();
    seen.append(buffer, static_cast<size_t>(got));
    AnswerQueries(master, seen, before);
    if (!found && seen.find(marker) != std::string::npos) {
      found = true;
      outcome.secondsToMarker = std::chrono::duration<double>(Clock::now() - start).count();
      if (write(master, "\r", 1) != 1) break;
    }
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  outcome.wallSeconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (marker == nullptr) outcome.secondsToMarker = outcome.wallSeconds;
  outcome.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  close(master);
  outcome.ok = found && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return outcome;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

bool Have(const char* command) {
  return std::system((std::string("command -v ") + command + " >/dev/null 2>&1").c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
  const std::string program = DRIVOLUX_BINARY;
  const char* prompt = "Press any key to continue";

  // 1. A 3-second wait that runs out by itself.
  const Outcome wait = RunInPty({program, "/T", "3"}, nullptr);
  std::printf("3-second wait: %.2f s wall, %.1f ms CPU (%.2f %% of one core)%s\n",
              wait.wallSeconds, wait.cpuSeconds * 1000,
              100 * wait.cpuSeconds / std::max(wait.wallSeconds, 1e-9),
              wait.ok ? "" : "  [did not end normally]");

  // 2. Start to report, the three programs taken in turn in one run.
  const bool haveDuf = Have("duf");
  std::vector<double> ours, df, duf;
  for (int i = 0; i < runs; ++i) {
    const Outcome o = RunInPty({program, "/T", "-1"}, prompt);
    if (o.ok) ours.push_back(o.secondsToMarker);
    const Outcome d = RunInPty({"df", "-h"}, nullptr);
    if (d.ok) df.push_back(d.secondsToMarker);
    if (haveDuf) {
      const Outcome u = RunInPty({"duf"}, nullptr);
      if (u.ok) duf.push_back(u.secondsToMarker);
    }
  }
  const double mOurs = Median(ours), mDf = Median(df), mDuf = Median(duf);
  std::printf("start to report, median of %d runs:\n", runs);
  std::printf("  drivolux %8.2f ms (%zu ok)\n", mOurs * 1000, ours.size());
  std::printf("  df -h    %8.2f ms (%zu ok)   drivolux / df  = %.2f\n", mDf * 1000, df.size(),
              mDf > 0 ? mOurs / mDf : 0.0);
  if (haveDuf) {
    std::printf("  duf      %8.2f ms (%zu ok)   drivolux / duf = %.2f\n", mDuf * 1000, duf.size(),
                mDuf > 0 ? mOurs / mDuf : 0.0);
  } else {
    std::printf("  duf      not installed (apt-get install duf)\n");
  }
  return 0;
}
