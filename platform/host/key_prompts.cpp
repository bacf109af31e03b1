/*
 * Blanks the program's key prompts in a copy of a text page, searching each row for each prompt;
 * the caller's page is only read.
 */
#include "platform/host/key_prompts.h"

#include <cstring>

namespace host {
namespace {

// As the report and the About window write them.
constexpr const char* Prompts[] = {"Press any key to continue", "... More...  press any key"};

}  // namespace

std::array<uint8_t, pc::TextPageBytes> WithoutKeyPrompts(const uint8_t* page) {
  std::array<uint8_t, pc::TextPageBytes> out{};
  std::memcpy(out.data(), page, out.size());
  for (int row = 0; row < pc::TextRows; ++row) {
    for (const char* prompt : Prompts) {
      const int length = static_cast<int>(std::strlen(prompt));
      // A prompt is matched only where it fits whole within one row. The search goes on after a
      // match, so a second one on the same row is blanked too.
      for (int column = 0; column + length <= pc::TextColumns; ++column) {
        int matched = 0;
        while (matched < length &&
               out[static_cast<size_t>(pc::CellOffset(row, column + matched))] ==
                   static_cast<uint8_t>(prompt[matched])) {
          ++matched;
        }
        if (matched < length) continue;
        for (int i = 0; i < length; ++i) {
          // Only the character byte is replaced; the attribute beside it stays.
          out[static_cast<size_t>(pc::CellOffset(row, column + i))] = ' ';
        }
      }
    }
  }
  return out;
}

}  // namespace host
