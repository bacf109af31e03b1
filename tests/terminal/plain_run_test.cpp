// drivolux run from a script, not a terminal: no keyboard, output to files
// that fail, what it says on standard error.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/terminal/terminal_session.h"

namespace {

const std::string Program = DRIVOLUX_BINARY;

struct Outcome {
  int exitCode = -1;
  double seconds = 0;
  std::string err;
};

// Runs the shell command line Redirections applied to the program, stderr
// captured.
Outcome RunProgram(const std::string& arguments, const std::string& redirections) {
  char pattern[] = "/tmp/drivolux-err-XXXXXX";
  const int fd = mkstemp(pattern);
  close(fd);
  const auto start = std::chrono::steady_clock::now();
  const int status = std::system(("timeout -s KILL 10 " + Program + " " + arguments + " " +
                                  redirections + " 2>" + pattern)
                                     .c_str());
  Outcome o;
  o.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  o.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream in(pattern);
  std::stringstream text;
  text << in.rdbuf();
  o.err = text.str();
  std::remove(pattern);
  return o;
}

// With no key to come, a wait for a key only ends at once and a timed wait
// runs its time.
TEST(NoKeyboard, AWaitForAKeyEndsAtOnceATimedWaitRunsItsTime) {
  for (const char* input : {"</dev/null", "<&-", "0>/dev/null"}) {
    SCOPED_TRACE(input);
    const Outcome keyOnly = RunProgram("/t -1", std::string(input) + " >/dev/null");
    EXPECT_EQ(keyOnly.exitCode, 0) << keyOnly.err;
    EXPECT_LT(keyOnly.seconds, 5.0);
  }
  const Outcome timed = RunProgram("/t 2", "</dev/null >/dev/null");
  EXPECT_EQ(timed.exitCode, 0) << timed.err;
  EXPECT_GE(timed.seconds, 1.0);
  EXPECT_LT(timed.seconds, 6.0);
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
    for (const char* arguments : {"/t -1", "/?"}) {
      const Outcome o = RunProgram(arguments, std::string("</dev/null ") + c.output);
      EXPECT_EQ(o.exitCode, 1) << arguments;
      EXPECT_EQ(o.err, c.message) << arguments;
    }
  }
  const Outcome fine = RunProgram("/t -1", "</dev/null >/dev/null");
  EXPECT_EQ(fine.exitCode, 0);
  EXPECT_EQ(fine.err, "");
}

}  // namespace
