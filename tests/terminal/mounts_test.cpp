// drivolux over filesystems mounted for the test, as root in a private mount
// namespace: two ext4 images (one above 2^31 bytes), a bind mount of one of
// them, and a FUSE filesystem that never answers its free-space query.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "tests/terminal/terminal_session.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const std::string Program = DRIVOLUX_BINARY;

std::string Trimmed(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  return s;
}

// Whether Point is a mount point: the fifth field of a mountinfo line, its
// blanks and the like written as \ooo.
bool Mounted(const std::string& point) {
  std::string written;
  for (const char c : point) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\\') {
      char octal[5];
      std::snprintf(octal, sizeof octal, "\\%03o", static_cast<unsigned char>(c));
      written += octal;
    } else {
      written += c;
    }
  }
  std::ifstream in("/proc/self/mountinfo");
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string field;
    for (int i = 0; i < 5 && fields >> field; ++i) {
    }
    if (field == written) return true;
  }
  return false;
}

class Mounts : public ::testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) {
      GTEST_SKIP() << "needs root: a private mount namespace, loop devices and FUSE";
    }
    const std::pair<const char*, const char*> needed[] = {
        {"mkfs.ext4", "e2fsprogs"}, {"losetup", "mount"}, {"truncate", "coreutils"}};
    for (const auto& [command, package] : needed) {
      if (!e2e::HaveCommand(command))
        FAIL() << command << " is missing: apt-get install " << package;
    }
#ifndef STUCK_FS_BINARY
    FAIL() << "the FUSE test filesystem was not built: apt-get install libfuse3-dev fuse3";
