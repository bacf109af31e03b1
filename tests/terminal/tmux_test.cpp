// drivolux in a real terminal: tmux runs a shell, the test types.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "tests/terminal/terminal_session.h"

namespace {

using e2e::TmuxSession;

const std::string Program = DRIVOLUX_BINARY;
constexpr const char* Prompt = "Press any key to continue";

class Terminal : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!e2e::HaveCommand("tmux")) FAIL() << "tmux is missing: apt-get install tmux";
  }
};

bool ProcessGone(pid_t pid, std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  struct stat s;
  while (std::chrono::steady_clock::now() < end) {
    if (stat(("/proc/" + std::to_string(pid)).c_str(), &s) != 0) return true;
    std::ifstream status("/proc/" + std::to_string(pid) + "/stat");
    std::string word, state;
    status >> word >> word >> state;
    if (state == "Z") return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

TEST_F(Terminal, ReportAboutWindowAndTheShellComesBack) {
  TmuxSession t(100, 30);
  t.Line("echo before-drivolux");
  t.Line(Program);
  ASSERT_TRUE(t.WaitFor(Prompt)) << t.Screen();
  EXPECT_EQ(t.Format("#{alternate_on} #{cursor_flag}"), "1 0") << "alternate screen, no cursor";
  const std::string report = t.Screen();
  EXPECT_NE(report.find("Drivolux 1.0"), std::string::npos);
  EXPECT_NE(report.find("\u2551  C: \u25A0"), std::string::npos) << report;
  EXPECT_NE(t.Row(2).find("\u2551  C: /"), std::string::npos) << "legend beside the frame";
  EXPECT_EQ(report.find("before-drivolux"), std::string::npos);
  const std::string coloured = t.Screen(true);
  EXPECT_NE(coloured.find("\x1b[44m"), std::string::npos) << "blue background";
  EXPECT_NE(coloured.find("\x1b[97m"), std::string::npos) << "bright white as a colour";

  t.Keys("F10");
  ASSERT_TRUE(t.WaitFor("Written by")) << t.Screen();
  t.Type("z");  // closes the About window; the report's wait is over
  ASSERT_TRUE(t.WaitFor("before-drivolux")) << t.Screen();
  ASSERT_TRUE(t.WaitForGone("Drivolux 1.0"));
  EXPECT_EQ(t.Format("#{alternate_on} #{cursor_flag}"), "0 1");
  t.Line("echo exit=$?");
  ASSERT_TRUE(t.WaitFor("exit=0")) << t.Screen();
  EXPECT_EQ(t.Screen().find("$>z"), std::string::npos) << "the key reached the shell";
}

TEST_F(Terminal, CtrlCIsAKeyAndEndsTheWait) {
  TmuxSession t(80, 25);
  t.Line(Program + "; echo exit=$?");
  ASSERT_TRUE(t.WaitFor(Prompt));
  t.Keys("C-c");
  ASSERT_TRUE(t.WaitFor("exit=0")) << t.Screen();
}

// Sends the signal to the waiting program: the terminal comes back, echo and
// line editing too, and the program still ends by the signal, as the shell
// reports.
void ExpectTheTerminalBackAfter(int sig) {
  SCOPED_TRACE(strsignal(sig));
  TmuxSession t(80, 25);
  t.Line(Program + " /t -1; echo exit=$?");
  ASSERT_TRUE(t.WaitFor(Prompt));
  const pid_t pid = t.Foreground();
  ASSERT_GT(pid, 0);
  kill(pid, sig);
  ASSERT_TRUE(t.WaitFor("exit=" + std::to_string(128 + sig))) << t.Screen();
  EXPECT_EQ(t.Format("#{alternate_on} #{cursor_flag}"), "0 1");
  t.Line("echo typed-and-echoed");
  ASSERT_TRUE(t.WaitFor("$>echo typed-and-echoed\ntyped-and-echoed")) << t.Screen();
}

// The usual ending signals and crashes.
TEST_F(Terminal, EndingSignalsGiveTheTerminalBack) {
  for (const int sig : {SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGSYS}) ExpectTheTerminalBackAfter(sig);
}

// Every other signal that ends a program by default (the user's, the timers,
// I/O, power, the real-time ones).
TEST_F(Terminal, EverySignalThatEndsTheProgramGivesTheTerminalBack) {
  for (const int sig : {SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGIO, SIGPWR, SIGSTKFLT,
                        SIGRTMIN + 2, SIGRTMAX}) {
    ExpectTheTerminalBackAfter(sig);
  }
}

// A signal the program was started with ignored (nohup, trap '' HUP) stays
// ignored.
TEST_F(Terminal, ASignalIgnoredAtStartStaysIgnored) {
  TmuxSession t(80, 25);
  t.Line("trap '' HUP USR1; " + Program + " /t -1; echo exit=$?");
  ASSERT_TRUE(t.WaitFor(Prompt));
  const pid_t pid = t.Foreground();
  ASSERT_GT(pid, 0);
  kill(pid, SIGHUP);
  kill(pid, SIGUSR1);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(t.Foreground(), pid) << t.Screen();
  EXPECT_EQ(t.Format("#{alternate_on}"), "1");
  t.Keys("Enter");
  ASSERT_TRUE(t.WaitFor("exit=0")) << t.Screen();
}

TEST_F(Terminal, ResizeRedrawsAndASmallTerminalShowsWhatFits) {
  TmuxSession t(100, 30);
  t.Line(Program + " /t -1");
  ASSERT_TRUE(t.WaitFor(Prompt));
  t.Tmux("resize-window -x 50 -y 8");
  ASSERT_TRUE(t.WaitForGone(Prompt)) << t.Screen();
  EXPECT_EQ(t.Row(1), "\u2554" + [] {
    std::string s;
    for (int i = 0; i < 49; ++i) s += "\u2550";
    return s;
  }()) << t.Screen();
  EXPECT_NE(t.Row(2).find("Drivolux 1.0"), std::string::npos);
  t.Tmux("resize-window -x 100 -y 30");
  ASSERT_TRUE(t.WaitFor(Prompt)) << t.Screen();
  EXPECT_NE(t.Row(2).find("\u2551  C: /"), std::string::npos) << t.Screen();
  t.Keys("Escape");
  ASSERT_TRUE(t.WaitFor("\n$>", std::chrono::seconds(5)));
}

TEST_F(Terminal, SuspendAndResumeDrawsTheScreenAgain) {
  TmuxSession t(80, 25);
  t.Line(Program + " /t -1");
  ASSERT_TRUE(t.WaitFor(Prompt));
  t.Keys("C-z");
  ASSERT_TRUE(t.WaitFor("Stopped")) << t.Screen();
  EXPECT_EQ(t.Format("#{alternate_on} #{cursor_flag}"), "0 1");
  t.Line("fg");
  ASSERT_TRUE(t.WaitFor(Prompt)) << t.Screen();
  EXPECT_NE(t.Screen().find("Drivolux 1.0"), std::string::npos);
  EXPECT_EQ(t.Format("#{alternate_on} #{cursor_flag}"), "1 0");
  t.Keys("Enter");
  ASSERT_TRUE(t.WaitForGone(Prompt));
}

TEST_F(Terminal, NoColorShowsAMonochromeDisplay) {
  TmuxSession t(80, 25, "NO_COLOR=1");
  t.Line(Program + " /t -1");
  ASSERT_TRUE(t.WaitFor(Prompt));
  const std::string screen = t.Screen(true);
  EXPECT_NE(screen.find("Drivolux 1.0"), std::string::npos);
  EXPECT_NE(screen.find("\x1b[1m"), std::string::npos) << "bright as bold";
  for (const char* colour : {"[44m", "[34m", "[97m", "[31m", "[91m", "[92m"}) {
    EXPECT_EQ(screen.find(colour), std::string::npos) << colour;
  }
  t.Keys("Enter");
}

TEST_F(Terminal, HelpStaysOnTheNormalScreenWithTheCursorOnRow13) {
  TmuxSession t(80, 25);
  t.Line("echo before-help");
  t.Line(Program + " /?");
  ASSERT_TRUE(t.WaitFor("Written by"));
  ASSERT_TRUE(t.WaitFor("\n$>", std::chrono::seconds(5)));
  EXPECT_NE(t.Row(1).find("Drivolux Help"), std::string::npos) << t.Screen();
  EXPECT_EQ(t.Row(13), "$>") << t.Screen();
  EXPECT_EQ(t.Screen().find("before-help"), std::string::npos) << "cleared as on DOS";
  EXPECT_EQ(t.Format("#{alternate_on}"), "0");
}

TEST_F(Terminal, OutputToAFileIsPlainTextAndTheWaitsStillTakeKeys) {
  char pattern[] = "/tmp/drivolux-out-XXXXXX";
  const std::string dir = mkdtemp(pattern);
  TmuxSession t(80, 25);
  t.Line(Program + " /t -1 > " + dir + "/report.txt; echo exit=$?");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(t.Screen().find("exit=0"), std::string::npos) << "waits for a key";
  t.Type("k");
  ASSERT_TRUE(t.WaitFor("exit=0"));
  std::ifstream in(dir + "/report.txt");
  std::stringstream text;
  text << in.rdbuf();
  const std::string report = text.str();
  EXPECT_EQ(report.find('\x1b'), std::string::npos) << "no screen control";
  EXPECT_NE(report.find("Drivolux 1.0"), std::string::npos);
  EXPECT_NE(report.find(std::string(Prompt) + "  "), std::string::npos) << "the report page";
  EXPECT_NE(report.find("\nC: /\n"), std::string::npos) << "legend after the page";
  EXPECT_EQ(report.find(" \n"), std::string::npos) << "trailing blanks trimmed";
  std::remove((dir + "/report.txt").c_str());
  rmdir(dir.c_str());
}

// Output that cannot be written ends the program at once with a message;
// the keyboard's modes are the shell's again.
TEST_F(Terminal, AWriteErrorEndsTheRunAndTheTerminalComesBack) {
  TmuxSession t(80, 25);
  t.Line(Program + " /t -1 > /dev/full; echo exit=$?");
  ASSERT_TRUE(t.WaitFor("exit=1")) << t.Screen();
  EXPECT_NE(t.Screen().find("drivolux: write error: No space left on device\nexit=1"),
            std::string::npos)
      << t.Screen();
  t.Line("echo typed-and-echoed");
  ASSERT_TRUE(t.WaitFor("$>echo typed-and-echoed\ntyped-and-echoed")) << t.Screen();
}

TEST_F(Terminal, ATerminalThatCannotPlaceTheCursorGetsPlainText) {
  TmuxSession t(100, 30, "TERM=dumb");
  t.Line(Program + " /t -1; echo exit=$?");
  ASSERT_TRUE(t.WaitFor(Prompt)) << t.Screen();
  EXPECT_NE(t.Screen().find("\nC: /\n"), std::string::npos) << t.Screen();
  EXPECT_NE(t.Screen().find("Drivolux 1.0"), std::string::npos) << t.Screen();
  t.Type("k");
  ASSERT_TRUE(t.WaitFor("exit=0")) << t.Screen();
  // The help screen too, its empty rows kept.
  t.Line("clear; " + Program + " /?");
  ASSERT_TRUE(t.WaitFor("Written by")) << t.Screen();
  EXPECT_NE(t.Screen().find("Drivolux Help .............\n\n<application>"), std::string::npos)
      << t.Screen();
}

TEST_F(Terminal, TheTerminalGoingAwayEndsTheProgram) {
  pid_t pid = 0;
  {
    TmuxSession t(80, 25);
    t.Line(Program + " /t -1");
    ASSERT_TRUE(t.WaitFor(Prompt));
    pid = t.Foreground();
    ASSERT_GT(pid, 0);
  }  // the session is killed: the terminal hangs up
  EXPECT_TRUE(ProcessGone(pid));
}

}  // namespace
