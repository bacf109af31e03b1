#include "platform/host/drive_answers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

namespace {

// A drive's two figures, as the cases give them.
struct ByteCounts {
  uint64_t totalBytes = 0;
  uint64_t freeBytes = 0;
  bool operator==(const ByteCounts&) const = default;
};
std::ostream& operator<<(std::ostream& out, const ByteCounts& b) {
  return out << "{" << b.totalBytes << ", " << b.freeBytes << "}";
}

// The drives' figures fitted as the letters that answered.
std::vector<ByteCounts> Fitted(const std::vector<ByteCounts>& found) {
  std::vector<host::LetterFigures> letters;
  for (const ByteCounts& b : found) {
    host::LetterFigures l;
    l.present = l.answered = true;
    l.totalBytes = b.totalBytes;
    l.freeBytes = b.freeBytes;
    letters.push_back(l);
  }
  host::FitFigures(letters);
  std::vector<ByteCounts> shown;
  for (const host::LetterFigures& l : letters) shown.push_back({l.totalBytes, l.freeBytes});
  return shown;
}

constexpr uint64_t Largest = host::LargestShownBytes;  // 999.99 pb
constexpr uint64_t Most = UINT64_MAX;
constexpr uint64_t Tb = 1'000'000'000'000ull;

// The drives as the hosts found them, and as the report is given them.
TEST(FitFigures, OversizedDrivesShareWhatTheOthersLeave) {
  const struct {
    const char* what;
    std::vector<ByteCounts> found, shown;
  } cases[] = {
      {"no drives", {}, {}},
      {"within bounds: as found", {{100, 40}, {Tb, 0}}, {{100, 40}, {Tb, 0}}},
      {"free at most the size", {{100, 140}}, {{100, 100}}},
      {"exactly the most shown: as found", {{Largest, Largest}}, {{Largest, Largest}}},
      {"one byte more: the most shown", {{Largest + 1, 5}}, {{Largest, 5}}},
      {"the most a count holds", {{Most, Most}}, {{Largest, Largest}}},
      {"beside a drive within bounds: what it leaves",
       {{Most, Most}, {Tb, Tb / 2}},
       {{Largest - Tb, Largest - Tb}, {Tb, Tb / 2}}},
      {"two oversized: half each",
       {{Most, 7}, {Largest + 1, Most}},
       {{Largest / 2, 7}, {Largest / 2, Largest / 2}}},
      {"three, beside one byte: what is left, in equal whole shares",
       {{Most, 0}, {1, 1}, {Most, 0}, {Most, Most}},
       {{333'329'999'999'999'999, 0},
        {1, 1},
        {333'329'999'999'999'999, 0},
        {333'329'999'999'999'999, 333'329'999'999'999'999}}},
      // The drives within bounds are never cut; where they fill the room
      // already, an oversized drive is shown as the most one drive can be,
      // not as an empty one, and the totals pass the most shown.
      {"within bounds, adding up to more: as found",
       {{600'000 * Tb, 0}, {600'000 * Tb, 1}},
       {{600'000 * Tb, 0}, {600'000 * Tb, 1}}},
      {"no room left: the most shown",
       {{Largest, 0}, {Most, Most}},
       {{Largest, 0}, {Largest, Largest}}},
  };
  for (const auto& c : cases) EXPECT_EQ(Fitted(c.found), c.shown) << c.what;
}

// Only the letters that answered have figures to fit: the others neither
// take a share nor change.
TEST(FitFigures, LettersWithoutAnswerAreLeftAsTheyAre) {
  host::LetterFigures letters[3];
  letters[0].present = letters[0].answered = true;
  letters[0].totalBytes = letters[0].freeBytes = Most;
  letters[1].present = true;  // a drive that did not answer in time
  letters[1].totalBytes = letters[1].freeBytes = Most;
  letters[2].answered = true;  // no drive at the letter
  letters[2].totalBytes = letters[2].freeBytes = Most;
  host::FitFigures(letters);
  EXPECT_EQ(letters[0].totalBytes, Largest) << "the one answer takes the whole room";
  EXPECT_EQ(letters[1].totalBytes, Most);
  EXPECT_EQ(letters[2].freeBytes, Most);
}

}  // namespace
