// Figures of the terminal build beside df -h (and duf, dfc and di where
// they are installed) on the same work, each row with its floors: programs
// that do only part of the work, which no report can go below. Every row
// runs its programs in rounds, the order turned round each round (A B, B A,
// ...), and gives each program's median and the ratios taken pair by pair
// within a round, so that a machine whose speed drifts moves both sides of
// a ratio alike:
//   1. start to finished report with the output piped, beside the floor (a
//      static program that only reads the mount table, asks each mount and
//      writes one buffer) and an empty static program; the page faults of
//      the same runs;
//   2. the same with the installed, dynamically linked program, beside the
//      static one and an empty program linked as the installed one is;
//   3. in a pseudo-terminal: to the report on the screen and, a key pressed
//      then, to the end, beside df's whole run and the floors'; runs that
//      never showed the report are counted and shown, and their whole runs
//      kept;
//   4. peak resident memory of a piped report, beside df's and the floors';
//   5. a wait in a pseudo-terminal: CPU and wake-ups of the waiting alone;
//   6. the size of DRIVOLUX.COM;
//   7. the piped report with 10, 50 and 200 mounted filesystems (as root,
//      over loop-mounted images), df -h given the mount points drivolux
//      shows, and df -h with all of them; then the growth with each mount
//      more (microseconds a mount, fitted over the three), beside reading
//      the mount table alone and the floor report.
// At the end, a table puts every row beside its goal and its floors.
// As root, everything runs in a private mount namespace of its own, from
// which the mounts that can stop answering (network, FUSE) are detached, so
// that a dead mount elsewhere on the machine does not count.
// Usage: terminal_bench [rounds]   (default 101)
#include <dirent.h>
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
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Outcome {
  std::optional<double> toMarker;  // seconds until the marker appeared
  double wallSeconds = 0;          // until the program was reaped
  double peakKilobytes = 0;
  double minorFaults = 0;
  bool exitedWell = false;  // status 0
  std::string tail;         // the last of what it wrote, for a run without its marker
};

struct Contender {
  std::string name;
  std::vector<std::string> argv;
  const char* marker = nullptr;  // in a pseudo-terminal: the report is on the screen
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

void Reap(pid_t pid, Clock::time_point start, Outcome& outcome) {
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  outcome.wallSeconds = Since(start);
  outcome.peakKilobytes = static_cast<double>(usage.ru_maxrss);
  outcome.minorFaults = static_cast<double>(usage.ru_minflt);
  outcome.exitedWell = WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// What a program's threads and the processes below it have used so far,
// read from /proc while it runs: CPU (nanoseconds, exact) and voluntary
// context switches (the times it went to sleep and was woken).
struct Usage {
  double cpuSeconds = 0;
  double wakeUps = 0;
};

void AddUsageOf(pid_t pid, Usage& usage) {
  const std::string base = "/proc/" + std::to_string(pid) + "/task";
  DIR* tasks = opendir(base.c_str());
  if (tasks == nullptr) return;
  while (const dirent* task = readdir(tasks)) {
    if (task->d_name[0] == '.') continue;
    const std::string dir = base + "/" + task->d_name;
    std::ifstream schedstat(dir + "/schedstat");
    double ns = 0;
    if (schedstat >> ns) usage.cpuSeconds += ns / 1e9;
    std::ifstream status(dir + "/status");
    for (std::string line; std::getline(status, line);) {
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0) {
        usage.wakeUps += std::atof(line.c_str() + std::strlen("voluntary_ctxt_switches:"));
      }
    }
    std::ifstream children(dir + "/children");
    for (pid_t child; children >> child;) AddUsageOf(child, usage);
  }
  closedir(tasks);
}

// Runs Argv in a pseudo-terminal (120 x 40 unless Size says) to its end.
// With a marker, a key is pressed once it has appeared; a run in which it
// does not appear within 5 s is ended by closing the terminal. Once the marker has appeared, Watch
// is called with the program's id and the seconds since the start, at least
// every 50 ms while the program runs.
Outcome RunInPty(const Contender& contender,
                 const std::function<void(pid_t, double)>& watch = nullptr, bool pressKey = true,
                 winsize size = {40, 120, 0, 0}) {
  Outcome outcome;
  int master = -1;
  const auto start = Clock::now();
  const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid < 0) return outcome;
  if (pid == 0) {
    setenv("TERM", "xterm-256color", 1);
    Exec(contender.argv);
  }
  std::string seen;
  for (;;) {
    pollfd p{master, POLLIN, 0};
    const int waitMs = contender.marker != nullptr && !outcome.toMarker ? 5000 : watch ? 50 : 20000;
    const int ready = poll(&p, 1, waitMs);
    if (ready < 0) break;
    if (outcome.toMarker && watch) watch(pid, Since(start));
    if (ready == 0) {
      if (outcome.toMarker && watch) continue;
      break;
    }
    char buffer[8192];
    const ssize_t got = read(master, buffer, sizeof buffer);
    if (got <= 0) break;  // the program has ended (EIO on the master)
    const size_t before = seen.size();
    seen.append(buffer, static_cast<size_t>(got));
    AnswerQueries(master, seen, before);
    if (contender.marker != nullptr && !outcome.toMarker &&
        seen.find(contender.marker, before >= 64 ? before - 64 : 0) != std::string::npos) {
      outcome.toMarker = Since(start);
      if (pressKey && write(master, "\r", 1) != 1) break;
    }
  }
  close(master);
  Reap(pid, start, outcome);
  if (contender.marker != nullptr && !outcome.toMarker) {
    outcome.tail = seen.substr(seen.size() > 160 ? seen.size() - 160 : 0);
  }
  return outcome;
}

