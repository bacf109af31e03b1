// The seam and the drive queries on DOSBox, as SEAMCHK.COM found them.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "tests/dos/dosbox_session.h"

namespace {

std::map<std::string, std::string> ReadLines(const std::string& text) {
  std::map<std::string, std::string> values;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto blank = line.find(' ');
    if (blank == std::string::npos) continue;
    values[line.substr(0, blank)] = line.substr(blank + 1);
  }
  return values;
}

TEST(DosSeam, OnDosBox) {
  const std::string missing = dosbox::Missing();
  ASSERT_TRUE(missing.empty()) << missing;
  dosbox::Session session;
  session.name = "seam";
  dosbox::Mount home;
  home.letter = 'C';
  home.geometry[0] = 512;
  home.geometry[1] = 8;
  home.geometry[2] = 2000;
  home.geometry[3] = 1000;
  dosbox::Mount floppyLetter = home;  // a folder on B:, which DOSBox calls removable
  floppyLetter.letter = 'B';
  session.mounts = {home, floppyLetter};
  session.programs = {"SEAMCHK.COM"};
  session.command = "SEAMCHK.COM";
  const dosbox::Outcome outcome = dosbox::Run(session);
  ASSERT_TRUE(outcome.ran) << outcome.log;
  auto seam = ReadLines(dosbox::ReadText(outcome.folder + "/SEAM.TXT"));
  ASSERT_EQ(seam["end"], "") << "SEAMCHK.COM did not finish";
  std::cout << "SEAMCHK.COM in DOSBox: " << outcome.seconds << " s\n";

  // INT 24h called directly: DI recorded, AL = 0, every other register kept.
  EXPECT_EQ(seam["int24.mismatch"], "0000");
  EXPECT_EQ(seam["int24.recorded"], "ABCD");
  // The break handlers: every register kept, INT 23h counted, INT 1Bh's bit
  // of the BIOS's break flag cleared and the others kept.
  EXPECT_EQ(seam["int23.mismatch"], "0000");
  EXPECT_EQ(seam["int23.count"], "0001");
  EXPECT_EQ(seam["int1b.mismatch"], "0000");
  EXPECT_EQ(seam["int1b.flag"], "007F");

  // 7303h is absent: AX 7300h and the carry as the caller set it, which the
  // interrupt stub must have passed in.
  EXPECT_EQ(seam["x7303.carry-clear.ax"], "7300");
  EXPECT_EQ(seam["x7303.carry-clear.cf"], "0000");
  EXPECT_EQ(seam["x7303.carry-set.ax"], "7300");
  EXPECT_EQ(seam["x7303.carry-set.cf"], "0001");
  EXPECT_NE(seam["extended.status"], "0000");
  // A vector the seam has no call for: carry set, AX kept.
  EXPECT_EQ(seam["unknown-vector.ax"], "1234");
  EXPECT_EQ(seam["unknown-vector.cf"], "0001");

  // A mounted folder of known geometry, a folder on B: (removable, as A: and
  // B: always are, and readable), and letters with nothing mounted (A:
  // included: unmounted, it fails like any other letter).
  const std::map<std::string, std::string> expected = {
      {"c.kind", "0000"},        {"c.removable", "0000"}, {"c.remote", "0000"},
      {"c.probe", "0000"},       {"c.vector-kept", "0001"},
      {"y.kind", "FFFF"},        {"y.removable", "FFFF"}, {"y.remote", "0055"},
      {"y.probe", "0003"},       {"y.vector-kept", "0001"},
      {"a.kind", "FFFF"},        {"a.removable", "FFFF"}, {"a.remote", "0055"},
      {"a.probe", "0003"},       {"a.vector-kept", "0001"},
      {"b.kind", "0000"},        {"b.removable", "FFFF"}, {"b.remote", "0000"},
      {"b.probe", "0000"},       {"b.vector-kept", "0001"},
  };
  for (const auto& [name, value] : expected) EXPECT_EQ(seam[name], value) << name;
  // The logical drive map (440Eh): AL = 0, one letter to each drive, AH kept;
  // a letter with nothing mounted fails it as an invalid drive.
  const std::map<std::string, std::string> map = {
      {"c.map.ax", "4400"}, {"c.map.cf", "0000"}, {"b.map.ax", "4400"}, {"b.map.cf", "0000"},
      {"a.map.ax", "000F"}, {"a.map.cf", "0001"}, {"y.map.ax", "000F"}, {"y.map.cf", "0001"},
  };
  for (const auto& [name, value] : map) EXPECT_EQ(seam[name], value) << name;
  EXPECT_EQ(seam["c.space"], "03E8 07D0 0200 0008 ");
  EXPECT_EQ(seam["y.space"].substr(15), "FFFF ");

  // Memory by segment, the BIOS data area, the status port, the allocator.
  EXPECT_EQ(seam["bios.crtc"], "03D4");
  EXPECT_EQ(seam["bios.mode"], "0003");
  EXPECT_EQ(std::stoi(seam["bios.keyboard"], nullptr, 16) & 0x10, 0x10) << "enhanced keyboard";
  EXPECT_EQ(seam["video.word"], "1E41");
  EXPECT_EQ(seam["video.bytes"], "7041");
  EXPECT_EQ(seam["scratch.word"], "BEEF");
  EXPECT_EQ(seam["retrace.both"], "0001");
  EXPECT_EQ(seam["alloc.first"], "0001");
  EXPECT_EQ(seam["alloc.beyond"], "0000");
  EXPECT_EQ(seam["alloc.after-release"], "0001");
}

}  // namespace
