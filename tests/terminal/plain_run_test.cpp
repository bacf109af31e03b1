// drivolux run from a script, not a terminal: its command line, no wait,
// output to files that fail, what it says on standard error.
#include <gtest/gtest.h>
#include <linux/close_range.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "tests/terminal/terminal_session.h"

namespace {

const std::string Program = DRIVOLUX_BINARY;

struct Outcome {
  int exitCode = -1;
  double seconds = 0;
  std::string out, err;
};

std::string FileText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs the shell command line Redirections applied to the program, stderr
// captured, and stdout too unless Redirections sends it elsewhere; with
// Before, that shell command runs first, in the shell that then becomes the
// program (ulimit), and Wrapper runs that shell.
Outcome RunProgram(const std::string& arguments, const std::string& redirections,
                   const std::string& before = "", const std::string& wrapper = "") {
  char errPattern[] = "/tmp/drivolux-err-XXXXXX";
  close(mkstemp(errPattern));
  char outPattern[] = "/tmp/drivolux-out-XXXXXX";
  close(mkstemp(outPattern));
  const auto start = std::chrono::steady_clock::now();
  const std::string run = Program + " " + arguments;
  const int status = std::system(
      ("timeout -s KILL 10 " +
       (before.empty() ? run : wrapper + " sh -c " + e2e::Quote(before + "; exec " + run)) + " >" +
       outPattern + " " + redirections + " 2>" + errPattern)
          .c_str());
  Outcome o;
  o.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  o.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  o.out = FileText(outPattern);
  o.err = FileText(errPattern);
  std::remove(outPattern);
  std::remove(errPattern);
  return o;
}

// What a command line writes on standard output.
enum class Writes {
  Nothing,
  Version,     // "drivolux 1.0"
  Usage,       // the shell's help
  HelpScreen,  // the program's help screen as plain text
  Report,      // the report of the filesystem of / alone
  FullReport,
  Json,  // the JSON document of the filesystem of / alone
  Shm,  // the report of /dev/shm's memory filesystem alone
};

void ExpectOutput(const std::string& out, Writes writes) {
  switch (writes) {
    case Writes::Nothing:
      EXPECT_EQ(out, "");
      break;
    case Writes::Version:
      EXPECT_EQ(out, "drivolux " DRIVOLUX_VERSION "\n");
      break;
    case Writes::Usage:
      EXPECT_EQ(out.rfind("Usage: drivolux [OPTION]... [PATH]...\n", 0), 0u) << out;
      EXPECT_NE(out.find("\n  -t N, -tN, /T N, /TN, /T:N\n"), std::string::npos) << out;
      EXPECT_NE(out.find("\nFull documentation: man drivolux\n"), std::string::npos) << out;
      EXPECT_EQ(out.find("Drivolux Help"), std::string::npos) << out;
      EXPECT_EQ(out.find('\x1b'), std::string::npos) << "no screen control";
      break;
    case Writes::HelpScreen:
      EXPECT_EQ(out.rfind("             ............. Drivolux Help .............\n\n", 0), 0u)
          << out;
      EXPECT_NE(out.find("\n /H /? - Displays this Help Screen\n"), std::string::npos) << out;
      EXPECT_EQ(out.find("Usage:"), std::string::npos) << "the program's own help alone:\n" << out;
      EXPECT_NE(out.find("\n\n                                                      Version "),
                std::string::npos)
          << "the credit block, flush right" << out;
      EXPECT_EQ(out.size() - out.rfind('\n', out.size() - 2), 78u)
          << "the last line of the credit block ends in column 76";
      EXPECT_EQ(out.find('\x1b'), std::string::npos) << "no screen control";
      break;
    case Writes::Json: {
      const nlohmann::json doc = nlohmann::json::parse(out, nullptr, false);
      ASSERT_FALSE(doc.is_discarded()) << out;
      ASSERT_EQ(doc["filesystems"].size(), 1u) << out;
      const nlohmann::json& c = doc["filesystems"][0];
      EXPECT_EQ(c["letter"], "C");
      EXPECT_EQ(c["mount_point"], "/");
      EXPECT_GT(c["size_bytes"].get<int64_t>(), 0);
      EXPECT_LE(c["free_bytes"], c["size_bytes"]);
      EXPECT_GE(c["bar_cells"], 0);
      EXPECT_LE(c["bar_cells"], 50);
      EXPECT_EQ(doc["totals"]["size_bytes"], c["size_bytes"]);
      break;
    }
    case Writes::Shm:
      EXPECT_NE(out.find(": /dev/shm\n"), std::string::npos) << out;
      EXPECT_EQ(out.find("\nC: /"), std::string::npos) << out;
      break;
    case Writes::Report:
    case Writes::FullReport:
      // Nothing waits for a key: the prompt's row is left blank.
      EXPECT_EQ(out.find("ress any key"), std::string::npos) << out;
      EXPECT_NE(out.find("\n\u2551" + std::string(77, ' ') + "\u2551\n\u255A"), std::string::npos)
          << "a blank row above the frame's end:\n"
          << out;
      EXPECT_NE(out.find("\nC: /\n"), std::string::npos) << out;
      if (writes == Writes::Report) {
        EXPECT_EQ(out.find("\u2551  D:"), std::string::npos) << "/ alone:\n" << out;
      }
      EXPECT_EQ(out.find('\x1b'), std::string::npos) << "no screen control";
      break;
  }
}

// Command lines as a shell user types them: each writes what it should on
// standard output and standard error, and ends with its exit code.
TEST(ShellCommandLine, EachCommandLineWritesAndEndsAsItShould) {
  const std::string hint = "; try 'drivolux --help'\n";
  const struct {
    const char* arguments;
    Writes out;
    std::string err;
    int exitCode;
  } cases[] = {
      {"--version", Writes::Version, "", 0},
      {"-V", Writes::Version, "", 0},
      {"--help", Writes::Usage, "", 0},
      {"-h", Writes::Usage, "", 0},
      {"/H", Writes::HelpScreen, "", 0},
      {"'/?'", Writes::HelpScreen, "", 0},
      {"/h", Writes::HelpScreen, "", 0},
      {"-f /T 5 --help", Writes::Usage, "", 0},
      {"/F /T 5 /?", Writes::HelpScreen, "", 0},
      {"--bogus", Writes::Nothing, "drivolux: unknown option '--bogus'" + hint, 2},
      {"-x", Writes::Nothing, "drivolux: unknown option '-x'" + hint, 2},
      {"/X", Writes::Nothing,
       "drivolux: '/X' is neither an option nor an existing file or directory" + hint, 2},
      {"/T abc", Writes::Nothing, "drivolux: '/T' needs a number of seconds, not 'abc'" + hint, 2},
      {"/T", Writes::Nothing, "drivolux: '/T' needs a number of seconds" + hint, 2},
      // terminal controls typed are written back escaped, never raw
      {"\"$(printf -- '--bogus\\033[2J')\"", Writes::Nothing,
       "drivolux: unknown option '--bogus\\x1B[2J'" + hint, 2},
      {"-t \"$(printf '5\\033]0;T\\007')\"", Writes::Nothing,
       "drivolux: '-t' needs a number of seconds, not '5\\x1B]0;T\\x07'" + hint, 2},
      {"-t", Writes::Nothing, "drivolux: '-t' needs a number of seconds" + hint, 2},
      {"-f -t", Writes::Nothing, "drivolux: '-t' needs a number of seconds" + hint, 2},
      {"/X /", Writes::Nothing,
       "drivolux: '/X' is neither an option nor an existing file or directory" + hint, 2},
      // a path that cannot be shown is named, beside those that can
      {"-- /T", Writes::Nothing, "drivolux: '/T': No such file or directory\n", 1},
      {"/nonexistent/dir", Writes::Nothing,
       "drivolux: '/nonexistent/dir': No such file or directory\n", 1},
      {"/ /nonexistent", Writes::Report, "drivolux: '/nonexistent': No such file or directory\n",
       1},
      {"/proc", Writes::Nothing,
       "drivolux: '/proc' is on a proc filesystem, which holds no space\n", 1},
      {"/sys/kernel /", Writes::Report,
       "drivolux: '/sys/kernel' is on a sysfs filesystem, which holds no space\n", 1},
      {"/dev/shm", Writes::Shm, "", 0},
      {"", Writes::FullReport, "", 0},
      {"/T 1000", Writes::FullReport, "", 0},
      {"-f /T 5", Writes::FullReport, "", 0},
      {"/F -t5", Writes::FullReport, "", 0},
      {"/", Writes::Report, "", 0},
      {"/tmp/..", Writes::Report, "", 0},  // a path that starts with /t
      {"-t 5 -- /", Writes::Report, "", 0},
      {"/etc/passwd /", Writes::Report, "", 0},
      {"--json /", Writes::Json, "", 0},
      {"--json -t -1 /etc/passwd", Writes::Json, "", 0},  // and no wait
      {"-f --json /", Writes::Json, "", 0},
      {"--json --help", Writes::Usage, "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    const Outcome o = RunProgram(c.arguments, "</dev/null");
    ExpectOutput(o.out, c.out);
    EXPECT_EQ(o.err, c.err);
    EXPECT_EQ(o.exitCode, c.exitCode);
    EXPECT_LT(o.seconds, 5.0) << "no wait with output to a file";
  }
}

// A descriptor as a path: that of a deleted file is its filesystem's; a pipe
// is on no filesystem, and says so.
TEST(ShellCommandLine, ADescriptorIsItsFilesFilesystem) {
  const Outcome deleted = RunProgram("/proc/self/fd/3 /dev/fd/3", "</dev/null",
                                     "f=/var/tmp/drivolux-deleted-$$; exec 3<>$f; rm $f");
  ExpectOutput(deleted.out, Writes::Report);
  EXPECT_EQ(deleted.err, "");
  EXPECT_EQ(deleted.exitCode, 0);
  const Outcome piped = RunProgram("/proc/self/fd/0 /dev/stdin", "", ":", "echo |");
  ExpectOutput(piped.out, Writes::Nothing);
  EXPECT_EQ(piped.err,
            "drivolux: '/proc/self/fd/0' is a pipe, which is on no filesystem\n"
            "drivolux: '/dev/stdin' is a pipe, which is on no filesystem\n");
  EXPECT_EQ(piped.exitCode, 1);
}

// Output to a file has no reader to wait for: whatever the time-out and
// whatever standard input is, the pages follow one another at once.
TEST(NoWait, OutputThatIsNoTerminalIsWrittenAtOnce) {
  for (const char* input : {"</dev/null", "<&-", "0>/dev/null"}) {
    for (const char* timeout : {"/t -1", "/t 30"}) {
      SCOPED_TRACE(std::string(input) + " " + timeout);
      const Outcome o = RunProgram(timeout, input);
      EXPECT_EQ(o.exitCode, 0) << o.err;
      EXPECT_LT(o.seconds, 5.0);
      ExpectOutput(o.out, Writes::FullReport);
    }
  }
}

// A write that fails is an error: one line on standard error, exit code 1.
TEST(Output, AFailedWriteEndsWithAMessageAndExitCode1) {
  const struct {
    const char* output;
    const char* message;
  } cases[] = {
      {">/dev/full", "drivolux: write error: No space left on device\n"},
      {">&-", "drivolux: write error: Bad file descriptor\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.output);
    for (const char* arguments : {"/t -1", "/?", "--version", "--json"}) {
      const Outcome o = RunProgram(arguments, std::string("</dev/null ") + c.output);
      EXPECT_EQ(o.exitCode, 1) << arguments;
      EXPECT_EQ(o.err, c.message) << arguments;
    }
  }
  const Outcome fine = RunProgram("/t -1", "</dev/null >/dev/null");
  EXPECT_EQ(fine.exitCode, 0);
  EXPECT_EQ(fine.err, "");
}

// A mount table that cannot be read is an error, not an empty report: there
// is nothing on standard output that a script could take for one.
TEST(MountTable, AMountTableThatCannotBeReadIsAnError) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizers need descriptors and /proc of their own";
#endif
  // The standard three descriptors and no more, with none of the test's own
  // handed on: output that is no terminal needs no other before the table.
  close_range(3, ~0u, CLOSE_RANGE_CLOEXEC);
  const Outcome noFiles = RunProgram("/t .4", "</dev/null", "ulimit -n 3");
  EXPECT_EQ(noFiles.out, "");
  EXPECT_EQ(noFiles.exitCode, 1);
  EXPECT_EQ(noFiles.err, "drivolux: cannot read the mount table: Too many open files\n");
  // A script gets no document it could take for a result: the message alone.
  const Outcome noFilesJson = RunProgram("--json", "</dev/null", "ulimit -n 3");
  EXPECT_EQ(noFilesJson.exitCode, 1);
  EXPECT_EQ(noFilesJson.out, "");
  EXPECT_EQ(noFilesJson.err, "drivolux: cannot read the mount table: Too many open files\n");
  if (geteuid() != 0 || !e2e::HaveCommand("unshare")) return;  // /proc unmounted: as root
  // The whole report, and the filesystems of paths, which are looked up in it.
  for (const char* arguments : {"/t .4", "/t .4 /"}) {
    SCOPED_TRACE(arguments);
    const Outcome noProc =
        RunProgram(arguments, "</dev/null", "umount -l /proc", "unshare -m --propagation private");
    EXPECT_EQ(noProc.out, "");
    EXPECT_EQ(noProc.exitCode, 1);
    EXPECT_EQ(noProc.err, "drivolux: cannot read the mount table: No such file or directory\n");
  }
}

// Memory limits from too little to start the program up to enough for a
// run: the program, once it has started, either runs or says it is out of
// memory, and is never ended by a signal.
TEST(OutOfMemory, EveryRunEndsWithAReportOrTheMessage) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizers' own memory needs no limit";
#endif
  int outOfMemory = 0;
  bool reported = false;
  for (int kib = 1000; kib <= 65536 && !reported; kib += 100) {
    SCOPED_TRACE("ulimit -v " + std::to_string(kib));
    const Outcome o =
        RunProgram("/t .4", "</dev/null >/dev/null", "ulimit -v " + std::to_string(kib));
    // Below what it needs to start, the kernel, the loader or the C library
    // ends it before it runs.
    const bool notStarted =
        (o.exitCode == 128 + SIGSEGV && (o.err.empty() || o.err == "Segmentation fault\n")) ||
        (o.exitCode == 127 &&
         (o.err.find("Fatal glibc error") != std::string::npos ||
          o.err.find("error while loading shared libraries") != std::string::npos));
    if (outOfMemory == 0 && notStarted) continue;
    if (o.exitCode == 1) {
      EXPECT_EQ(o.err, "drivolux: out of memory\n");
      ++outOfMemory;
    } else {
      EXPECT_EQ(o.exitCode, 0) << o.err;
      EXPECT_EQ(o.err, "");
      reported = true;
    }
  }
  EXPECT_GT(outOfMemory, 0);
  EXPECT_TRUE(reported);
}

}  // namespace