// Runs Argv with its output into a pipe that is read to the end: the time is
// the whole run.
Outcome RunPiped(const Contender& contender) {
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
    Exec(contender.argv);
  }
  close(fds[1]);
  char buffer[8192];
  while (read(fds[0], buffer, sizeof buffer) > 0) {
  }
  close(fds[0]);
  Reap(pid, start, outcome);
  return outcome;
}

// As RunPiped, the peak memory told by the small launcher that starts the
// program (peak_memory.cpp): a child of this process would hold its memory
// until it is replaced by the program, and its peak would count it.
Outcome RunPeak(const Contender& contender) {
  Outcome outcome;
  int out[2], report[2];
  if (pipe(out) != 0) return outcome;
  if (pipe(report) != 0) {
    close(out[0]);
    close(out[1]);
    return outcome;
  }
  std::vector<std::string> argv = contender.argv;
  argv.insert(argv.begin(), PEAK_MEMORY);
  const auto start = Clock::now();
  const pid_t pid = fork();
  if (pid < 0) return outcome;
  if (pid == 0) {
    const int null = open("/dev/null", O_RDWR);
    // Descriptors 0 to 3 as the launcher wants them, whatever numbers the
    // pipes have.
    const int o = dup(out[1]), r = dup(report[1]);
    dup2(null, 0);
    dup2(o, 1);
    dup2(null, 2);
    dup2(r, 3);
    closefrom(4);
    Exec(argv);
  }
  close(out[1]);
  close(report[1]);
  char buffer[8192];
  while (read(out[0], buffer, sizeof buffer) > 0) {
  }
  close(out[0]);
  char text[32] = {};
  const ssize_t got = read(report[0], text, sizeof text - 1);
  close(report[0]);
  Reap(pid, start, outcome);
  outcome.peakKilobytes = got > 0 ? std::atof(text) : 0;
  return outcome;
}

// What a piped program writes.
std::string OutputOf(const std::vector<std::string>& argv) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], 1);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 2);
    close(fds[0]);
    close(fds[1]);
    Exec(argv);
  }
  close(fds[1]);
  std::string text;
  char buffer[8192];
  for (ssize_t got; (got = read(fds[0], buffer, sizeof buffer)) > 0;) {
    text.append(buffer, static_cast<size_t>(got));
  }
  close(fds[0]);
  waitpid(pid, nullptr, 0);
  return text;
}

double Quantile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[static_cast<size_t>(q * static_cast<double>(v.size() - 1) + 0.5)];
}

bool Have(const char* command) {
  return std::system((std::string("command -v ") + command + " >/dev/null 2>&1").c_str()) == 0;
}