#endif
    if (access("/dev/fuse", R_OK | W_OK) != 0)
      FAIL() << "/dev/fuse is missing: apt-get install fuse3";
    // Everything mounted from here on is this process's alone, and goes
    // with it whatever happens.
    ASSERT_EQ(unshare(CLONE_NEWNS), 0) << std::strerror(errno);
    ASSERT_EQ(mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr), 0);
    char pattern[] = "/tmp/drivolux-mounts-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }

  void TearDown() override {
    for (const pid_t pid : fusePids_) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    for (auto it = mounted_.rbegin(); it != mounted_.rend(); ++it) umount2(it->c_str(), MNT_DETACH);
    for (const std::string& loop : loops_) e2e::Run("losetup -d " + loop + " 2>&1");
    if (!dir_.empty()) fs::remove_all(dir_);
  }

  std::string MakeDir(const std::string& name) {
    const std::string path = dir_ + "/" + name;
    fs::create_directories(path);
    return path;
  }

  // An ext4 image of Bytes on a loop device, mounted at a directory Name.
  std::string MountImage(const std::string& name, uint64_t bytes) {
    const std::string image = dir_ + "/" + name + ".img";
    EXPECT_EQ(e2e::Run("truncate -s " + std::to_string(bytes) + " " + image + " 2>&1"), "");
    e2e::Run("mkfs.ext4 -q -F -E lazy_itable_init=1,lazy_journal_init=1 " + image + " 2>&1");
    const std::string loop = Trimmed(e2e::Run("losetup --find --show " + image + " 2>&1"));
    EXPECT_EQ(loop.rfind("/dev/loop", 0), 0u) << loop;
    if (loop.rfind("/dev/loop", 0) != 0) return "";
    loops_.push_back(loop);
    const std::string point = MakeDir(name);
    EXPECT_EQ(mount(loop.c_str(), point.c_str(), "ext4", 0, nullptr), 0) << std::strerror(errno);
    mounted_.push_back(point);
    return point;
  }

  std::string MountBind(const std::string& from, const std::string& name) {
    const std::string point = MakeDir(name);
    EXPECT_EQ(mount(from.c_str(), point.c_str(), nullptr, MS_BIND, nullptr), 0);
    mounted_.push_back(point);
    return point;
  }

  // A FUSE filesystem served by Binary with Arguments before the mount point.
  std::string MountFuse(const char* binary, const std::vector<std::string>& arguments,
                        const std::string& name) {
    const std::string point = MakeDir(name);
    const pid_t pid = fork();
    if (pid == 0) {
      const int null = open("/dev/null", O_RDWR);
      dup2(null, 1);
      dup2(null, 2);
      std::vector<char*> argv{const_cast<char*>(binary)};
      for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(const_cast<char*>(point.c_str()));
      argv.push_back(const_cast<char*>("-f"));
      argv.push_back(nullptr);
      execv(binary, argv.data());
      _exit(127);
    }
    fusePids_.push_back(pid);
    mounted_.push_back(point);
    const auto end = Clock::now() + std::chrono::seconds(10);
    while (!Mounted(point) && Clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(Mounted(point)) << "the FUSE filesystem did not come up";
    return point;
  }

  // Count FUSE filesystems, each answering, below a tmpfs of their own in
  // the folder "many" (unmounting the tmpfs takes them all along); returns
  // once the server says they are up.
  void MountManyFuse(const char* count) {
#ifdef MANY_FS_BINARY
    const std::string many = MakeDir("many");
    ASSERT_EQ(mount("none", many.c_str(), "tmpfs", 0, nullptr), 0);
    mounted_.push_back(many);
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t server = fork();
    if (server == 0) {
      dup2(ready[1], 1);
      execl(MANY_FS_BINARY, MANY_FS_BINARY, count, many.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    fusePids_.push_back(server);
    close(ready[1]);
    char word[6] = {};
    ASSERT_EQ(read(ready[0], word, 5), 5) << "the FUSE server did not come up";
    close(ready[0]);
#else
    (void)count;
#endif
  }

  std::string MountStuckFuse(const std::string& name) {
#ifdef STUCK_FS_BINARY
    return MountFuse(STUCK_FS_BINARY, {}, name);
#else
    return MakeDir(name);
#endif
  }

  // Runs drivolux with its output in a pipe and reads it to its end, which
  // comes only when nothing of the program holds the pipe any more; gives the
  // output and how long that took, killing the program if it hangs.
  // With Err, standard error is kept there; the exit code is ExitCode.
  std::string RunDrivolux(const std::vector<std::string>& arguments,
                          std::chrono::milliseconds& took, std::string* err = nullptr,
                          int exitCode = 0) {
    int ends[2];
    EXPECT_EQ(pipe(ends), 0);
    const std::string errFile = dir_ + "/stderr";
    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
      const int null = open("/dev/null", O_RDONLY);
      dup2(null, 0);
      dup2(ends[1], 1);
      if (err != nullptr) {
        const int errFd = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(errFd, 2);
      }
      close(ends[0]);
      std::string program = Program;
      if (!chroot_.empty()) {
        // The program's folder is bound at /program there.
        if (chroot(chroot_.c_str()) != 0 || chdir("/") != 0) _exit(126);
        program = "/program/" + fs::path(Program).filename().string();
      }
      std::vector<char*> argv{const_cast<char*>(program.c_str())};
      for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(program.c_str(), argv.data());
      _exit(127);
    }
    close(ends[1]);
    std::string text;
    const auto limit = start + std::chrono::seconds(30);
    for (;;) {
      pollfd p{ends[0], POLLIN, 0};
      if (Clock::now() > limit || poll(&p, 1, 100) < 0) {
        ADD_FAILURE() << "drivolux's output never ended";
        kill(pid, SIGKILL);
        // A process in a FUSE request that the server has taken ends only
        // when the server does.
        for (const pid_t server : fusePids_) kill(server, SIGKILL);
        break;
      }
      char buffer[4096];
      const ssize_t got = p.revents != 0 ? read(ends[0], buffer, sizeof buffer) : -1;
      if (got == 0) break;
      if (got > 0) text.append(buffer, static_cast<size_t>(got));
    }
    took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
    close(ends[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == exitCode) << status;
    if (err != nullptr) {
      std::ifstream in(errFile);
      std::stringstream errText;
      errText << in.rdbuf();
      *err = errText.str();
    }
    return text;
  }

  std::string dir_;
  std::string chroot_;  // the root RunDrivolux runs the program in, if any
  std::vector<std::string> mounted_;
  std::vector<std::string> loops_;
  std::vector<pid_t> fusePids_;
};

// Figure and unit as the report writes them ("123.45 mb"), in bytes.
double InBytes(const std::string& figure, const std::string& unit) {
  const std::map<std::string, double> units = {
      {"mb", 1e6}, {"gb", 1e9}, {"tb", 1e12}, {"pb", 1e15}};
  return std::stod(figure) * units.at(unit);
}

// Each page of a plain report with the letters of its drive rows, and the
// letters its legend names, in their order.
struct PageLetters {
  std::string rows, legend;
};
std::vector<PageLetters> LettersByPage(const std::string& report) {
  std::vector<PageLetters> pages;
  std::istringstream lines(report);
  std::string line;
  bool inPage = false;
  while (std::getline(lines, line)) {
    if (line.rfind("\u2554", 0) == 0) {
      pages.emplace_back();
      inPage = true;
    } else if (line.rfind("\u255A", 0) == 0) {
      inPage = false;
    } else if (inPage && line.rfind("\u2551  ", 0) == 0 && line.size() > 6 && line[6] == ':') {
      pages.back().rows += line[5];  // after the frame's 3 bytes and 2 blanks
    } else if (!inPage && !pages.empty() && line.size() > 2 && line[1] == ':' && line[2] == ' ') {
      pages.back().legend += line[0];
    }
  }
  return pages;
}

TEST_F(Mounts, ImagesBindMountAndADeadFilesystem) {
  const std::string small = MountImage("small", 64ull << 20);
  const std::string big = MountImage("big", 3ull << 30);  // above 2^31 bytes
  ASSERT_FALSE(small.empty());
  ASSERT_FALSE(big.empty());
  const std::string again = MountBind(big, "big-again");
  const std::string dead = MountStuckFuse("dead");

  std::chrono::milliseconds took{};
  const std::string report = RunDrivolux({"/t", ".4"}, took);  // a time-out of 0 s
  // The scan gives up on the dead filesystem at its deadline; the program
  // does not wait for it any longer than that.
  EXPECT_LT(took, std::chrono::seconds(10)) << "took " << took.count() << " ms";

  // The legend after the page: letter and mount point.
  std::map<std::string, std::string> letterOf;
  std::istringstream lines(report);
  std::string line;
  int count = 0;
  while (std::getline(lines, line)) {
    if (line.size() > 3 && line[1] == ':' && line[2] == ' ' && line.rfind(dir_, 3) == 3) {
      letterOf[line.substr(3)] = line.substr(0, 1);
      ++count;
    }
  }
  EXPECT_EQ(count, 2) << report;
  ASSERT_TRUE(letterOf.count(small)) << report;
  ASSERT_TRUE(letterOf.count(big)) << report;
  EXPECT_FALSE(letterOf.count(again)) << "the bind mount shows the same drive twice";
  EXPECT_FALSE(letterOf.count(dead)) << "the dead filesystem is listed";

  // Each drive's row: free and size as statvfs gives them, to the figure's
  // last decimal.
  for (const std::string& point : {small, big}) {
    const std::string letter = letterOf[point];
    std::vector<std::pair<std::string, std::string>> figures;  // free, then size
    std::istringstream rows(report);
    std::string row;
    while (std::getline(rows, row)) {
      if (row.find("\u2551  " + letter + ": ") != 0) continue;
      std::istringstream words(row);
      std::string previous, word;
      while (words >> word) {
        if ((word == "mb" || word == "gb" || word == "tb") && !previous.empty()) {
          figures.emplace_back(previous, word);
        }
        previous = word;
      }
    }
    ASSERT_EQ(figures.size(), 2u) << letter << ":\n" << report;
    struct statvfs s;
    ASSERT_EQ(statvfs(point.c_str(), &s), 0);
    const double size = static_cast<double>(s.f_blocks) * static_cast<double>(s.f_frsize);
    const double free = static_cast<double>(s.f_bavail) * static_cast<double>(s.f_frsize);
    const auto& [freeFigure, freeUnit] = figures[0];
    const auto& [sizeFigure, sizeUnit] = figures[1];
    EXPECT_NEAR(InBytes(sizeFigure, sizeUnit), size, InBytes("1", sizeUnit) * 0.005 + 1) << point;
    EXPECT_NEAR(InBytes(freeFigure, freeUnit), free, InBytes("1", freeUnit) * 0.005 + 1) << point;
  }
  EXPECT_GT(static_cast<double>(fs::space(big).capacity), 2147483648.0);
}

// Figures no real drive has: 2^63 bytes, 2^63 - 1 bytes (both beyond what
// a count of bytes can hold signed), free space above the size. Every figure
// stays in its column, the totals too.
TEST_F(Mounts, FiguresNoRealDriveHasStayInTheirColumns) {
#ifndef FIGURES_FS_BINARY
  FAIL() << "the FUSE test filesystem was not built: apt-get install libfuse3-dev fuse3";
#else
  const std::string huge =
      MountFuse(FIGURES_FS_BINARY, {"0x8000000000000", "0x4000000000000", "4096"}, "huge");
  const std::string odd = MountFuse(FIGURES_FS_BINARY, {"0x7fffffffffffffff", "0", "1"}, "odd");
  const std::string overfull = MountFuse(FIGURES_FS_BINARY, {"1000", "5000", "4096"}, "overfull");
  std::chrono::milliseconds took{};
  std::string err;
  const std::string report = RunDrivolux({"/t", ".4"}, took, &err);
  EXPECT_EQ(err, "") << "nothing was left out";
  // An overflowing figure shows as "%" and its digits; a wrapped one as negative.
  for (size_t at = 0; at + 2 < report.size(); ++at) {
    const char next = report[at + 1];
    const bool overflow = report[at] == '%' && (next == '-' || std::isdigit(next));
    const bool negative = report[at] == ' ' && next == '-' && std::isdigit(report[at + 2]);
    ASSERT_FALSE(overflow || negative) << report;
  }
  std::map<std::string, std::string> letterOf;
  std::istringstream lines(report);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.size() > 3 && line[1] == ':') letterOf[line.substr(3)] = line.substr(0, 1);
  }
  for (const std::string& point : {huge, odd, overfull}) {
    ASSERT_TRUE(letterOf.count(point)) << report;
  }
  auto figuresOf = [&report](const std::string& start) {
    std::vector<std::pair<double, std::string>> figures;
    std::istringstream rows(report);
    std::string row, previous, word;
    while (std::getline(rows, row)) {
      if (row.find(start) != 0) continue;
      std::istringstream words(row);
      while (words >> word) {
        if (word == "mb" || word == "gb" || word == "tb" || word == "pb") {
          figures.emplace_back(std::stod(previous), word);
        }
        previous = word;
      }
    }
    return figures;
  };
  for (const std::string& point : {huge, odd}) {
    const auto figures = figuresOf("\u2551  " + letterOf[point] + ": ");
    ASSERT_EQ(figures.size(), 2u) << report;
    EXPECT_EQ(figures[1].second, "pb") << report;
    EXPECT_GE(figures[1].first, 100.0) << report;
    EXPECT_LE(figures[1].first, 999.99) << report;
    EXPECT_LE(figures[0].first, figures[1].first) << "free at most the size";
  }
  const auto overfullFigures = figuresOf("\u2551  " + letterOf[overfull] + ": ");
  ASSERT_EQ(overfullFigures.size(), 2u) << report;
  EXPECT_EQ(overfullFigures[0], overfullFigures[1]) << "free taken as the size:\n" << report;
  // The totals: the row below the rules.
  const size_t rules = report.find("---------   --------- ");
  ASSERT_NE(rules, std::string::npos) << report;
  const std::string totals = report.substr(report.find('\n', rules) + 1, 80 * 3);
  EXPECT_NE(totals.find("999.99 pb \u2551"), std::string::npos) << report;
#endif
}

