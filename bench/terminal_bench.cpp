// Figures of the terminal build beside df -h (and duf where it is installed),
// each pair of programs run in turn within one run, medians shown:
//   1. start to finished report with the output piped (also of the installed,
//      dynamically linked program where the build makes one);
//   2. start to report on the screen in a pseudo-terminal, beside df's whole run;
//   3. the same piped report with 10, 50 and 200 shown filesystems (as root,
//      in a private mount namespace over loop-mounted images);
//   4. peak resident memory of a piped report;
//   5. a 5-second wait in a pseudo-terminal: CPU share and wake-ups a second;
//   6. the size of DRIVOLUX.COM.
// Usage: terminal_bench [runs]   (default 15 runs of each)
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Outcome {
  double secondsToMarker = 0;  // until Marker appeared (or the program ended)
  double wallSeconds = 0;
  double cpuSeconds = 0;   // user + system of the program and its children
  double wakeUps = 0;      // voluntary context switches, the same
  double peakKilobytes = 0;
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

[[noreturn]] void Exec(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  execvp(args[0], args.data());
  _exit(127);
}

Outcome Finish(pid_t pid, Clock::time_point start, Outcome outcome) {
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  outcome.wallSeconds = std::chrono::duration<double>(Clock::now() - start).count();
  outcome.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  outcome.wakeUps = static_cast<double>(usage.ru_nvcsw);
  outcome.peakKilobytes = static_cast<double>(usage.ru_maxrss);
  outcome.ok = outcome.ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return outcome;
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
    Exec(argv);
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
  close(master);
  outcome.ok = found;
  outcome = Finish(pid, start, outcome);
  if (marker == nullptr) outcome.secondsToMarker = outcome.wallSeconds;
  return outcome;
}

// Runs Argv with its output into a pipe that is read to the end: the time is
// the whole run.
Outcome RunPiped(const std::vector<std::string>& argv) {
  Outcome outcome;
  int fds[2];
  if (pipe(fds) != 0) return outcome;
  const auto start = Clock::now();
  const pid_t pid = fork();
  if (pid < 0) return outcome;
  if (pid == 0) {
    dup2(fds[1], 1);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 2);
    close(fds[0]);
    close(fds[1]);
    Exec(argv);
  }
  close(fds[1]);
  char buffer[8192];
  while (read(fds[0], buffer, sizeof buffer) > 0) {
  }
  close(fds[0]);
  outcome.ok = true;
  outcome = Finish(pid, start, outcome);
  outcome.secondsToMarker = outcome.wallSeconds;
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

struct Contender {
  const char* name;
  std::vector<std::string> argv;
};

// The contenders run in turn, Runs times; Measure gives one figure a run.
template <typename Run, typename Figure>
std::vector<double> Alternate(const std::vector<Contender>& contenders, int runs, Run run,
                              Figure figure) {
  std::vector<std::vector<double>> figures(contenders.size());
  for (int i = 0; i < runs; ++i) {
    for (size_t c = 0; c < contenders.size(); ++c) {
      const Outcome o = run(contenders[c].argv);
      if (o.ok) figures[c].push_back(figure(o));
    }
  }
  std::vector<double> medians;
  for (const auto& f : figures) medians.push_back(Median(f));
  return medians;
}

// One line a contender, the first as a ratio of each of the others.
void Show(const char* what, const std::vector<Contender>& contenders,
          const std::vector<double>& medians, const char* unit, double scale) {
  std::printf("%s\n", what);
  for (size_t c = 0; c < contenders.size(); ++c) {
    std::printf("  %-9s %9.2f %s", contenders[c].name, medians[c] * scale, unit);
    if (c > 0 && medians[c] > 0) {
      std::printf("   drivolux / %s = %.2f", contenders[c].name, medians[0] / medians[c]);
    }
    std::printf("\n");
  }
}

std::vector<Contender> Contenders(const std::string& program, bool haveDuf) {
  std::vector<Contender> c = {{"drivolux", {program, "/T", ".01"}}, {"df -h", {"df", "-h"}}};
  if (haveDuf) c.push_back({"duf", {"duf"}});
  return c;
}

// Mounts Count small ext2 images in this process's own mount namespace; false
// (with a message) where that cannot be done here.
bool MountImages(int count, const std::string& dir, std::vector<std::string>& points) {
  for (int i = static_cast<int>(points.size()); i < count; ++i) {
    const std::string image = dir + "/image" + std::to_string(i);
    const std::string point = dir + "/m" + std::to_string(i);
    mkdir(point.c_str(), 0755);
    const std::string make = "truncate -s 1M " + image + " && mkfs.ext2 -q -F " + image +
                             " >/dev/null 2>&1 && mount -o loop " + image + " " + point +
                             " 2>/dev/null";
    if (std::system(make.c_str()) != 0) {
      std::printf("  (could not mount image %d: loop devices or e2fsprogs missing)\n", i);
      return false;
    }
    points.push_back(point);
  }
  return true;
}

void ManyMounts(const std::string& program, bool haveDuf, int runs) {
  std::printf("report with many shown filesystems, output piped:\n");
  if (geteuid() != 0) {
    std::printf("  skipped: needs root for a private mount namespace and loop devices\n");
    return;
  }
  if (unshare(CLONE_NEWNS) != 0 || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    std::printf("  skipped: no private mount namespace here (%s)\n", std::strerror(errno));
    return;
  }
  char pattern[] = "/tmp/drivolux-bench-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return;
  const std::string dir = pattern;
  std::vector<std::string> points;
  const auto contenders = Contenders(program, haveDuf);
  for (int count : {10, 50, 200}) {
    // The root filesystem is one of the shown ones.
    if (!MountImages(count - 1, dir, points)) break;
    const auto medians = Alternate(contenders, runs, RunPiped,
                                   [](const Outcome& o) { return o.wallSeconds; });
    Show((std::to_string(count) + " filesystems:").c_str(), contenders, medians, "ms", 1000);
  }
  for (auto it = points.rbegin(); it != points.rend(); ++it) umount2(it->c_str(), MNT_DETACH);
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
  const std::string program = DRIVOLUX_BINARY;
  const bool haveDuf = Have("duf");
  if (!haveDuf) std::printf("(duf is not installed: apt-get install duf)\n");
  const auto piped = Contenders(program, haveDuf);

  // 1. Start to finished report, piped.
  Show("start to finished report, output piped:", piped,
       Alternate(piped, runs, RunPiped, [](const Outcome& o) { return o.wallSeconds; }), "ms",
       1000);

#ifdef DRIVOLUX_INSTALLED
  // 1b. The same with the program that is installed and packaged, linked
  // with the shared libraries as Debian wants it.
  const std::vector<Contender> installed = {{"drivolux", {DRIVOLUX_INSTALLED, "/T", ".01"}},
                                            {"df -h", {"df", "-h"}}};
  Show("the installed program (shared libraries), output piped:", installed,
       Alternate(installed, runs, RunPiped, [](const Outcome& o) { return o.wallSeconds; }),
       "ms", 1000);
#endif

  // 2. Start to report on the screen; df and duf run to their end.
  std::vector<Contender> inTerminal = {{"drivolux", {program, "/T", "-1"}}, {"df -h", {"df", "-h"}}};
  if (haveDuf) inTerminal.push_back({"duf", {"duf"}});
  const auto screen = Alternate(
      inTerminal, runs,
      [](const std::vector<std::string>& a) {
        return RunInPty(a, a[1] == "/T" ? "Press any key to continue" : nullptr);
      },
      [](const Outcome& o) { return o.secondsToMarker; });
  Show("start to report on the screen, in a pseudo-terminal:", inTerminal, screen, "ms", 1000);

  // 4. Peak resident memory of a piped report.
  Show("peak resident memory, output piped:", piped,
       Alternate(piped, std::min(runs, 5), RunPiped,
                 [](const Outcome& o) { return o.peakKilobytes; }),
       "MB", 1.0 / 1024);

  // 5. A 5-second wait that runs out by itself.
  const Outcome wait = RunInPty({program, "/T", "5"}, nullptr);
  std::printf("a 5-second wait in a pseudo-terminal: %.2f s, %.2f %% of one core, "
              "%.1f wake-ups a second%s\n",
              wait.wallSeconds, 100 * wait.cpuSeconds / std::max(wait.wallSeconds, 1e-9),
              wait.wakeUps / std::max(wait.wallSeconds, 1e-9),
              wait.ok ? "" : "  [did not end normally]");

  // 6. The DOS program.
  struct stat com {};
  if (stat(DRIVOLUX_COM, &com) == 0) {
    std::printf("DRIVOLUX.COM: %lld bytes (limit 16384)\n", static_cast<long long>(com.st_size));
  } else {
    std::printf("DRIVOLUX.COM: not built\n");
  }

  // 3. Many filesystems, last: it leaves this process in a namespace of its own.
  ManyMounts(program, haveDuf, runs);
  return 0;
}
