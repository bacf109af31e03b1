#include "platform/host/drive_answers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

namespace host {
// Read and compared where the vectors of them are.
std::ostream& operator<<(std::ostream& out, const ByteCounts& b) {
  return out << "{" << b.totalBytes << ", " << b.freeBytes << "}";
}
bool operator==(const ByteCounts& a, const ByteCounts& b) {
  return a.totalBytes == b.totalBytes && a.freeBytes == b.freeBytes;
}
}  // namespace host

namespace {

using host::ByteCounts;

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
  for (const auto& c : cases) {
    std::vector<ByteCounts> drives = c.found;
    host::FitFigures(drives);
    EXPECT_EQ(drives, c.shown) << c.what;
  }
}

}  // namespace