// A mount table far longer than the letters (8,000 FUSE mounts, each
// answering): the letters C: to Z: are all given, none is lost to the time
// that asking every mount would take.
TEST_F(Mounts, EightThousandMountsFillEveryLetter) {
#ifndef MANY_FS_BINARY
  FAIL() << "the FUSE test filesystems were not built: apt-get install libfuse3-dev fuse3";
#else
  ASSERT_NO_FATAL_FAILURE(MountManyFuse("8000"));
  std::chrono::milliseconds took{};
  std::string err;
  const std::string report = RunDrivolux({"/t", ".4"}, took, &err);
  const std::string before = "drivolux: left out, ";
  const std::string after =
      " filesystems without a drive letter: all 24 from C: to Z: were taken\n";
  ASSERT_EQ(err.rfind(before, 0), 0u) << err;
  ASSERT_GT(err.size(), before.size() + after.size()) << err;
  EXPECT_EQ(err.substr(err.size() - after.size()), after) << err;
  EXPECT_GE(std::stoi(err.substr(before.size())), 8000 - 23) << err;
  std::istringstream lines(report);
  std::string line;
  std::set<char> letters;  // each page's legend
  while (std::getline(lines, line)) {
    if (line.size() > 3 && line[1] == ':' && line[2] == ' ') letters.insert(line[0]);
  }
  EXPECT_EQ(std::string(letters.begin(), letters.end()), "CDEFGHIJKLMNOPQRSTUVWXYZ") << report;
  // Each page's legend names the drives of that page, and only those.
  const std::vector<PageLetters> pages = LettersByPage(report);
  EXPECT_GE(pages.size(), 2u) << report;
  for (const PageLetters& page : pages) EXPECT_EQ(page.legend, page.rows) << report;
  EXPECT_EQ(report.find("ress any key"), std::string::npos) << "no page waits:\n" << report;
#endif
}