// outcomes[contender][round]
using Rounds = std::vector<std::vector<Outcome>>;

// Runs the contenders Runs rounds, in turn, the order turned round every
// other round, after one round that is not counted (the files they read
// are then in the page cache for all).
Rounds Alternate(const std::vector<Contender>& contenders, int runs,
                 const std::function<Outcome(const Contender&)>& run) {
  for (const Contender& c : contenders) run(c);
  Rounds rounds(contenders.size(), std::vector<Outcome>(static_cast<size_t>(runs)));
  for (int i = 0; i < runs; ++i) {
    for (size_t k = 0; k < contenders.size(); ++k) {
      const size_t c = i % 2 == 0 ? k : contenders.size() - 1 - k;
      rounds[c][static_cast<size_t>(i)] = run(contenders[c]);
    }
  }
  return rounds;
}

using Figure = std::function<std::optional<double>(const Outcome&)>;
const Figure Wall = [](const Outcome& o) { return std::optional<double>(o.wallSeconds); };
const Figure Faults = [](const Outcome& o) { return std::optional<double>(o.minorFaults); };
const Figure Peak = [](const Outcome& o) { return std::optional<double>(o.peakKilobytes); };

// A row of the table of goals, gathered as the rows go and shown together
// at the end: drivolux's figure, the goal it is held to (met at or below
// it), and the floors and peers beside it.
struct Goal {
  std::string row;
  double figure, goal;
  const char* unit;  // "" for a ratio
  std::string beside;
};
std::vector<Goal>& Goals() {
  static std::vector<Goal> goals;
  return goals;
}

struct Comparison {
  size_t of, to;  // contenders: of / to
};

// What a row showed: each contender's median, each comparison's ratio.
struct Shown {
  std::vector<double> medians, ratios;
};

// One line a contender (its median), then each comparison as the median of
// the ratios taken round by round, with the quartiles.
Shown Show(const std::string& what, const std::vector<Contender>& contenders, const Rounds& rounds,
           const std::vector<Figure>& figures, const std::vector<Comparison>& comparisons,
           const char* unit, double scale) {
  std::printf("%s\n", what.c_str());
  Shown shown;
  for (size_t c = 0; c < contenders.size(); ++c) {
    std::vector<double> values;
    size_t failed = 0;
    for (const Outcome& o : rounds[c]) {
      if (auto v = figures[c](o)) values.push_back(*v);
      if (!o.exitedWell) ++failed;
    }
    shown.medians.push_back(Quantile(values, 0.5));
    std::printf("  %-40s %8.2f %s", contenders[c].name.c_str(), shown.medians.back() * scale, unit);
    if (failed > 0)
      std::printf("   (%zu of %zu runs did not end with status 0)", failed, rounds[c].size());
    std::printf("\n");
  }
  for (const Comparison& k : comparisons) {
    std::vector<double> ratios;
    for (size_t i = 0; i < rounds[k.of].size(); ++i) {
      const auto a = figures[k.of](rounds[k.of][i]);
      const auto b = figures[k.to](rounds[k.to][i]);
      if (a && b && *b > 0) ratios.push_back(*a / *b);
    }
    shown.ratios.push_back(Quantile(ratios, 0.5));
    std::printf("    %s / %s = %.2f  (pair by pair, %zu pairs; quartiles %.2f-%.2f)\n",
                contenders[k.of].name.c_str(), contenders[k.to].name.c_str(), shown.ratios.back(),
                ratios.size(), Quantile(ratios, 0.25), Quantile(ratios, 0.75));
  }
  return shown;
}

