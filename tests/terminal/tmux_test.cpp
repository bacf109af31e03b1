// drivolux in a real terminal: tmux runs a shell, the test types.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "tests/terminal/terminal_entry.h"
#include "tests/terminal/terminal_session.h"

namespace {

using e2e::TmuxSession;
using terminal::CompiledTerminfo;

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

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The row of Screen that holds Text.
std::string RowWith(const std::string& text, const std::string& screen) {
  std::istringstream rows(screen);
  std::string row;
  while (std::getline(rows, row)) {
    if (row.find(text) != std::string::npos) return row;
  }
  return "";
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
  EXPECT_TRUE(EndsWith(RowWith("\u2551  C: \u25A0", report), "\u2551  C: /"))
      << "the legend beside the frame, on the row of the drive's bar:\n"
      << report;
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

// After a Ctrl+C: the command line was given up (an interactive shell goes
// no further with a line whose program was interrupted), the command ended
// by SIGINT, and the terminal is as the shell had it: the normal screen, the
// cursor, and typed keys echoed and edited as lines.
void ExpectInterruptedAndTheShellsTerminal(TmuxSession& t) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (t.Foreground() != 0 && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_EQ(t.Foreground(), 0) << t.Screen();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(t.Screen().find("\nafter-"), std::string::npos) << t.Screen();
  EXPECT_EQ(t.Format("#{alternate_on} #{cursor_flag}"), "0 1");
  t.Line("echo exit=$?");
  ASSERT_TRUE(t.WaitFor("$>echo exit=$?\nexit=130")) << t.Screen();
}

// Ctrl+C ends the program wherever it waits, as it ends any program at a
// shell: the terminal given back, and the shell sees it ended by SIGINT.
TEST_F(Terminal, CtrlCEndsTheProgramAsTheShellSeesIt) {
  const struct {
    const char* where;
    const char* environment;
    const char* before;             // the shell's command before the program
    std::vector<std::string> keys;  // each sent, then its text waited for
    std::vector<std::string> shown;
  } cases[] = {
      {"the report", "", "", {}, {}},
      {"the About window", "", "", {"F10"}, {"Written by"}},
      {"plain text with waits", "TERM=dumb", "", {}, {}},
      // Ctrl+C then reaches the program as a key.
      {"the terminal's interrupt character another", "", "stty intr ^X; ", {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    TmuxSession t(80, 25, c.environment);
    t.Line(c.before + Program + " /t -1; echo after-the-program");
    ASSERT_TRUE(t.WaitFor(Prompt)) << t.Screen();
    for (size_t i = 0; i < c.keys.size(); ++i) {
      t.Keys(c.keys[i]);
      ASSERT_TRUE(t.WaitFor(c.shown[i])) << t.Screen();
    }
    t.Keys("C-c");
    ExpectInterruptedAndTheShellsTerminal(t);
  }
}

// A loop around the program stops at a Ctrl+C, typed at the shell or in a
// script the shell runs.
TEST_F(Terminal, CtrlCStopsALoopAroundTheProgram) {
  const std::string loop =
      "for i in 1 2 3; do " + Program + " /t -1; echo after-round-$i; done";
  for (const std::string& command :
       {loop + "; echo after-the-loop", "bash -c " + e2e::Quote(loop) + "; echo after-bash",
        // Ctrl+C then reaches the program as a key.
        "stty intr ^X; bash -c " + e2e::Quote(loop) + "; echo after-bash"}) {
    SCOPED_TRACE(command);
    TmuxSession t(80, 25);
    t.Line("clear; " + command);
    ASSERT_TRUE(t.WaitFor(Prompt)) << t.Screen();
    t.Keys("C-c");
    ExpectInterruptedAndTheShellsTerminal(t);
  }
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

// A terminal smaller than the window shows what fits; where a column of the
// window is cut, its last row, below the window, says what the window needs.
// The line never covers a row of the window, and the shell's screen is not
// touched by it.
TEST_F(Terminal, ResizeRedrawsAndASmallTerminalShowsWhatFits) {
  TmuxSession t(100, 30);
  t.Line("echo before-drivolux");
  t.Line(Program + " /t -1");
  ASSERT_TRUE(t.WaitFor(Prompt));
  t.Tmux("resize-window -x 50 -y 8");
  ASSERT_TRUE(t.WaitForGone(Prompt)) << t.Screen();
  EXPECT_EQ(
      t.Row(1), "\u2554" +
                    [] {
                      std::string s;
                      for (int i = 0; i < 49; ++i) s += "\u2550";
                      return s;
                    }())
      << t.Screen();
  EXPECT_NE(t.Row(2).find("Drivolux 1.0"), std::string::npos);
  EXPECT_EQ(t.Row(8).find("\u2551"), 0u) << "the window's row, not the size line:\n" << t.Screen();
  t.Tmux("resize-window -x 80 -y 30");
  ASSERT_TRUE(t.WaitFor(Prompt)) << t.Screen();
  EXPECT_EQ(t.Screen().find("The window needs"), std::string::npos) << t.Screen();
  t.Tmux("resize-window -x 79 -y 30");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(t.Screen().find("The window needs"), std::string::npos)
      << "the frame ends on column 79:\n"
      << t.Screen();
  t.Tmux("resize-window -x 78 -y 30");
  ASSERT_TRUE(t.WaitFor("this terminal is 78 \u00D7 30.")) << t.Screen();
  EXPECT_NE(t.Row(30).find("The window needs 80 \u00D7 25"), std::string::npos) << t.Screen();
  t.Tmux("resize-window -x 100 -y 30");
  ASSERT_TRUE(t.WaitForGone("The window needs")) << t.Screen();
  EXPECT_TRUE(EndsWith(RowWith("\u2551  C: \u25A0", t.Screen()), "\u2551  C: /")) << t.Screen();
  t.Keys("Escape");
  ASSERT_TRUE(t.WaitFor("before-drivolux\n$>", std::chrono::seconds(5))) << t.Screen();
  EXPECT_EQ(t.Screen().find("The window needs"), std::string::npos) << t.Screen();
}

// At 80 x 24 (most terminals' default) the whole window is shown, the About
// window too, whose shadow alone falls on row 25: no size line.
TEST_F(Terminal, AnEightyByTwentyFourTerminalShowsTheWholeWindow) {
  TmuxSession t(80, 24);
  t.Line(Program + " /t -1; echo exit=$?");
  ASSERT_TRUE(t.WaitFor(Prompt)) << t.Screen();
  EXPECT_EQ(t.Screen().find("The window needs"), std::string::npos) << t.Screen();
  t.Keys("F10");
  ASSERT_TRUE(t.WaitFor("Written by")) << t.Screen();
  EXPECT_EQ(t.Screen().find("The window needs"), std::string::npos) << t.Screen();
  EXPECT_EQ(t.Row(24).find("                              \u255A"), 0u) << t.Screen();
  t.Type("z");
  ASSERT_TRUE(t.WaitFor("exit=0")) << t.Screen();
}

// However large the terminal says it is, the program keeps no more than what
// it draws: it runs in a small memory limit where the size is 46341 x 46341
// (LINES and COLUMNS on a terminal that says nothing of its size).
TEST_F(Terminal, AHugeTerminalNeedsNoMoreMemory) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizers' own memory needs no limit";
#endif
  TmuxSession t(80, 25);
  for (const char* size : {"2000", "8000", "46341"}) {
    SCOPED_TRACE(size);
    t.Line(std::string("clear; (stty rows 0 cols 0; ulimit -v 200000; LINES=") + size +
           " COLUMNS=" + size + " " + Program + " /t .2 2>&1); echo exit=$?");
    ASSERT_TRUE(t.WaitFor("exit=0", std::chrono::seconds(10))) << t.Screen();
    EXPECT_EQ(t.Screen().find("out of memory"), std::string::npos) << t.Screen();
  }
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

// Started in the background, the program stops before it draws or changes
// the terminal's modes, as any full-screen program does; in the foreground
// it takes the terminal, and again after every stop and fg, also when it was
// continued in the background first (bg): keys then come one by one.
TEST_F(Terminal, StartedInTheBackgroundItWaitsForTheForeground) {
  TmuxSession t(80, 25);
  // The terminal's modes, read from outside: keys one by one and unechoed.
  auto keysOneByOne = [&t]() {
    const std::string modes = e2e::Run("stty -a -F " + t.Format("#{pane_tty}"));
    return modes.find("-icanon") != std::string::npos && modes.find("-echo ") != std::string::npos;
  };
  // Until the job has stopped, or for five seconds.
  const std::string untilStopped =
      "for i in $(seq 50); do jobs -l | grep -q Stopped && break; sleep .1; done; ";
  t.Line(Program + " /t -1 &");
  t.Line(untilStopped + "stty -a | grep -o -- '-\\?icanon'; jobs -l; echo listed");
  ASSERT_TRUE(t.WaitFor("\nlisted\n")) << t.Screen();
  EXPECT_NE(t.Screen().find("Stopped"), std::string::npos) << t.Screen();
  EXPECT_NE(t.Screen().find("\nicanon\n"), std::string::npos) << t.Screen();
  EXPECT_EQ(t.Screen().find("Drivolux 1.0"), std::string::npos) << "nothing drawn";
  EXPECT_EQ(t.Format("#{alternate_on} #{cursor_flag}"), "0 1");
  t.Line("clear; fg");
  ASSERT_TRUE(t.WaitFor(Prompt)) << t.Screen();
  EXPECT_EQ(t.Format("#{alternate_on} #{cursor_flag}"), "1 0");
  EXPECT_TRUE(keysOneByOne());
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    t.Keys("C-z");
    ASSERT_TRUE(t.WaitFor("Stopped")) << t.Screen();
    EXPECT_EQ(t.Format("#{alternate_on} #{cursor_flag}"), "0 1");
    if (round == 1) {
      // Continued in the background, it stops again before it touches the
      // terminal.
      t.Line("clear; bg");
      t.Line("clear; " + untilStopped + "jobs -l; stty -a | grep -o -- '-\\?icanon'; echo listed");
      ASSERT_TRUE(t.WaitFor("\nlisted\n")) << t.Screen();
      EXPECT_NE(t.Screen().find("Stopped"), std::string::npos) << t.Screen();
      EXPECT_NE(t.Screen().find("\nicanon\n"), std::string::npos) << t.Screen();
      EXPECT_EQ(t.Format("#{alternate_on} #{cursor_flag}"), "0 1");
    }
    t.Line("clear; fg; echo after=$?");
    ASSERT_TRUE(t.WaitFor(Prompt)) << t.Screen();
    EXPECT_NE(t.Screen().find("Drivolux 1.0"), std::string::npos) << "the whole window";
    EXPECT_EQ(t.Format("#{alternate_on} #{cursor_flag}"), "1 0");
    EXPECT_TRUE(keysOneByOne());
  }
  t.Type("k");  // one key, no Enter
  ASSERT_TRUE(t.WaitFor("after=0")) << t.Screen();
  t.Line("echo typed-and-echoed");
  ASSERT_TRUE(t.WaitFor("$>echo typed-and-echoed\ntyped-and-echoed")) << t.Screen();
}

// The process's state letter in /proc (R, S, T, ...); 0 once it has gone.
char StateOf(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(status, line);
  const size_t name = line.rfind(')');
  return name != std::string::npos && name + 2 < line.size() ? line[name + 2] : '\0';
}

// Stops and continues sent in a storm, as fast as they can be sent: however
// they cross in the program's handlers, it ends either stopped with the
// terminal given back, or running with its screen drawn.
TEST_F(Terminal, AStormOfStopsAndContinuesLeavesTheTerminalRight) {
  TmuxSession t(80, 25);
  t.Line(Program + " /t -1");
  ASSERT_TRUE(t.WaitFor(Prompt));
  const pid_t pid = t.Foreground();
  ASSERT_GT(pid, 0);
  for (int storm = 0; storm < 10; ++storm) {
    SCOPED_TRACE("storm " + std::to_string(storm));
    // Each continue a little after its stop, while the stop handler works:
    // a little later each storm (a sleep is too coarse for this).
    const auto gap = std::chrono::microseconds(5 + 8 * storm);
    for (int i = 0; i < 30; ++i) {
      kill(pid, SIGTSTP);
      const auto until = std::chrono::steady_clock::now() + gap;
      while (std::chrono::steady_clock::now() < until) {
      }
      kill(pid, SIGCONT);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // A stop that came while it ran in the background (the shell had taken
    // the terminal) stops it again once fg has given it back: fg again.
    for (int fg = 0; fg < 5 && StateOf(pid) == 'T'; ++fg) {
      EXPECT_EQ(t.Format("#{alternate_on} #{cursor_flag}"), "0 1") << "stopped";
      t.Line("fg");
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    EXPECT_NE(StateOf(pid), 'T');
    EXPECT_EQ(t.Format("#{alternate_on} #{cursor_flag}"), "1 0") << "running";
    ASSERT_TRUE(t.WaitFor(Prompt)) << t.Screen();
    EXPECT_NE(t.Screen().find("Drivolux 1.0"), std::string::npos) << t.Screen();
  }
  t.Keys("Enter");
  EXPECT_TRUE(ProcessGone(pid));
  EXPECT_EQ(t.Format("#{alternate_on} #{cursor_flag}"), "0 1");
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

// A glyph of a screen captured with its escapes, and its colours as the
// terminal's numbers (-1: the terminal's own).
struct ShownGlyph {
  std::string glyph;
  int fore = -1, back = -1;
  bool bold = false;
};

// Reads the SGR sequences (ESC [ ... m) of a captured screen; every other
// byte belongs to a glyph.
std::vector<ShownGlyph> GlyphsOf(const std::string& screen) {
  std::vector<ShownGlyph> glyphs;
  ShownGlyph now;
  for (size_t i = 0; i < screen.size();) {
    if (screen[i] == '\x1b' && i + 1 < screen.size() && screen[i + 1] == '[') {
      const size_t end = screen.find('m', i);
      std::istringstream codes(screen.substr(i + 2, end - i - 2));
      std::string code;
      while (std::getline(codes, code, ';')) {
        const int n = code.empty() ? 0 : std::stoi(code);
        if (n == 0) now = ShownGlyph{};
        if (n == 1) now.bold = true;
        if (n == 22) now.bold = false;
        if ((n >= 30 && n <= 37) || (n >= 90 && n <= 97)) now.fore = n >= 90 ? n - 82 : n - 30;
        if (n == 39) now.fore = -1;
        if ((n >= 40 && n <= 47) || (n >= 100 && n <= 107)) now.back = n >= 100 ? n - 92 : n - 40;
        if (n == 49) now.back = -1;
      }
      i = end + 1;
      continue;
    }
    size_t length = 1;
    const auto lead = static_cast<unsigned char>(screen[i]);
    if (lead >= 0xF0)
      length = 4;
    else if (lead >= 0xE0)
      length = 3;
    else if (lead >= 0xC0)
      length = 2;
    ShownGlyph g = now;
    g.glyph = screen.substr(i, length);
    glyphs.push_back(g);
    i += length;
  }
  return glyphs;
}

// The rows of a screen captured with its escapes, as glyphs.
std::vector<std::vector<ShownGlyph>> GlyphRowsOf(const std::string& screen) {
  std::vector<std::vector<ShownGlyph>> rows(1);
  for (const ShownGlyph& g : GlyphsOf(screen)) {
    if (g.glyph == "\n") {
      rows.emplace_back();
    } else {
      rows.back().push_back(g);
    }
  }
  return rows;
}

// Cells the window does not draw on keep the terminal's own colours at every
// colour depth: on a light terminal, no black block around the window.
TEST_F(Terminal, CellsOutsideTheWindowKeepTheTerminalsColours) {
  const CompiledTerminfo sixteen("tmux-16",
                                 "tmux-16|tmux at 16 colours,\n"
                                 "\tcolors#16, pairs#256, use=tmux-256color,\n");
  ASSERT_TRUE(sixteen.Ok()) << "tic (ncurses-bin) could not compile the entry";
  const struct {
    const char* what;
    std::string environment;
  } cases[] = {
      {"256 colours", "TERM=tmux-256color"},
      {"16 colours", sixteen.Environment()},
      {"8 colours", "TERM=screen"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TmuxSession t(90, 30, c.environment);
    t.Line(Program + " /t -1; echo exit=$?");
    ASSERT_TRUE(t.WaitFor(Prompt)) << t.Screen();
    const auto rows = GlyphRowsOf(t.Screen(true));
    ASSERT_GE(rows.size(), 29u);
    int bottom = 0;  // the frame's last row
    for (size_t r = 0; r < rows.size(); ++r) {
      if (!rows[r].empty() && rows[r][0].glyph == "\u255A") bottom = static_cast<int>(r);
    }
    ASSERT_GT(bottom, 0) << t.Screen();
    for (size_t r = 0; r < rows.size(); ++r) {
      for (size_t col = 0; col < rows[r].size(); ++col) {
        const bool outside = static_cast<int>(r) > bottom || col >= 79;
        if (!outside || rows[r][col].glyph != " ") continue;
        EXPECT_EQ(rows[r][col].back, -1) << "row " << r + 1 << ", column " << col + 1;
      }
    }
    EXPECT_EQ(rows[bottom][0].back, 4) << "the window's own blue";
    t.Keys("Enter");
    ASSERT_TRUE(t.WaitFor("exit=0")) << t.Screen();
  }
}

// In a locale whose characters are not UTF-8 (LANG=C), the window's lines
// are the terminal's own line drawing (single lines), everything else ASCII,
// the bars' cells too; a terminal without line drawing gets ASCII lines.
// (tmux captures line drawing as the set's letters.)
TEST_F(Terminal, ALocaleThatIsNotUtf8GetsLineDrawingAndAscii) {
  const CompiledTerminfo noLines("nolines",
                                 "nolines|tmux without line drawing,\n"
                                 "\tacsc@, smacs@, rmacs@, use=tmux-256color,\n");
  ASSERT_TRUE(noLines.Ok()) << "tic (ncurses-bin) could not compile the entry";
  const struct {
    const char* what;
    std::string environment;
    std::string corner, line, side;
  } cases[] = {
      {"shift out", "TERM=tmux-256color", "l", "q", "x"},
      {"G0 designation", "TERM=xterm-256color", "l", "q", "x"},
      {"no line drawing", noLines.Environment(), "+", "-", "|"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TmuxSession t(100, 30, "LANG=C " + c.environment);
    t.Line(Program + " /t -1; echo exit=$?");
    ASSERT_TRUE(t.WaitFor(Prompt)) << t.Screen();
    const std::string screen = t.Screen();
    EXPECT_EQ(t.Row(1).rfind(c.corner + c.line + c.line, 0), 0u) << screen;
    const std::string drive = RowWith(c.side + "  C: ", screen);
    EXPECT_NE(drive.find("C: #"), std::string::npos) << screen;
    EXPECT_TRUE(EndsWith(drive, c.side + "  C: /")) << screen;
    // The capture has line drawing as its letters, shifted out.
    const bool lineDrawing = c.corner == "l";
    EXPECT_EQ(t.Screen(true).find("\x0elqqq") != std::string::npos, lineDrawing) << screen;
    EXPECT_EQ(t.Screen(true).find("\x0e  C: ") != std::string::npos, false) << "ASCII unshifted";
    EXPECT_EQ(screen.find("\u2550"), std::string::npos) << "no double lines";
    EXPECT_EQ(screen.find("\u25A0"), std::string::npos) << "no UTF-8 bars";
    t.Keys("Enter");
    ASSERT_TRUE(t.WaitFor("exit=0")) << t.Screen();
  }
  // Plain text in ASCII.
  TmuxSession t(80, 25, "LANG=C");
  t.Line(Program + " /t -1 | tr -d '\\000-\\177' | wc -c; " + Program + " /t -1 | head -1");
  ASSERT_TRUE(t.WaitFor("\n0\n+----")) << "no byte above 7Fh; the frame in ASCII:\n" << t.Screen();
}

// On a terminal with eight colours the bright ones are their base colours,
// bold; no text of the window, the About window's logo in its random colours
// included, is drawn in the colour of its background.
TEST_F(Terminal, EightColoursDrawNoTextInTheColourOfItsBackground) {
  bool sawBold = false, sawLogo = false;
  // The logo's colours are drawn anew each time the window opens.
  for (int run = 0; run < 12; ++run) {
    TmuxSession t(80, 25, "TERM=screen");
    t.Line(Program + " /t -1; echo exit=$?");
    ASSERT_TRUE(t.WaitFor(Prompt)) << t.Screen();
    t.Keys("F10");
    ASSERT_TRUE(t.WaitFor("Written by")) << t.Screen();
    const std::string screen = t.Screen(true);
    for (int code = 90; code <= 97; ++code) {
      EXPECT_EQ(screen.find("\x1b[" + std::to_string(code) + "m"), std::string::npos) << code;
    }
    for (const ShownGlyph& g : GlyphsOf(screen)) {
      if (g.glyph == " " || g.glyph == "\n" || g.glyph == "\u00A0") continue;
      sawBold = sawBold || g.bold;
      sawLogo = sawLogo || g.glyph == "\u2566";
      EXPECT_FALSE(g.fore >= 0 && g.fore == g.back)
          << "'" << g.glyph << "' in colour " << g.fore << " on itself:\n"
          << t.Screen();
    }
    t.Type("z");
    ASSERT_TRUE(t.WaitFor("exit=0")) << t.Screen();
  }
  EXPECT_TRUE(sawBold) << "bright as bold";
  EXPECT_TRUE(sawLogo) << "the logo was looked at";
}

// The help screen is a command's output: written at the cursor, below what
// the shell showed, with the credit block in colour on a terminal; the
// prompt follows it.
TEST_F(Terminal, HelpIsWrittenAtTheCursorAndNothingIsCleared) {
  TmuxSession t(80, 45);
  t.Line("echo before-help");
  t.Line(Program + " /?; echo exit=$?");
  ASSERT_TRUE(t.WaitFor("exit=0")) << t.Screen();
  const std::string screen = t.Screen();
  const size_t before = screen.find("before-help\n$>" + Program + " /?");
  const size_t help = screen.find("\n             ............. Drivolux Help .............\n");
  const size_t credits = screen.find("Written by");
  const size_t end = screen.find("\nexit=0");
  ASSERT_NE(before, std::string::npos) << screen;
  EXPECT_LT(before, help) << screen;
  EXPECT_LT(help, credits) << screen;
  EXPECT_LT(credits, end) << screen;
  EXPECT_EQ(t.Format("#{alternate_on}"), "0");
  EXPECT_NE(t.Screen(true).find("\x1b[93m"), std::string::npos) << "the credit block in yellow";
  // Into a pipe: no colours. The help above is still on the screen until
  // the clear, so the wait is for what only the second run prints.
  t.Line("clear; " + Program + " /H | cat; echo piped=$?");
  ASSERT_TRUE(t.WaitFor("piped=0\n$>")) << t.Screen();
  ASSERT_NE(t.Screen().find("Written by"), std::string::npos) << t.Screen();
  EXPECT_EQ(t.Screen(true).find("\x1b[93m"), std::string::npos) << t.Screen(true);
}

// The shell's help on the smallest usual terminal: the command, the whole
// help from its usage line on, and the prompt after it, on one screen.
TEST_F(Terminal, TheShellsHelpFitsAn80By24Terminal) {
  TmuxSession t(80, 24);
  t.Line(Program + " --help; echo exit=$?");
  ASSERT_TRUE(t.WaitFor("exit=0\n$>")) << t.Screen();
  const std::string screen = t.Screen();
  EXPECT_EQ(screen.rfind("$>" + Program + " --help; echo exit=$?\nUsage: drivolux ", 0), 0u)
      << screen;
  EXPECT_NE(screen.find("\nFull documentation: man drivolux\nexit=0\n$>"), std::string::npos)
      << screen;
}

// The report for scripts on a terminal: the document at the cursor, as any
// command's output; nothing drawn, no wait, the keyboard left alone.
TEST_F(Terminal, TheJsonReportIsACommandsOutputOnATerminalToo) {
  TmuxSession t(80, 60);
  t.Line("clear; " + Program + " --json -t -1; echo exit=$?");
  ASSERT_TRUE(t.WaitFor("exit=0", std::chrono::seconds(5))) << "no key pressed:\n" << t.Screen();
  const std::string screen = t.Screen();
  EXPECT_NE(screen.find("{\n  \"filesystems\": ["), std::string::npos) << screen;
  EXPECT_NE(screen.find("\n}\nexit=0"), std::string::npos) << screen;
  EXPECT_EQ(t.Format("#{alternate_on}"), "0");
  t.Line("echo typed-and-echoed");
  ASSERT_TRUE(t.WaitFor("$>echo typed-and-echoed\ntyped-and-echoed")) << t.Screen();
}

// Output to a file has nobody to wait for: run from a terminal, the report
// is written at once and the keyboard is left as the shell has it.
TEST_F(Terminal, OutputToAFileIsWrittenAtOnceAndTheKeyboardIsLeftAlone) {
  char pattern[] = "/tmp/drivolux-out-XXXXXX";
  const std::string dir = mkdtemp(pattern);
  TmuxSession t(80, 25);
  t.Line("stty -a | grep -o -- '-\\?icanon'; " + Program + " /t -1 > " + dir +
         "/report.txt; echo exit=$?; stty -a | grep -o -- '-\\?icanon'");
  ASSERT_TRUE(t.WaitFor("exit=0", std::chrono::seconds(5))) << "no key pressed:\n" << t.Screen();
  EXPECT_NE(t.Screen().find("\nicanon\nexit=0\nicanon\n"), std::string::npos) << t.Screen();
  std::ifstream in(dir + "/report.txt");
  std::stringstream text;
  text << in.rdbuf();
  const std::string report = text.str();
  EXPECT_EQ(report.find('\x1b'), std::string::npos) << "no screen control";
  EXPECT_NE(report.find("Drivolux 1.0"), std::string::npos);
  EXPECT_NE(report.find("---------   ---------"), std::string::npos) << "the report page";
  EXPECT_EQ(report.find("ress any key"), std::string::npos) << "no prompt: nothing waits";
  EXPECT_NE(report.find("\nC: /\n"), std::string::npos) << "legend after the page";
  EXPECT_EQ(report.find(" \n"), std::string::npos) << "trailing blanks trimmed";
  std::remove((dir + "/report.txt").c_str());
  rmdir(dir.c_str());
}

// On a terminal with no keyboard to read (standard input at its end), no
// key can come: a wait for a key only ends at once, a timed wait runs its
// time.
TEST_F(Terminal, WithoutAKeyboardAWaitForAKeyEndsAtOnceATimedWaitRunsItsTime) {
  TmuxSession t(80, 25);
  // Tenths of a second each run took, printed as "key-only:N" and "timed:N";
  // the first number after "NAME:".
  auto tenths = [&t](const std::string& name) {
    const std::string screen = t.Screen();
    for (size_t at = screen.find(name + ":"); at != std::string::npos;
         at = screen.find(name + ":", at + 1)) {
      const char next = screen[at + name.size() + 1];
      if (next >= '0' && next <= '9') return std::stoi(screen.substr(at + name.size() + 1));
    }
    return -1;
  };
  // Each run's exit status too, as "status:N:M".
  t.Line("s=$(date +%s%N); " + Program + " /t -1 </dev/null; k=$?; " +
         "echo key-only:$(( ($(date +%s%N) - s) / 100000000 )); s=$(date +%s%N); " + Program +
         " /t 2 </dev/null; r=$?; echo timed:$(( ($(date +%s%N) - s) / 100000000 )); " +
         "echo status:$k:$r");
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (tenths("status") < 0 && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_GE(tenths("timed"), 0) << t.Screen();
  EXPECT_NE(t.Screen().find("status:0:0"), std::string::npos) << "both runs end well\n"
                                                              << t.Screen();
  // The wait for a key ends well before the two-second one runs out.
  EXPECT_LT(tenths("key-only") + 10, tenths("timed")) << t.Screen();
  EXPECT_LT(tenths("key-only"), 30) << t.Screen();
  EXPECT_GE(tenths("timed"), 10) << t.Screen();
  EXPECT_LT(tenths("timed"), 60) << t.Screen();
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
  TmuxSession t(100, 45, "TERM=dumb");
  t.Line(Program + " /t -1; echo exit=$?");
  ASSERT_TRUE(t.WaitFor(Prompt)) << t.Screen();
  EXPECT_NE(t.Screen().find("\nC: /\n"), std::string::npos) << t.Screen();
  EXPECT_NE(t.Screen().find("Drivolux 1.0"), std::string::npos) << t.Screen();
  t.Type("k");
  ASSERT_TRUE(t.WaitFor("exit=0")) << t.Screen();
  // The help screen too, its empty rows kept.
  t.Line("clear; " + Program + " /?");
  ASSERT_TRUE(t.WaitFor("Written by")) << t.Screen();
  EXPECT_NE(t.Screen().find("Drivolux Help .............\n\n"), std::string::npos) << t.Screen();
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

// F10 is the last key of the input: the About window opens, and its wait
// for a key ends at the end of input, as every wait for a key only does.
TEST_F(Terminal, TheAboutWindowClosesAtTheEndOfInput) {
  TmuxSession t(80, 25);
  t.Line("printf '\\033[21~' | " + Program + " /t 1; echo exit=$?");
  ASSERT_TRUE(t.WaitFor("exit=0", std::chrono::seconds(5))) << t.Screen();
  EXPECT_EQ(t.Format("#{alternate_on} #{cursor_flag}"), "0 1");
}

// The file's text, empty when it is not there.
std::string FileText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A mount table that cannot be read ends the run with a message once the
// terminal is given back.
TEST_F(Terminal, AMountTableThatCannotBeReadIsAnErrorAndTheTerminalComesBack) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root: /proc unmounted in a mount namespace";
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizers cannot do without /proc";
#endif
  TmuxSession t(80, 25);
  t.Line("unshare -m --propagation private sh -c 'umount -l /proc; exec " + Program +
         " /t -1'; echo exit=$?");
  ASSERT_TRUE(t.WaitFor("exit=1")) << t.Screen();
  EXPECT_NE(t.Screen().find("drivolux: cannot read the mount table: No such file or directory\n"
                            "exit=1"),
            std::string::npos)
      << t.Screen();
  EXPECT_EQ(t.Format("#{alternate_on} #{cursor_flag}"), "0 1");
  t.Line("echo typed-and-echoed");
  ASSERT_TRUE(t.WaitFor("$>echo typed-and-echoed\ntyped-and-echoed")) << t.Screen();
}

// Memory limits from too little to start the program to enough for a run,
// in a terminal: each run that starts either runs or says it is out of
// memory, and the terminal is the shell's again after each.
TEST_F(Terminal, OutOfMemoryIsSaidAndTheTerminalComesBack) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizers' own memory needs no limit";
#endif
  char pattern[] = "/tmp/drivolux-memory-XXXXXX";
  const std::string dir = mkdtemp(pattern);
  TmuxSession t(80, 25);
  // Up from too little to start, until a run gives its report. The line as
  // typed must not hold the text waited for, or the wait ends at once and
  // the next line is typed into a run.
  t.Line("n=1500; while [ $n -le 65536 ]; do (ulimit -v $n; exec " + Program + " /t .4 2>" + dir +
         "/err.$n); c=$?; echo $n $c >>" + dir +
         "/codes; [ $c = 0 ] && break; n=$((n + 50)); done; clear; echo sweep-$n-done");
  ASSERT_TRUE(t.WaitFor("-done\n$>", std::chrono::seconds(60))) << t.Screen();
  EXPECT_EQ(t.Format("#{alternate_on} #{cursor_flag}"), "0 1");
  t.Line("echo typed-and-echoed");
  ASSERT_TRUE(t.WaitFor("$>echo typed-and-echoed\ntyped-and-echoed")) << t.Screen();
  std::istringstream codes(FileText(dir + "/codes"));
  int kib = 0, code = 0, outOfMemory = 0, reports = 0;
  while (codes >> kib >> code) {
    SCOPED_TRACE("ulimit -v " + std::to_string(kib));
    const std::string err = FileText(dir + "/err." + std::to_string(kib));
    std::remove((dir + "/err." + std::to_string(kib)).c_str());
    // Below what it needs to start, the kernel, the loader or the C library
    // ends it before it runs.
    const bool notStarted =
        (code == 128 + SIGSEGV && err.empty()) ||
        (code == 127 && (err.find("Fatal glibc error") != std::string::npos ||
                         err.find("error while loading shared libraries") != std::string::npos));
    if (outOfMemory == 0 && notStarted) continue;
    if (code == 1) {
      EXPECT_EQ(err, "drivolux: out of memory\n");
      ++outOfMemory;
    } else {
      EXPECT_EQ(code, 0) << err;
      EXPECT_EQ(err, "");
      ++reports;
    }
  }
  std::remove((dir + "/codes").c_str());
  rmdir(dir.c_str());
  EXPECT_GT(outOfMemory, 0);
  EXPECT_GT(reports, 0);
}

// A terminal that hangs up while the program ignores SIGHUP: its output can
// no longer be written, which is a write error as on a file.
TEST_F(Terminal, AHangUpWithHupIgnoredIsAWriteError) {
  char pattern[] = "/tmp/drivolux-hangup-XXXXXX";
  const std::string dir = mkdtemp(pattern);
  {
    TmuxSession t(80, 25);
    t.Line("trap '' HUP; " + Program + " /t 30 2>" + dir + "/err; echo $? >" + dir + "/code");
    ASSERT_TRUE(t.WaitFor(Prompt));
  }  // the session is killed: the terminal hangs up
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (FileText(dir + "/code").empty() && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(FileText(dir + "/code"), "1\n");
  EXPECT_EQ(FileText(dir + "/err"), "drivolux: write error: Input/output error\n");
  std::remove((dir + "/code").c_str());
  std::remove((dir + "/err").c_str());
  rmdir(dir.c_str());
}

// An entry whose strings that the program fills in with numbers ask for a
// text instead: the program goes on without them, in plain text without a
// way to place the cursor, in full screen without colours otherwise.
TEST_F(Terminal, AnEntryWhoseStringsAskForTextIsRunWithoutThem) {
  const std::string common =
      "\tam, xenl, cols#80, lines#24, colors#256, pairs#65536,\n"
      "\tclear=\\E[H\\E[J, sgr0=\\E[m, op=\\E[39;49m, smcup=\\E[?1049h, rmcup=\\E[?1049l,\n"
      "\tcivis=\\E[?25l, cnorm=\\E[?25h, bold=\\E[1m, rev=\\E[7m,\n";
  const struct {
    const char* what;
    std::string strings;
    bool fullScreen;
  } cases[] = {
      {"cup takes texts", "\tcup=\\E[%i%p1%s;%p2%sH, setaf=\\E[3%p1%dm, setab=\\E[4%p1%dm,\n",
       false},
      {"cup takes its length", "\tcup=\\E[%p1%l%d;%p2%dH, setaf=\\E[3%p1%dm,\n", false},
      {"the colours take texts",
       "\tcup=\\E[%i%p1%d;%p2%dH, setaf=\\E[3%p1%l%dm, setab=\\E[4%p9%sm,\n", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const CompiledTerminfo entry("hostile",
                                 "hostile|strings that take texts,\n" + common + c.strings);
    ASSERT_TRUE(entry.Ok()) << "tic (ncurses-bin) could not compile the entry";
    TmuxSession t(100, 45, entry.Environment());
    t.Line(Program + " /t -1; echo exit=$?");
    ASSERT_TRUE(t.WaitFor(Prompt)) << t.Screen();
    EXPECT_NE(t.Screen().find("Drivolux 1.0"), std::string::npos) << t.Screen();
    EXPECT_EQ(t.Format("#{alternate_on}"), c.fullScreen ? "1" : "0");
    if (c.fullScreen) {
      const std::string screen = t.Screen(true);
      EXPECT_EQ(screen.find("\x1b[44m"), std::string::npos) << "no colours";
      EXPECT_NE(screen.find("\x1b[1m"), std::string::npos) << "bright as bold";
    }
    t.Keys("Enter");
    ASSERT_TRUE(t.WaitFor("exit=0")) << t.Screen();
  }
}

}  // namespace