// Paths on the command line: only the filesystems that hold them are shown,
// each under the letter it has in the whole report; a bind mount's path is
// its filesystem's.
TEST_F(Mounts, PathsShowTheirFilesystemsAloneUnderTheirLetters) {
  const std::string small = MountImage("small", 64ull << 20);
  const std::string big = MountImage("big", 96ull << 20);
  const std::string third = MountImage("third", 64ull << 20);
  ASSERT_FALSE(small.empty() || big.empty() || third.empty());
  const std::string again = MountBind(big, "big-again");
  const std::string memory = MakeDir("memory");
  ASSERT_EQ(mount("none", memory.c_str(), "tmpfs", 0, nullptr), 0);
  mounted_.push_back(memory);

  std::chrono::milliseconds took{};
  std::map<std::string, char> letterOf;
  for (const std::string& line : [&] {
         std::vector<std::string> v;
         std::istringstream lines(RunDrivolux({}, took));
         for (std::string l; std::getline(lines, l);) v.push_back(l);
         return v;
       }()) {
    if (line.size() > 3 && line[1] == ':' && line[2] == ' ') letterOf[line.substr(3)] = line[0];
  }
  ASSERT_TRUE(letterOf.count(small) && letterOf.count(big) && letterOf.count(third));

  std::string err;
  const std::string report =
      RunDrivolux({"-t", "5", third + "/lost+found", "--", again}, took, &err);
  EXPECT_EQ(err, "");
  const std::vector<PageLetters> pages = LettersByPage(report);
  ASSERT_EQ(pages.size(), 1u) << report;
  std::string expected = {letterOf[big], letterOf[third]};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(pages[0].rows, expected) << report;
  EXPECT_EQ(pages[0].legend, expected) << report;
  EXPECT_NE(report.find(std::string(1, letterOf[big]) + ": " + big + "\n"), std::string::npos)
      << "named by the shown mount, not the bind mount:\n"
      << report;

  // A path on a filesystem the full report leaves out for its type is
  // shown under the first letter after the full report's; one that does not
  // exist is named, and the others are shown all the same.
  const char added = static_cast<char>(
      std::max_element(letterOf.begin(), letterOf.end(),
                       [](const auto& x, const auto& y) { return x.second < y.second; })
          ->second +
      1);
  const std::string some =
      RunDrivolux({small, small + "/missing", memory + "/.", memory}, took, &err, 1);
  EXPECT_EQ(err, "drivolux: '" + small + "/missing': No such file or directory\n");
  const std::vector<PageLetters> somePages = LettersByPage(some);
  ASSERT_EQ(somePages.size(), 1u) << some;
  EXPECT_EQ(somePages[0].rows, std::string({letterOf[small], added})) << some;
  EXPECT_NE(some.find(std::string(1, added) + ": " + memory + "\n"), std::string::npos) << some;

  // Asked for, one of size 0 is named: it takes no letter.
  const std::string empty = MakeDir("empty");
  ASSERT_EQ(mount("none", empty.c_str(), "ramfs", 0, nullptr), 0);
  mounted_.push_back(empty);
  const std::string withEmpty = RunDrivolux({small, empty}, took, &err, 1);
  EXPECT_EQ(err, "drivolux: left out, holds no space: " + empty + "\n");
  EXPECT_EQ(LettersByPage(withEmpty).at(0).rows, std::string(1, letterOf[small])) << withEmpty;
}