std::string Format(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// The peers that are installed (others that show the mounted filesystems).
std::vector<Contender> Peers() {
  std::vector<Contender> peers;
  for (const char* peer : {"duf", "dfc", "di"}) {
    if (Have(peer)) peers.push_back({peer, {peer}});
  }
  return peers;
}

// The pseudo-terminal runs of Contender that never showed the marker.
void ShowMissedMarkers(const Contender& contender, const std::vector<Outcome>& outcomes) {
  size_t missed = 0;
  const Outcome* first = nullptr;
  for (const Outcome& o : outcomes) {
    if (!o.toMarker) {
      ++missed;
      if (first == nullptr) first = &o;
    }
  }
  std::printf("  %s: %zu of %zu runs never showed \"%s\"", contender.name.c_str(), missed,
              outcomes.size(), contender.marker);
  if (first == nullptr) {
    std::printf("\n");
    return;
  }
  std::printf("; their whole runs are counted; the first one's last output:\n    ");
  for (char byte : first->tail) {
    const auto c = static_cast<unsigned char>(byte);
    if (c >= 0x20 && c < 0x7F) {
      std::putchar(c);
    } else {
      std::printf("\\x%02X", c);
    }
  }
  std::printf("\n");
}

// Filesystem types that can stop answering: network and FUSE.
bool CanStopAnswering(const std::string& type) {
  static const char* const types[] = {"nfs",   "nfs4",   "cifs",      "smb3",    "smbfs",
                                      "sshfs", "9p",     "ceph",      "afs",     "davfs",
                                      "coda",  "lustre", "glusterfs", "virtiofs"};
  if (type.rfind("fuse", 0) == 0) return true;
  for (const char* t : types) {
    if (type == t) return true;
  }
  return false;
}

// The mount points of this namespace and their types, in table order.
std::vector<std::pair<std::string, std::string>> MountPoints() {
  std::vector<std::pair<std::string, std::string>> points;
  std::ifstream table("/proc/self/mountinfo");
  for (std::string line; std::getline(table, line);) {
    std::istringstream fields(line);
    std::string id, parent, device, root, point, field;
    fields >> id >> parent >> device >> root >> point;
    while (fields >> field && field != "-") {
    }
    std::string type;
    fields >> type;
    points.emplace_back(point, type);
  }
  return points;
}

// As root: a private mount namespace, without the mounts that can stop
// answering. False (with a message) where that cannot be had.
bool EnterPrivateNamespace() {
  if (geteuid() != 0) {
    std::printf("(not root: the rows run among the machine's own mounts, whatever they are)\n");
    return false;
  }
  if (unshare(CLONE_NEWNS) != 0 || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    std::printf("(no private mount namespace here: %s)\n", std::strerror(errno));
    return false;
  }
  const auto points = MountPoints();
  std::string detached;
  for (auto it = points.rbegin(); it != points.rend(); ++it) {
    if (CanStopAnswering(it->second) && umount2(it->first.c_str(), MNT_DETACH) == 0) {
      detached += " " + it->first;
    }
  }
  std::printf(
      "in a private mount namespace, %zu mounts%s%s\n", MountPoints().size(),
      detached.empty() ? "" : "; detached there, as they can stop answering:", detached.c_str());
  return true;
}

// Mounts Count small ext2 images; false (with a message) where that cannot
// be done here.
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

// The mount points drivolux shows: the legend below its piped report, one
// "X: mount point" a line.
std::vector<std::string> ShownMountPoints(const std::string& program) {
  std::vector<std::string> shown;
  std::istringstream text(OutputOf({program, "/T", ".01"}));
  for (std::string line; std::getline(text, line);) {
    if (line.size() > 3 && line[0] >= 'A' && line[0] <= 'Z' && line[1] == ':' && line[2] == ' ') {
      // Each page has its legend: a mount point is taken once.
      const std::string point = line.substr(line.find_first_not_of(' ', 2));
      if (std::find(shown.begin(), shown.end(), point) == shown.end()) shown.push_back(point);
    }
  }
  return shown;
}

// The slope of Ys over Xs, least squares.
double Slope(const std::vector<double>& xs, const std::vector<double>& ys) {
  const double n = static_cast<double>(xs.size());
  double sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (size_t i = 0; i < xs.size(); ++i) {
    sx += xs[i];
    sy += ys[i];
    sxx += xs[i] * xs[i];
    sxy += xs[i] * ys[i];
  }
  const double d = n * sxx - sx * sx;
  return d != 0 ? (n * sxy - sx * sy) / d : 0;
}

void ManyMounts(const std::string& program, const std::vector<Contender>& peers,
                bool privateNamespace, int runs) {
  std::printf("report with many mounted filesystems, output piped:\n");
  if (!privateNamespace) {
    std::printf("  skipped: needs root, a private mount namespace and loop devices\n");
    return;
  }
  char pattern[] = "/tmp/drivolux-bench-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return;
  const std::string dir = pattern;
  std::vector<std::string> points;
  // For the growth: the mounts in the namespace, and each one's median at
  // that many (drivolux, df -h on all, the floor report, the mount table
  // read alone).
  std::vector<double> mounts;
  std::vector<std::vector<double>> grown(4);
  for (int count : {10, 50, 200}) {
    // The root filesystem is one of them.
    if (!MountImages(count - 1, dir, points)) break;
    const std::vector<std::string> shown = ShownMountPoints(program);
    if (shown.empty()) {
      std::printf("  (drivolux's legend showed no mount point)\n");
      break;
    }
    const size_t all = MountPoints().size();
    std::vector<std::string> same = {"df", "-h"};
    same.insert(same.end(), shown.begin(), shown.end());
    std::vector<Contender> contenders = {
        {"drivolux", {program, "/T", ".01"}},
        {"df -h, the " + std::to_string(shown.size()) + " drivolux shows", same},
        {"df -h, all " + std::to_string(all), {"df", "-h"}},
        {"floor: mount table, statvfs, one write", {FLOOR_REPORT}},
        {"floor: the mount table read alone", {READ_MOUNT_TABLE}}};
    const size_t firstPeer = contenders.size();
    contenders.insert(contenders.end(), peers.begin(), peers.end());
    std::vector<Comparison> comparisons = {{0, 1}, {0, 2}};
    for (size_t p = firstPeer; p < contenders.size(); ++p) comparisons.push_back({0, p});
    const Shown row =
        Show(std::to_string(count) + " filesystems (" + std::to_string(all) + " mounts in all):",
             contenders, Alternate(contenders, runs, RunPiped),
             std::vector<Figure>(contenders.size(), Wall), comparisons, "ms", 1000);
    if (count <= 50) {
      Goals().push_back({std::to_string(count) + " filesystems, piped, vs df -h on the same",
                         row.ratios[0], 1.0, "",
                         "vs df -h on all: " + Format("%.2f", row.ratios[1])});
    }
    mounts.push_back(static_cast<double>(all));
    const size_t grownOf[] = {0, 2, 3, 4};  // the contenders in grown's order
    for (size_t k = 0; k < grown.size(); ++k) grown[k].push_back(row.medians[grownOf[k]]);
  }
  if (mounts.size() >= 2) {
    const char* names[] = {"drivolux", "df -h, all", "floor: mount table, statvfs, one write",
                           "floor: the mount table read alone"};
    std::vector<double> perMount;
    std::printf("growth with each mount more, fitted over the %zu counts above:\n", mounts.size());
    for (size_t k = 0; k < grown.size(); ++k) {
      perMount.push_back(Slope(mounts, grown[k]) * 1e6);
      std::printf("  %-40s %8.2f us a mount\n", names[k], perMount.back());
    }
    // Up to 50 filesystems, each one more is also a drive more to ask and to
    // draw, and the report takes a second page; from 50 to 200,
    // with the letters C: to Z: all taken, a mount more is one line more of
    // the mount table, as for the floor that reads it alone.
    const size_t last = mounts.size() - 1;
    std::vector<double> beyond;
    std::printf("the same from %.0f to %.0f mounts, every letter taken:\n", mounts[last - 1],
                mounts[last]);
    for (size_t k = 0; k < grown.size(); ++k) {
      beyond.push_back((grown[k][last] - grown[k][last - 1]) / (mounts[last] - mounts[last - 1]) *
                       1e6);
      std::printf("  %-40s %8.2f us a mount\n", names[k], beyond.back());
    }
    Goals().push_back(
        {"growth with each mount more, piped, the letters all taken", beyond[0], 2.0, " us",
         "read alone " + Format("%.2f", beyond[3]) + ", floor report " + Format("%.2f", beyond[2]) +
             ", df -h " + Format("%.2f", beyond[1]) + " us; fitted from 10 up: " +
             Format("%.2f", perMount[0]) + " (read alone " + Format("%.2f", perMount[3]) + ")"});
  }
  std::printf("\n");
  for (auto it = points.rbegin(); it != points.rend(); ++it) umount2(it->c_str(), MNT_DETACH);
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
}

// The waiting phase alone: a wait in a pseudo-terminal, looked at from a
// quarter of a second after the report is on the screen to half a second
// before the time-out, so that neither the start nor the end counts.
void WaitRow(const std::string& program) {
  constexpr double Seconds = 5, To = Seconds - 0.5;
  double from = -1;
  Usage first, last;
  double firstAt = -1, lastAt = -1;
  const Contender waiting{"drivolux", {program, "/T", "5"}, "Press any key to continue"};
  const Outcome o = RunInPty(
      waiting,
      [&](pid_t pid, double after) {
        if (from < 0) from = after + 0.25;
        if (firstAt < 0 && after >= from) {
          AddUsageOf(pid, first);
          firstAt = after;
        } else if (firstAt >= 0 && lastAt < 0 && after >= To) {
          AddUsageOf(pid, last);
          lastAt = after;
        }
      },
      false);
  if (firstAt < 0 || lastAt < 0) {
    std::printf(
        "a %.0f-second wait in a pseudo-terminal: could not be watched (ended after %.2f s)\n",
        Seconds, o.wallSeconds);
    return;
  }
  const double span = lastAt - firstAt;
  const double cpu = last.cpuSeconds - first.cpuSeconds;
  const double wakeUps = last.wakeUps - first.wakeUps;
  std::printf(
      "a %.0f-second wait in a pseudo-terminal, %.2f s of its waiting watched: "
      "%.0f us of CPU (%.4f %% of one core), %.0f wake-ups (%.2f a second)%s\n",
      Seconds, span, cpu * 1e6, 100 * cpu / span, wakeUps, wakeUps / span,
      o.exitedWell ? "" : "  [did not end normally]");
}

void ShowGoals() {
  std::printf("\ngoals (ratios: drivolux / df -h, the median of the pair-by-pair ratios):\n");
  std::printf("  %-58s %10s %8s  %s\n", "row", "drivolux", "goal", "floors and peers");
  for (const Goal& g : Goals()) {
    const bool met = g.figure <= g.goal;
    const char* format = g.unit[0] == '\0' ? "%.2f" : "%.2f%s";
    char figure[32], goal[32];
    std::snprintf(figure, sizeof figure, format, g.figure, g.unit);
    std::snprintf(goal, sizeof goal, format, g.goal, g.unit);
    std::printf("  %-58s %10s %s%-6s  %s%s\n", g.row.c_str(), figure, met ? "<= " : ">  ", goal,
                g.beside.c_str(), met ? "" : "  [missed]");
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 101;
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  const bool privateNamespace = EnterPrivateNamespace();
  const std::string program = DRIVOLUX_BINARY;
  const std::vector<Contender> peers = Peers();
  if (peers.size() < 3) std::printf("(peers missing: apt-get install duf dfc di)\n");
  std::printf("%d rounds a row, the programs in turn, the order turned round each round\n\n", runs);
  const Contender df{"df -h", {"df", "-h"}};
  const Contender floor{"floor: mount table, statvfs, one write", {FLOOR_REPORT}};
  const Contender empty{"floor: exec and exit, empty", {EMPTY_PROGRAM}};

  // The contenders of a row: drivolux, df -h, the floors, and the peers
  // where asked for; and the comparisons: drivolux / df -h, each floor and
  // peer / df -h, and drivolux / each peer. The rows held to a goal run the
  // peers in a row of their own, beside drivolux and df again: their starts
  // (a runtime's threads, megabytes to map and give back) fell between the
  // pairs and moved drivolux's ratio by some hundredths.
  const auto withFloors = [&](const Contender& drivolux, bool andPeers) {
    std::vector<Contender> c = {drivolux, df, floor, empty};
    if (andPeers) c.insert(c.end(), peers.begin(), peers.end());
    return c;
  };
  const auto comparisons = [&](size_t count) {
    std::vector<Comparison> k = {{0, 1}, {2, 1}, {3, 1}};
    for (size_t p = 4; p < count; ++p) k.push_back({p, 1});
    for (size_t p = 4; p < count; ++p) k.push_back({0, p});
    return k;
  };
  // The peers' row: drivolux, df -h and the peers; each peer / df -h, and
  // drivolux / each.
  const auto withPeers = [&](const Contender& drivolux) {
    std::vector<Contender> c = {drivolux, df};
    c.insert(c.end(), peers.begin(), peers.end());
    return c;
  };
  const auto peerComparisons = [&](size_t count) {
    std::vector<Comparison> k = {{0, 1}};
    for (size_t p = 2; p < count; ++p) k.push_back({p, 1});
    for (size_t p = 2; p < count; ++p) k.push_back({0, p});
    return k;
  };
  // "floor 0.60, empty 0.51; duf 1.9" from the ratios of comparisons() and
  // of peerComparisons().
  const auto besides = [&](const Shown& row, const Shown& peerRow,
                           const std::vector<Contender>& peerContenders) {
    std::string text =
        "floor " + Format("%.2f", row.ratios[1]) + ", empty " + Format("%.2f", row.ratios[2]);
    for (size_t p = 2; p < peerContenders.size(); ++p) {
      text += (p == 2 ? "; " : ", ") + peerContenders[p].name + " " +
              Format("%.2f", peerRow.ratios[p - 1]);
    }
    return text;
  };

  // 1. Start to finished report, piped, beside the floors; the page faults
  // of the same runs; then beside the peers.
  {
    const std::vector<Contender> c = withFloors({"drivolux", {program, "/T", ".01"}}, false);
    const Rounds rounds = Alternate(c, runs, RunPiped);
    const Shown row = Show("start to finished report, output piped:", c, rounds,
                           std::vector<Figure>(c.size(), Wall), comparisons(c.size()), "ms", 1000);
    Show("page faults of the same runs:", c, rounds, std::vector<Figure>(c.size(), Faults),
         {{0, 1}, {0, 2}, {0, 3}}, "", 1);
    const std::vector<Contender> p = withPeers(c[0]);
    const Shown peerRow =
        Show("beside the peers, output piped:", p, Alternate(p, runs, RunPiped),
             std::vector<Figure>(p.size(), Wall), peerComparisons(p.size()), "ms", 1000);
    Goals().push_back(
        {"piped, whole run, vs df -h", row.ratios[0], 0.75, "", besides(row, peerRow, p)});
    std::printf("\n");
  }

#ifdef DRIVOLUX_INSTALLED
  // 2. The program that is installed and packaged, linked with the shared
  // libraries as Debian wants it, beside the static build and an empty
  // program linked as it is.
  {
    const std::vector<Contender> c = {
        {"drivolux (installed)", {DRIVOLUX_INSTALLED, "/T", ".01"}},
        df,
        {"drivolux (static)", {program, "/T", ".01"}},
        {"floor: empty, linked as the installed one", {EMPTY_PROGRAM_SHARED}},
        empty};
    const Shown row = Show("the installed program (shared libraries), output piped:", c,
                           Alternate(c, runs, RunPiped), std::vector<Figure>(c.size(), Wall),
                           {{0, 1}, {2, 1}, {0, 2}, {3, 1}, {3, 4}}, "ms", 1000);
    Goals().push_back(
        {"the installed program, piped, vs df -h", row.ratios[0], 0.95, "",
         "static build " + Format("%.2f", row.ratios[1]) + ", empty linked so " +
             Format("%.2f", row.ratios[3]) + "; loading " +
             Format("%.0f", (row.medians[0] - row.medians[2]) * 1e6) +
             " us (empty: " + Format("%.0f", (row.medians[3] - row.medians[4]) * 1e6) + ")"});
    std::printf("\n");
  }
#endif

  // 3. In a pseudo-terminal: to the report, and to the end with a key;
  // then beside the peers.
  {
    const std::vector<Contender> c =
        withFloors({"drivolux", {program, "/T", "-1"}, "Press any key to continue"}, false);
    const auto inPty = [](const Contender& k) { return RunInPty(k); };
    const Rounds rounds = Alternate(c, runs, inPty);
    std::vector<Figure> figures(c.size(), Wall);
    figures[0] = [](const Outcome& o) { return o.toMarker; };
    const Shown toReport = Show(
        "in a pseudo-terminal, drivolux to the report on the screen, the others to their end:", c,
        rounds, figures, comparisons(c.size()), "ms", 1000);
    const Shown whole =
        Show("in a pseudo-terminal, each to its end (drivolux: a key pressed at the report):", c,
             rounds, std::vector<Figure>(c.size(), Wall), comparisons(c.size()), "ms", 1000);
    ShowMissedMarkers(c[0], rounds[0]);
    const std::vector<Contender> p = withPeers(c[0]);
    const Rounds peerRounds = Alternate(p, runs, inPty);
    std::vector<Figure> peerFigures(p.size(), Wall);
    peerFigures[0] = figures[0];
    const Shown peersToReport =
        Show("in a pseudo-terminal beside the peers, drivolux to the report:", p, peerRounds,
             peerFigures, peerComparisons(p.size()), "ms", 1000);
    const Shown peersWhole =
        Show("in a pseudo-terminal beside the peers, each to its end:", p, peerRounds,
             std::vector<Figure>(p.size(), Wall), peerComparisons(p.size()), "ms", 1000);
    Goals().push_back({"pseudo-terminal, start to report, vs df -h's whole run", toReport.ratios[0],
                       0.85, "", besides(toReport, peersToReport, p)});
    Goals().push_back({"pseudo-terminal, whole run (a key at the report), vs df -h",
                       whole.ratios[0], 1.0, "", besides(whole, peersWhole, p)});
    std::printf("\n");
  }

  // 4. Peak resident memory of a piped report.
  {
    const std::vector<Contender> c = withFloors({"drivolux", {program, "/T", ".01"}}, true);
    const Shown row =
        Show("peak resident memory, output piped:", c, Alternate(c, std::min(runs, 21), RunPeak),
             std::vector<Figure>(c.size(), Peak), comparisons(c.size()), "MB", 1.0 / 1024);
    std::string beside = "df -h " + Format("%.2f", row.medians[1] / 1024) + ", floor " +
                         Format("%.2f", row.medians[2] / 1024) + ", empty " +
                         Format("%.2f", row.medians[3] / 1024);
    for (size_t p = 4; p < c.size(); ++p) {
      beside += ", " + c[p].name + " " + Format("%.2f", row.medians[p] / 1024);
    }
    Goals().push_back({"peak memory, piped", row.medians[0] / 1024, 1.3, " MB", beside + " MB"});
    std::printf("\n");
  }

  // 4b. Peak resident memory in a pseudo-terminal at its usual size and at
  // 8000 x 8000: a frame keeps only what it draws.
  {
    const std::vector<Contender> c = {
        {"drivolux, 120 x 40", {program, "/T", "-1"}, "Press any key to continue"},
        {"drivolux, 8000 x 8000", {program, "/T", "-1"}, "Press any key to continue"}};
    const Rounds rounds = Alternate(c, std::min(runs, 5), [](const Contender& k) {
      const bool huge = k.name.find("8000") != std::string::npos;
      return RunInPty(k, nullptr, true, huge ? winsize{8000, 8000, 0, 0} : winsize{40, 120, 0, 0});
    });
    Show("peak resident memory in a pseudo-terminal, to the report and a key:", c, rounds,
         {Peak, Peak}, {{1, 0}}, "MB", 1.0 / 1024);
    std::printf("\n");
  }

  // 5. The waiting phase of a wait that runs out by itself.
  WaitRow(program);

  // 6. The DOS program.
  struct stat com {};
  if (stat(DRIVOLUX_COM, &com) == 0) {
    std::printf("DRIVOLUX.COM: %lld bytes (limit 20480)\n\n", static_cast<long long>(com.st_size));
  } else {
    std::printf("DRIVOLUX.COM: not built\n\n");
  }

  // 7. Many filesystems, last: they are mounted for it.
  // Without the peers: at 200 mounts they take ten times as long as the
  // rest, and their runs fell between the ones the growth is fitted to.
  ManyMounts(program, {}, privateNamespace, runs);
  ShowGoals();
  return 0;
}
