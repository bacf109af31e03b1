// DRIVOLUX.COM on a PC that cannot run it, in DOSBox (which has a 386): in a
// copy of the file, the word that the start-up check compares with is set to
// 0, so that the check itself answers as a 286 would, and the refusal runs as
// it would there.
// And with too little memory, which HARNESS.COM arranges.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/dos/dosbox_session.h"

namespace {

struct Refusal {
  const char* name;
  const char* symbol;     // the check's word in the link map
  uint16_t shipped;       // its value in the file
  const char* line;       // what the program writes
};

void PrintTo(const Refusal& refusal, std::ostream* out) { *out << refusal.name; }

// The address of Symbol in a link map; 0 when it is not there.
unsigned long AddressOf(const std::string& map, const std::string& symbol) {
  std::istringstream in(map);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string address, name, more;
    if (fields >> address >> name && !(fields >> more) && name == symbol &&
        address.rfind("0x", 0) == 0)
      return std::stoul(address, nullptr, 16);
  }
  return 0;
}

// The end of a run that the program refused: exit code Code, no keyboard
// check, the vectors as they were, and the screen as it was but for the
// line's characters where the cursor stood (the attributes kept, as DOS
// writes), with the cursor at the start of the next row.
void ExpectOneLineAndNothingElse(const harness::Record& record, const char* line, uint16_t code) {
  EXPECT_EQ(record.execFlags & 1, 0) << "EXEC failed with " << record.execAx;
  EXPECT_EQ(record.exitCode, code) << "a normal ending with exit code " << code;
  EXPECT_EQ(record.polls, 0u);
  EXPECT_EQ(record.vector24After, record.vector24Before);
  EXPECT_EQ(record.vector16After, record.vector16Before);
  harness::Screen expected = record.before;
  const int row = expected.cursor >> 8, column = expected.cursor & 0xFF;
  const size_t length = std::strlen(line);
  ASSERT_LE(column + length, 80u);
  for (size_t index = 0; index < length; ++index)
    expected.cells[(row * 80 + column + index) * 2] = static_cast<uint8_t>(line[index]);
  EXPECT_EQ(std::memcmp(expected.cells, record.after.cells, harness::PageBytes), 0);
  EXPECT_EQ(record.after.cursor, (row + 1) << 8) << "the next row, column 1";
  EXPECT_EQ(record.after.shape, record.before.shape);
  EXPECT_EQ(record.after.mode, record.before.mode);
}

class DosRefusal : public testing::TestWithParam<Refusal> {};

TEST_P(DosRefusal, OneLineThroughDosAndExitCode1) {
  const Refusal& refusal = GetParam();
  const std::string missing = dosbox::Missing();
  ASSERT_TRUE(missing.empty()) << missing;

  const unsigned long address = AddressOf(dosbox::ReadText(DRIVOLUX_COM_MAP), refusal.symbol);
  ASSERT_GE(address, 0x100u) << refusal.symbol << " is not in " << DRIVOLUX_COM_MAP;
  std::string program = dosbox::ReadText(dosbox::ProgramPath("DRIVOLUX.COM"));
  const size_t offset = address - 0x100;
  ASSERT_LT(offset + 1, program.size());
  const uint16_t word = static_cast<uint8_t>(program[offset]) |
                        static_cast<uint16_t>(static_cast<uint8_t>(program[offset + 1]) << 8);
  ASSERT_EQ(word, refusal.shipped) << refusal.symbol << " at file offset " << offset;
  program[offset] = program[offset + 1] = '\0';

  dosbox::HarnessRun run;
  run.session.name = std::string("refusal_") + refusal.name;
  dosbox::Mount home;
  run.session.mounts = {home};
  // Written after the programs are copied: this copy takes the place of the built one.
  run.session.files = {{"DRIVOLUX.COM", program}};
  const dosbox::HarnessOutcome outcome = dosbox::RunHarness(run);
  ASSERT_TRUE(outcome.outcome.ran) << outcome.outcome.log;
  ASSERT_TRUE(outcome.haveRecord) << "no record from HARNESS.COM\n" << outcome.outcome.log;
  ExpectOneLineAndNothingElse(outcome.record, refusal.line, 0x0001);
}

INSTANTIATE_TEST_SUITE_P(
    StartUpCheck, DosRefusal,
    testing::Values(Refusal{"no386", "__cpu_settable_flags", 0x7000,
                            "Drivolux needs a 386 or later."}),
    [](const testing::TestParamInfo<Refusal>& param) { return std::string(param.param.name); });

// DOS gives the program a memory block shorter than its image and stack
// (HARNESS.COM takes the rest): one line, exit code 8.
TEST(DosStartUp, AMemoryBlockTooShortGetsOneLineAndExitCode8) {
  const std::string missing = dosbox::Missing();
  ASSERT_TRUE(missing.empty()) << missing;
  dosbox::HarnessRun run;
  run.session.name = "refusal_memory";
  run.session.mounts = {dosbox::Mount{}};
  run.steps = {"M 1600 -"};
  const dosbox::HarnessOutcome outcome = dosbox::RunHarness(run);
  ASSERT_TRUE(outcome.outcome.ran) << outcome.outcome.log;
  ASSERT_TRUE(outcome.haveRecord) << "no record from HARNESS.COM\n" << outcome.outcome.log;
  const harness::Record& record = outcome.record;
  EXPECT_LT(record.childHigh - record.childLow, 1700) << "the child's block was not cut down";
  ExpectOneLineAndNothingElse(record, "Drivolux needs more memory.", 0x0008);
}

}  // namespace
