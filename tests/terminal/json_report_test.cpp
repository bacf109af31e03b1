// The report for scripts: names exactly as they are, whatever their bytes,
// in a document a JSON parser takes; the bars as the report draws them.
#include "platform/terminal/report/json_report.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <nlohmann/json.hpp>
#include <string>

#include "tools/scenario_run.h"

namespace {

using namespace terminal;
using nlohmann::json;

// The report is read back with a JSON parser and not compared as text, so its layout may change
// but its values may not. The second drive's name has a quote, a backslash, a newline and escape
// sequences, which must survive the round trip byte for byte.
TEST(JsonReport, HostileNamesComeBackExactlyFromAParser) {
  const std::string quoted = "/mnt/a\"b\\c\nd\x1b[2J\x1b]0;T\a\t\u00a0\u202e end ";
  // 0xFF never occurs in UTF-8, and 0xC3 at the end opens a two-byte sequence without its second
  // byte. Both come back below as U+FFFD, so only the Base64 field keeps the real name.
  const std::string notUtf8 =
      "/mnt/bad\xff"
      "name\xc3";
  ReportedDrive root{'C', "/", "/dev/sda1", "ext4", 270'550'000'000, 79'050'000'000, 35};
  ReportedDrive odd{'D', quoted, "//host/share\x7f", "fuse.x\x01", 4'096'000, 2'048'000, 25};
  ReportedDrive bad{'E', notUtf8, "/dev/loop0", "ext4", 1, 0, 50};
  LeftOut left;
  left.unanswered = {"/net/stale"};
  left.failed = {{EIO, "/mnt/eio\xfe"}};
  left.unreachable = {"/deep"};
  left.covered = {"/under"};
  left.withoutLetter = 3;
  const std::string text = JsonReport({root, odd, bad}, left);

  // Newlines between the lines of the document are allowed here. One left raw inside a string
  // would pass this loop, but the parse below rejects it.
  for (const char c : text) {
    EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 && c != '\n') << "a raw control";
  }
  const json doc = json::parse(text);  // throws on anything that is not JSON, UTF-8 included
  ASSERT_EQ(doc["filesystems"].size(), 3u);
  const json& c = doc["filesystems"][0];
  EXPECT_EQ(c["letter"], "C");
  EXPECT_EQ(c["mount_point"], "/");
  EXPECT_EQ(c["source"], "/dev/sda1");
  EXPECT_EQ(c["type"], "ext4");
  EXPECT_EQ(c["size_bytes"], 270'550'000'000);
  EXPECT_EQ(c["free_bytes"], 79'050'000'000);
  EXPECT_EQ(c["bar_cells"], 35);
  EXPECT_EQ(c.size(), 7u) << "no _base64 field for a name that is UTF-8";
  const json& d = doc["filesystems"][1];
  EXPECT_EQ(d["mount_point"], quoted);
  EXPECT_EQ(d["source"], "//host/share\x7f");
  EXPECT_EQ(d["type"], "fuse.x\x01");
  const json& e = doc["filesystems"][2];
  EXPECT_EQ(e["mount_point"], "/mnt/bad\ufffdname\ufffd");
  EXPECT_EQ(e["mount_point_base64"], Base64(notUtf8));
  // The Base64 twin belongs to a single field: this drive's source is valid UTF-8 and has none.
  EXPECT_EQ(e.count("source_base64"), 0u);
  EXPECT_EQ(doc["totals"]["size_bytes"], 270'550'000'000 + 4'096'000 + 1);
  EXPECT_EQ(doc["totals"]["free_bytes"], 79'050'000'000 + 2'048'000);

  // The entries are grouped by reason, and mounts without a letter are only counted, in a field of
  // their own.
  const json& out = doc["left_out"];
  ASSERT_EQ(out.size(), 4u) << out;
  EXPECT_EQ(out[0], json::parse(R"({"mount_point": "/net/stale", "reason": "no_answer"})"));
  EXPECT_EQ(out[1]["mount_point"], "/mnt/eio\ufffd");
  EXPECT_EQ(out[1]["mount_point_base64"], Base64("/mnt/eio\xfe"));
  EXPECT_EQ(out[1]["reason"], "error");
  EXPECT_EQ(out[1]["error"], "Input/output error");
  EXPECT_EQ(out[1]["errno"], EIO);
  EXPECT_EQ(out[2]["reason"], "unreachable");
  EXPECT_EQ(out[3]["reason"], "covered");
  EXPECT_EQ(doc["without_letter"], 3);

  const json empty = json::parse(JsonReport({}, LeftOut{}));
  EXPECT_EQ(empty, json::parse(R"({"filesystems": [], "totals": {"size_bytes": 0,
      "free_bytes": 0}, "left_out": [], "without_letter": 0})"));
}

TEST(JsonReport, Base64IsTheStandardOne) {
  // Lengths 0 to 6 cover the three remainders by 3, which give no, two or one padding signs. In
  // the last case FF FE FD splits into 63, 63, 59 and 61, which is //79.
  const struct {
    const char* bytes;
    const char* text;
  } cases[] = {{"", ""},
               {"f", "Zg=="},
               {"fo", "Zm8="},
               {"foo", "Zm9v"},
               {"foob", "Zm9vYg=="},
               {"fooba", "Zm9vYmE="},
               {"foobar", "Zm9vYmFy"},
               {"\xff\xfe\xfd", "//79"}};
  for (const auto& c : cases) EXPECT_EQ(Base64(c.bytes), c.text) << c.bytes;
}

// The drives of the program's own run: their byte counts, and bars as long
// as the cells the report drew for them on its page.
TEST(JsonReport, TheDrivesAreTheProgramsOwnWithTheBarsItDrew) {
  scenario::Fixture fixture;
  std::string error;
  ASSERT_TRUE(
      scenario::ParseFixture("mode colour\ndos 7.10 extended\n"
                             "drive C fixed 512 8 2000 2000\n"
                             "drive D fixed 512 8 6000 5571\n"
                             "drive F fixed 512 8 10000 251\n"
                             "drive G fixed 512 8 10000 0\n"
                             "drive H fixed 4096 8 4000000000 1999999999\n",
                             fixture, error))
      << error;
  const scenario::RunResult run = scenario::RunScenario(fixture);
  ASSERT_FALSE(run.snapshots.empty());
  const auto& page = run.snapshots.front().page;
  // The letter table passed is empty, so the five drives must come from what the run left behind;
  // RunScenario has to come first.
  const std::vector<ReportedDrive> drives = ReportedDrives(LetterTable{});
  ASSERT_EQ(drives.size(), 5u);
  const char letters[] = "CDFGH";
  // Clusters times cluster size: 512 by 8 is 4096 bytes for C to G, 4096 by 8 is 32768 for H,
  // whose total needs more than 32 bits.
  const int64_t totals[] = {2000 * 4096ll, 6000 * 4096ll, 10000 * 4096ll, 10000 * 4096ll,
                            4000000000 * 32768ll};
  for (size_t i = 0; i < drives.size(); ++i) {
    SCOPED_TRACE(letters[i]);
    EXPECT_EQ(drives[i].letter, letters[i]);
    EXPECT_EQ(drives[i].totalBytes, totals[i]);
    const int row = 6 + static_cast<int>(i);  // the first drive's row, 0-based
    ASSERT_EQ(page[pc::CellOffset(row, 3)], static_cast<uint8_t>(letters[i]));
    int drawn = 0;
    // Counts the blocks in columns 6 to 55, at most 50, so the expected length is read from the
    // page and not calculated again from the byte counts.
    for (int column = 6; column < 56; ++column) drawn += page[pc::CellOffset(row, column)] == 0xFE;
    EXPECT_EQ(drives[i].barCells, drawn);
  }
}

}  // namespace