// The mounts that did not answer in time are named on standard error, once
// the report is over, as the legend writes names.
TEST_F(Mounts, WhatDidNotAnswerIsNamedOnStandardError) {
  const std::string dead = MountStuckFuse("dead\x1b[31mred");
  std::chrono::milliseconds took{};
  std::string err;
  const std::string report = RunDrivolux({"/t", ".4"}, took, &err);
  EXPECT_EQ(err, "drivolux: left out, no answer within 2 seconds: " + dir_ + "/dead\\x1B[31mred\n")
      << report;
}

// A scan kept waiting by a dead filesystem shows its notice to the eye at
// once, while it waits; the report replaces it at the scan's deadline. The
// helper still stuck in the filesystem keeps neither the program nor the
// shell waiting.
TEST_F(Mounts, AScanKeptWaitingShowsItsNotice) {
  MountStuckFuse("dead");
  e2e::TmuxSession t(100, 30);
  t.Line(Program + " /t -1");
  ASSERT_TRUE(t.WaitFor("Scanning", std::chrono::milliseconds(1500))) << t.Screen();
  EXPECT_EQ(t.Screen().find("Press any key"), std::string::npos) << t.Screen();
  EXPECT_TRUE(t.WaitFor("Press any key")) << t.Screen();
  t.Keys("Enter");
  EXPECT_TRUE(t.WaitFor("left out, no answer")) << t.Screen();
  const auto end = Clock::now() + std::chrono::seconds(10);
  while (t.Foreground() != 0 && Clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(t.Foreground(), 0) << "the shell still waits for its command";
}

// Every mount left out is named with what kept it out, at once: the error
// its filesystem answered (a daemon that has died among them), or a mount
// point that cannot be reached (its path grown longer than a path can be).
// None of them is taken for a mount covered by a later one, nor for one that
// did not answer in time.
TEST_F(Mounts, EveryLeftOutMountIsNamedWithItsReason) {
#ifndef FAILING_FS_BINARY
  FAIL() << "the FUSE test filesystems were not built: apt-get install libfuse3-dev fuse3";
#else
  const std::string eio = MountFuse(FAILING_FS_BINARY, {std::to_string(EIO)}, "eio");
  const std::string eacces = MountFuse(FAILING_FS_BINARY, {std::to_string(EACCES)}, "eacces");
  const std::string enosys = MountFuse(FAILING_FS_BINARY, {std::to_string(ENOSYS)}, "enosys");
  const std::string gone = MountFuse(FIGURES_FS_BINARY, {"1000", "500", "4096"}, "gone");
  const pid_t daemon = fusePids_.back();
  kill(daemon, SIGKILL);
  waitpid(daemon, nullptr, 0);
  fusePids_.pop_back();
  // Seventeen folders of 250 bytes above a mount point: more than PATH_MAX.
  // Renamed through descriptors of their parents, as no path reaches them.
  constexpr int Depth = 17;
  std::string folders;
  for (int level = 0; level < Depth; ++level) folders += "d/";
  MountFuse(FIGURES_FS_BINARY, {"1000", "500", "4096"}, folders + "m");
  std::vector<int> parents;
  std::string shortPath = dir_;
  for (int level = 0; level < Depth; ++level) {
    parents.push_back(open(shortPath.c_str(), O_RDONLY | O_DIRECTORY));
    shortPath += "/d";
  }
  std::string longPath = dir_;
  for (int level = 0; level < Depth; ++level) {
    const std::string name(250, static_cast<char>('a' + level));
    ASSERT_EQ(renameat(parents[level], "d", parents[level], name.c_str()), 0)
        << std::strerror(errno);
    longPath += "/" + name;
  }
  longPath += "/m";
  std::chrono::milliseconds took{};
  std::string err;
  RunDrivolux({"/t", ".4"}, took, &err);
  for (int level = Depth - 1; level >= 0; --level) {
    const std::string name(250, static_cast<char>('a' + level));
    EXPECT_EQ(renameat(parents[level], name.c_str(), parents[level], "d"), 0)
        << std::strerror(errno);
    close(parents[level]);
  }
  EXPECT_EQ(err, "drivolux: left out, Input/output error: " + eio + "\n" +
                     "drivolux: left out, Permission denied: " + eacces + "\n" +
                     "drivolux: left out, Function not implemented: " + enosys + "\n" +
                     "drivolux: left out, Transport endpoint is not connected: " + gone + "\n" +
                     "drivolux: left out, mount point cannot be reached: " + longPath + "\n");
#endif
}

// Mount points that would look like others in the legend are written so
// that they cannot: blanks other than U+0020 and blanks at the end escaped,
// and a combining mark that would sit on the "/" before it.
TEST_F(Mounts, LookAlikeNamesAreEscapedInTheLegend) {
#ifndef FIGURES_FS_BINARY
  FAIL() << "the FUSE test filesystem was not built: apt-get install libfuse3-dev fuse3";
#else
  const struct {
    std::string name, shown;
  } cases[] = {
      {"nb\u00a0sp", "nb\\xC2\\xA0sp"},
      {"sp ace ", "sp ace\\x20"},
      {"\u0301start", "\\xCC\\x81start"},
  };
  for (const auto& c : cases) MountFuse(FIGURES_FS_BINARY, {"1000", "500", "4096"}, c.name);
  std::chrono::milliseconds took{};
  const std::string report = RunDrivolux({"/t", ".4"}, took);
  for (const auto& c : cases) {
    EXPECT_NE(report.find(": " + dir_ + "/" + c.shown + "\n"), std::string::npos) << c.shown << "\n"
                                                                                  << report;
  }
#endif
}

// In a locale whose characters are not UTF-8 (LC_ALL=C), the report is
// ASCII: a name that is not is written one escape a byte.
TEST_F(Mounts, InALocaleThatIsNotUtf8NamesAreEscapedByteByByte) {
#ifndef FIGURES_FS_BINARY
  FAIL() << "the FUSE test filesystem was not built: apt-get install libfuse3-dev fuse3";
#else
  MountFuse(FIGURES_FS_BINARY, {"1000", "500", "4096"}, "caf\u00e9 \u65e5");
  const char* before = std::getenv("LC_ALL");
  const std::string saved = before != nullptr ? before : "";
  setenv("LC_ALL", "C", 1);
  std::chrono::milliseconds took{};
  const std::string report = RunDrivolux({"/t", ".4"}, took);
  if (before != nullptr)
    setenv("LC_ALL", saved.c_str(), 1);
  else
    unsetenv("LC_ALL");
  EXPECT_NE(report.find(": " + dir_ + "/caf\\xC3\\xA9 \\xE6\\x97\\xA5\n"), std::string::npos)
      << report;
  for (const char c : report) {
    ASSERT_LT(static_cast<unsigned char>(c), 0x80) << report;
  }
  EXPECT_EQ(report.rfind("+---", 0), 0u) << report;
#endif
}

// A mount whose mount point a later mount on a folder above it covered: the
// path now leads into the later filesystem, so asking it there would show
// that one's figures as its own. It is left out and named.
TEST_F(Mounts, ACoveredMountIsLeftOutAndNamed) {
  const std::string top = MakeDir("top");
  const std::string inner = MakeDir("top/inner");
  const std::string image = dir_ + "/inner.img";
  ASSERT_EQ(e2e::Run("truncate -s 64M " + image + " && mkfs.ext4 -q -F " + image + " 2>&1"), "");
  const std::string loop = Trimmed(e2e::Run("losetup --find --show " + image + " 2>&1"));
  ASSERT_EQ(loop.rfind("/dev/loop", 0), 0u) << loop;
  loops_.push_back(loop);
  ASSERT_EQ(mount(loop.c_str(), inner.c_str(), "ext4", 0, nullptr), 0) << std::strerror(errno);
  mounted_.push_back(inner);
  // Now the folder above: its filesystem has an "inner" folder of its own.
  const std::string outer = MountImage("outer", 96ull << 20);
  ASSERT_EQ(umount2(outer.c_str(), MNT_DETACH), 0);
  ASSERT_EQ(mount(loops_.back().c_str(), top.c_str(), "ext4", 0, nullptr), 0);
  mounted_.push_back(top);
  fs::create_directories(inner);
  std::chrono::milliseconds took{};
  std::string err;
  const std::string report = RunDrivolux({"/t", ".4"}, took, &err);
  EXPECT_NE(report.find(": " + top + "\n"), std::string::npos) << report;
  EXPECT_EQ(report.find(": " + inner + "\n"), std::string::npos) << report;
  EXPECT_EQ(err, "drivolux: left out, mount point covered by a later mount: " + inner + "\n");
}

// A limit on processes: no helper can be started to ask a filesystem (a
// FUSE one: the program never asks those itself). The program says so and
// ends with exit code 1.
TEST_F(Mounts, AHelperThatCannotStartIsAnError) {
  MountStuckFuse("fuse");
  const std::string group = "/sys/fs/cgroup/pids/drivolux-test-" + std::to_string(getpid());
  ASSERT_EQ(mkdir(group.c_str(), 0755), 0) << std::strerror(errno);
  std::ofstream(group + "/pids.max") << "1\n";
  const std::string err = "/tmp/drivolux-helpers-" + std::to_string(getpid()) + ".err";
  const std::string inner = "echo $$ > " + group + "/cgroup.procs && exec " + Program +
                            " /t .4 </dev/null >/dev/null 2>" + err;
  const int status = std::system(("sh -c " + e2e::Quote(inner)).c_str());
  rmdir(group.c_str());
  std::ifstream in(err);
  std::string message;
  std::getline(in, message);
  std::remove(err.c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
  EXPECT_EQ(
      message,
      "drivolux: cannot start a helper to ask a filesystem: Resource temporarily unavailable");
}

// Ctrl+C at the page prompt of a two-page list, and during a scan that a
// filesystem keeps waiting: the program ends at once, the terminal given
// back, and the shell sees it ended by SIGINT.
TEST_F(Mounts, CtrlCEndsTheProgramAtThePagePromptAndDuringTheScan) {
#ifndef MANY_FS_BINARY
  FAIL() << "the FUSE test filesystems were not built: apt-get install libfuse3-dev fuse3";
#else
  ASSERT_NO_FATAL_FAILURE(MountManyFuse("20"));
  {
    SCOPED_TRACE("the page prompt");
    e2e::TmuxSession t(80, 25);
    t.Line(Program + " /t -1");
    ASSERT_TRUE(t.WaitFor("More...")) << t.Screen();
    t.Keys("C-c");
    ASSERT_TRUE(t.WaitForGone("More...")) << t.Screen();
    EXPECT_EQ(t.Format("#{alternate_on} #{cursor_flag}"), "0 1");
    t.Line("echo exit=$?");
    ASSERT_TRUE(t.WaitFor("exit=130")) << t.Screen();
  }
#endif
  MountStuckFuse("dead");
  SCOPED_TRACE("the scan");
  e2e::TmuxSession t(80, 25);
  t.Line(Program + " /t -1");
  ASSERT_TRUE(t.WaitFor("Scanning", std::chrono::milliseconds(1500))) << t.Screen();
  const auto pressed = Clock::now();
  t.Keys("C-c");
  ASSERT_TRUE(t.WaitForGone("Scanning")) << t.Screen();
  EXPECT_LT(Clock::now() - pressed, std::chrono::milliseconds(1500)) << "not before the deadline";
  EXPECT_EQ(t.Format("#{alternate_on} #{cursor_flag}"), "0 1");
  EXPECT_EQ(t.Screen().find("Press any key"), std::string::npos) << t.Screen();
  t.Line("echo exit=$?");
  ASSERT_TRUE(t.WaitFor("exit=130")) << t.Screen();
  t.Line("echo typed-and-echoed");
  ASSERT_TRUE(t.WaitFor("$>echo typed-and-echoed\ntyped-and-echoed")) << t.Screen();
}

// The report for scripts over mount points of any bytes: each name comes
// back exactly from a JSON parser (or, not being UTF-8, exactly from its
// base64), the figures are the filesystems' own, each bar is as long as the
// plain report of the same mounts draws it, and what was left out is in the
// document, not on standard error.
TEST_F(Mounts, TheJsonReportNamesEveryMountExactlyWithItsBarAsDrawn) {
#ifndef FAILING_FS_BINARY
  FAIL() << "the FUSE test filesystems were not built: apt-get install libfuse3-dev fuse3";
#else
  const struct {
    std::string name, available;
    int cells;
  } cases[] = {
      {"nl\nname", "500", 25},
      {"esc\x1b[2J\x1b]0;T\a q\"uote\\", "1", 50},
      {"bad\xff"
       "name",
       "999", 0},
      {"sp ace ", "251", 37},
  };
  for (const auto& c : cases) MountFuse(FIGURES_FS_BINARY, {"1000", c.available, "4096"}, c.name);
  const std::string eio = MountFuse(FAILING_FS_BINARY, {std::to_string(EIO)}, "eio\xfe");
  std::chrono::milliseconds took{};
  std::string err;
  const std::string text = RunDrivolux({"--json", "/t", "-1"}, took, &err);
  EXPECT_EQ(err, "") << "what was left out is in the document";
  EXPECT_EQ(text.find('\x1b'), std::string::npos);
  const nlohmann::json doc = nlohmann::json::parse(text);
  const std::string plain = RunDrivolux({"/t", ".4"}, took);
  // The bar the plain report drew in the row of Letter: its cells counted.
  auto drawn = [&plain](const std::string& letter) {
    const size_t row = plain.find("\u2551  " + letter + ": ");
    if (row == std::string::npos) return -1;
    const std::string line = plain.substr(row, plain.find('\n', row) - row);
    int cells = 0;
    for (size_t at = line.find("\u25A0"); at != std::string::npos;
         at = line.find("\u25A0", at + 1)) {
      ++cells;
    }
    return cells;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string point = dir_ + "/" + c.name;
    const nlohmann::json* found = nullptr;
    for (const nlohmann::json& f : doc["filesystems"]) {
      const std::string exact =
          f.contains("mount_point_base64")
              ? e2e::Run("echo " + f["mount_point_base64"].get<std::string>() + " | base64 -d")
              : f["mount_point"].get<std::string>();
      if (exact == point) found = &f;
    }
    ASSERT_NE(found, nullptr) << doc.dump(2);
    const nlohmann::json& f = *found;
    EXPECT_EQ(f["size_bytes"], 1000 * 4096);
    EXPECT_EQ(f["free_bytes"], std::stoi(c.available) * 4096);
    EXPECT_EQ(f["bar_cells"], c.cells);
    EXPECT_EQ(f["bar_cells"], drawn(f["letter"].get<std::string>())) << plain;
    EXPECT_EQ(f.contains("mount_point_base64"), c.name.find('\xff') != std::string::npos);
  }
  ASSERT_EQ(doc["left_out"].size(), 1u) << doc.dump(2);
  const nlohmann::json& out = doc["left_out"][0];
  EXPECT_EQ(out["reason"], "error");
  EXPECT_EQ(out["errno"], EIO);
  EXPECT_EQ(out["mount_point"], dir_ + "/eio\ufffd");
  EXPECT_EQ(e2e::Run("echo " + out["mount_point_base64"].get<std::string>() + " | base64 -d"), eio);
  uint64_t size = 0, free = 0;
  for (const nlohmann::json& f : doc["filesystems"]) {
    size += f["size_bytes"].get<uint64_t>();
    free += f["free_bytes"].get<uint64_t>();
  }
  EXPECT_EQ(doc["totals"]["size_bytes"], size);
  EXPECT_EQ(doc["totals"]["free_bytes"], free);
#endif
}

// A chroot whose root directory is a folder of a FUSE filesystem, which the
// kernel does not list there, with a disk mounted below it; then the FUSE
// filesystem stops answering lookups of the disk's mount point. The root is
// the first drive all the same, asked as any other; the disk, reached
// through a filesystem of unknown type, is asked by a helper and left out at
// the deadline; a path on it is named as not answering; the run stays
// within the one deadline.
TEST_F(Mounts, AChrootOnAFilesystemThatStopsAnswering) {
#ifndef STUCK_LOOKUPS_FS_BINARY
  FAIL() << "the FUSE test filesystems were not built: apt-get install libfuse3-dev fuse3";
#else
  // Nothing kept from one lookup to the next: each one asks the server.
  const std::string top = MountFuse(
      STUCK_LOOKUPS_FS_BINARY,
      {"chroot,usr,lib,lib64,program,proc", "disk", "-o", "entry_timeout=0,attr_timeout=0"}, "top");
  const pid_t server = fusePids_.back();
  const std::string root = top + "/chroot";
  // What the program needs to start there: its folder, the libraries of a
  // build that is not static, /proc.
  auto bind = [this](const std::string& from, const std::string& to) {
    ASSERT_EQ(mount(from.c_str(), to.c_str(), nullptr, MS_BIND | MS_REC, nullptr), 0)
        << to << ": " << std::strerror(errno);
    mounted_.push_back(to);
  };
  bind(fs::path(Program).parent_path().string(), root + "/program");
  for (const char* system : {"/usr", "/lib", "/lib64"}) {
    if (fs::exists(system)) bind(system, root + system);
  }
  ASSERT_EQ(mount("proc", (root + "/proc").c_str(), "proc", 0, nullptr), 0) << std::strerror(errno);
  mounted_.push_back(root + "/proc");
  const std::string image = dir_ + "/disk.img";
  ASSERT_EQ(e2e::Run("truncate -s 64M " + image + " && mkfs.ext4 -q -F " + image + " 2>&1"), "");
  const std::string loop = Trimmed(e2e::Run("losetup --find --show " + image + " 2>&1"));
  ASSERT_EQ(loop.rfind("/dev/loop", 0), 0u) << loop;
  loops_.push_back(loop);
  ASSERT_EQ(mount(loop.c_str(), (root + "/disk").c_str(), "ext4", 0, nullptr), 0)
      << std::strerror(errno);
  mounted_.push_back(root + "/disk");
  chroot_ = root;

  // Still answering: "/", the first drive, though no mount is listed there.
  std::chrono::milliseconds took{};
  std::string err;
  std::string report = RunDrivolux({"/t", ".4", "/"}, took, &err);
  EXPECT_NE(report.find("\nC: /\n"), std::string::npos) << report;
  EXPECT_EQ(err, "");

  kill(server, SIGUSR1);
  const std::string unanswered = "drivolux: left out, no answer within 2 seconds: /disk\n";
  report = RunDrivolux({"/t", ".4"}, took, &err);
  EXPECT_LT(took, std::chrono::seconds(4)) << "took " << took.count() << " ms";
  EXPECT_NE(report.find("\nC: /\n"), std::string::npos) << report;
  EXPECT_EQ(err, unanswered);

  for (const std::string& path : {std::string("/disk"), std::string("/disk/lost+found")}) {
    report = RunDrivolux({"/t", ".4", "/", "--", path}, took, &err, 1);
    EXPECT_LT(took, std::chrono::seconds(4)) << "took " << took.count() << " ms";
    EXPECT_NE(report.find("\nC: /\n"), std::string::npos) << report;
    EXPECT_EQ(err, "drivolux: '" + path + "': no answer within 2 seconds\n");
  }
  // A wrong command line is said at once, whatever does not answer.
  report = RunDrivolux({"/disk", "--bogus"}, took, &err, 2);
  EXPECT_LT(took, std::chrono::seconds(1)) << "took " << took.count() << " ms";
  EXPECT_EQ(err, "drivolux: unknown option '--bogus'; try 'drivolux --help'\n");
#endif
}

}  // namespace
