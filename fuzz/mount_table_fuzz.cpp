// The mount table from /proc/self/mountinfo, which anyone who can mount a
// stick fills: parsed, turned into drives, asked and given letters, and what
// was left out told.
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/terminal/drives/drive_map.h"
#include "platform/terminal/drives/left_out.h"
#include "platform/terminal/drives/memory_answers.h"
#include "platform/terminal/drives/mount_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::vector<terminal::MountEntry> entries = terminal::ParseMountInfo(text);
  const std::vector<terminal::MountEntry> mounts = terminal::SelectDriveMounts(entries);
  int roots = 0;
  for (const terminal::MountEntry& m : mounts) roots += m.isRoot ? 1 : 0;
  if (roots > 1) std::abort();  // one C: at most
  // Every third answers with a size of 0, so that letters are handed on;
  // some answer an error, are covered or do not answer.
  size_t asked = 0;
  const terminal::AskedMounts result = terminal::AskForLetters(
      mounts, [&asked, &entries](const std::vector<const terminal::MountEntry*>& round,
                                 std::chrono::milliseconds) {
        std::vector<terminal::SpaceFigures> figures;
        for (size_t i = 0; i < round.size(); ++i, ++asked) {
          // Asked in the program only when every mount on the way counts in memory.
          if (terminal::AnswersFromMemory(*round[i], entries) &&
              !terminal::CountsInMemory(round[i]->fsType)) {
            std::abort();
          }
          terminal::SpaceFigures f{true, asked % 3 == 2 ? 0u : uint64_t{1} << (asked % 64),
                                   uint64_t{1} << ((asked * 7) % 64)};
          if (asked % 7 == 1 || asked % 7 == 3 || asked % 7 == 5) f = {};
          if (asked % 7 == 1) f.error = asked % 2 == 0 ? EIO : ENAMETOOLONG;
          if (asked % 7 == 3) f.covered = true;
          figures.push_back(f);
        }
        return figures;
      });
  // Every mount asked that gave no figures is told, once.
  const terminal::LeftOut left = terminal::LeftOutOf(result.mounts);
  size_t unanswered = 0;
  for (const terminal::MountEntry& m : result.mounts) unanswered += m.figures.answered ? 0 : 1;
  if (left.unanswered.size() + left.failed.size() + left.unreachable.size() + left.covered.size() !=
      unanswered) {
    std::abort();
  }
  if (terminal::LeftOutLines(left).empty() != (unanswered == 0)) std::abort();
  const terminal::LetterTable letters = terminal::AssignLetters(result.mounts, {true, false});
  uint64_t sizes = 0;
  for (const host::LetterFigures& d : letters.drives) {
    if (!d.present || !d.answered) continue;
    if (d.freeBytes > d.totalBytes) std::abort();
    sizes += d.totalBytes;
    if (sizes > host::LargestShownBytes) std::abort();
  }
  return 0;
}
