#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <string>

#include "services/text_buffer.h"

namespace {

// Texts appended one after another into a buffer of the given size, as far
// as they fit with the NUL.
std::string Built(int16_t capacity, std::initializer_list<const char*> texts) {
  char line[16];
  std::fill(std::begin(line), std::end(line), '?');
  line[0] = '\0';
  TextBuffer out{line, capacity};
  for (const char* text : texts) AppendText(out, text);
  EXPECT_EQ(out.Length, static_cast<int16_t>(std::string(line).size()));
  return line;
}

TEST(TextBuffer, AppendsAsFarAsTheBufferHoldsWithItsNul) {
  EXPECT_EQ(Built(16, {"Version", " - ", "1.0"}), "Version - 1.0");
  EXPECT_EQ(Built(8, {"Version", " - "}), "Version");
  EXPECT_EQ(Built(8, {"Vers", "ion - 1.0"}), "Version");
  EXPECT_EQ(Built(8, {"Version", "", "x"}), "Version");
  EXPECT_EQ(Built(1, {"abc"}), "");
}

TEST(TextBuffer, AppendsACharacterOnlyWhereItFits) {
  char line[3] = "";
  TextBuffer out{line, 3};
  for (const char c : {'a', 'b', 'c'}) AppendCharacter(out, c);
  EXPECT_STREQ(line, "ab");
  EXPECT_EQ(out.Length, 2);
}

TEST(TextLength, CountsUpToTheNulOrTheMost) {
  static_assert(TextLength("Drivolux") == 8);
  EXPECT_EQ(TextLength(""), 0);
  EXPECT_EQ(TextLength("Drivolux", 5), 5);
  EXPECT_EQ(TextLength("Dri", 5), 3);
}

}  // namespace
