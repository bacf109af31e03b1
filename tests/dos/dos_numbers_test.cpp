// The report's numbers computed by the DOS build (its reals in integers, in
// DOSBox) and by the host build (SSE) from the same table source: equal to the last bit.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "tests/dos/dosbox_session.h"
#include "tests/dos/number_table.h"

namespace {

std::string HostTable() {
  static std::string table;
  table.clear();
  WriteNumberTable([](const char* text) { table += text; });
  return table;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

TEST(DosNumbers, TablesOfBothBuildsAreEqual) {
  const std::string missing = dosbox::Missing();
  ASSERT_TRUE(missing.empty()) << missing;
  dosbox::Session session;
  session.name = "numbers";
  session.mounts = {dosbox::Mount{}};
  session.programs = {"NUMBERS.COM"};
  session.command = "NUMBERS.COM";
  const dosbox::Outcome outcome = dosbox::Run(session);
  ASSERT_TRUE(outcome.ran) << outcome.log;

  const auto dos = Lines(dosbox::ReadText(outcome.folder + "/NUMBERS.TXT"));
  const auto host = Lines(HostTable());
  ASSERT_GT(host.size(), 200u);
  ASSERT_EQ(dos.size(), host.size()) << "NUMBERS.TXT is incomplete";
  for (size_t line = 0; line < host.size(); ++line)
    EXPECT_EQ(dos[line], host[line]) << "line " << line + 1;
}

// A few lines of the table pinned, so that both builds agreeing on a wrong
// figure does not pass.
TEST(DosNumbers, TableHoldsTheReportsFigures) {
  const std::string table = HostTable();
  for (const char* line : {
           // 1,234,550 bytes round up at 0.45 of the last place.
           "bytes 000000000012D676 3FF3D70A3D70A3D7 mb [  1.24]",
           "bytes 000000000012D61C 3FF3AE147AE147AE mb [  1.23]",
           // 999,994,999 bytes: 1000.00 mb, so 1.00 gb.
           "bytes 000000003B9AB677 3FF0000000000000 gb [  1.00]",
           // 90 % used: 45 cells; 91 %: 46; 5 %: 2 (halves to even).
           "bar 0000000000000064 000000000000000A 002D",
           "bar 0000000000000064 0000000000000009 002E",
           "bar 0000000000000064 000000000000005F 0002",
       }) {
    EXPECT_NE(table.find(line), std::string::npos) << line;
  }
}

}  // namespace
