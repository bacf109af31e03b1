#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "app/command_line.h"
#include "app/main_sequence.h"

namespace {

struct TailCase {
  const char* typed;
  int16_t firstDrive;
  int32_t timeout;
};

// Runs the switch reading on a typed tail, as the main sequence does when the
// tail is not empty.
void ReadTail(const char* Typed) {
  ResetSharedData();
  PrepareCommandTail(Typed, Shared.CommandTail);
  if (Shared.CommandTail[0] != '\0') ReadCommandLine();
}

TEST(CommandLine, SwitchesGiveScanStartAndTimeout) {
  const TailCase cases[] = {
      {"", 67, 30},
      {"    ", 67, 30},
      {"/f /t 45", 65, 45},
      {"/T45", 67, 45},        // the value starts right after the T
      {"/T:120", 67, 120},
      {"/T 120", 67, 120},
      {"/t:7", 67, 7},
      {"/T  45", 67, 45},      // one blank passed over, the next skipped by the number
      {"/T 999", 67, 999},
      {"/T 1000", 67, 30},
      {"/T12345", 67, 30},     // four characters at most: 1234
      {"/T 0", 67, 30},
      {"/T .4", 67, 0},
      {"/T:0.5", 67, 0},       // halves go to the even neighbour
      {"/T 1.5", 67, 2},
      {"/T 2.5", 67, 2},
      {"/T 998.5", 67, 998},   // "998." is all that is read
      {"/T -1", 67, KeyOnlyTimeout},
      {"/T-1", 67, KeyOnlyTimeout},
      {"/T-1E2", 67, KeyOnlyTimeout},
      {"/T1E2", 67, 100},
      {"/T", 67, 30},
      {"/T ", 67, 30},
      {"/TX", 67, 30},
      {"/T 1 2", 67, 12},
      {"/T 20 /T 40", 67, 20},
      {"SOFT", 65, 30},        // F present; the T is last, so no value
      {"   /T 45", 67, 45},
      {"\t/T 45", 67, 45},     // a tab is kept, and ignored
      {"/F", 65, 30},
      {"XYZ", 67, 30},         // nothing we know
  };
  for (const TailCase& c : cases) {
    ReadTail(c.typed);
    EXPECT_EQ(Shared.FirstDrive, c.firstDrive) << "tail '" << c.typed << "'";
    EXPECT_EQ(Shared.TimeoutSeconds, c.timeout) << "tail '" << c.typed << "'";
  }
}

TEST(CommandLine, PreparedTailDropsLeadingBlanksAndUpperCases) {
  char tail[CommandTailSize];
  PrepareCommandTail("   /f a\tb \x84 ", tail);
  EXPECT_EQ(std::string(tail), "/F A\tB \x84 ");
}

TEST(CommandLine, NumberReading) {
  struct NumberCase {
    const char* text;
    double value;
  };
  const NumberCase cases[] = {
      {"1 2", 12},     {"  7", 7},       {"\t\n7", 7},   {"+3", 3},
      {"-.5", -0.5},   {"1E2", 100},     {"1D2", 100},   {"1 E 2", 100},
      {"2E-1", 0.2},   {"5E", 5},        {"12%", 12},    {"7#", 7},
      {"1.2.3", 1.2},  {"&H10", 0},      {"", 0},        {"-", 0},
      {".", 0},        {"E5", 0},        {"0E999", 0},   {"9E999", std::numeric_limits<double>::infinity()},
      {"- 5", -5},     {"2.5e+1", 25},   {"0.1", 0.1},   {"1E-400", 0},
  };
  for (const NumberCase& c : cases) {
    double value = -12345;
    ReadNumber(c.text, value);
    EXPECT_EQ(value, c.value) << "text '" << c.text << "'";
  }
}

}  // namespace
