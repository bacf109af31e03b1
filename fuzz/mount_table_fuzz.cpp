// The mount table from /proc/self/mountinfo, which anyone who can mount a
// stick fills: parsed, turned into drives, asked and given letters.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/terminal/drives/drive_map.h"
#include "platform/terminal/drives/mount_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::vector<terminal::DriveMount> entries = terminal::ParseMountInfo(text);
  const std::vector<terminal::DriveMount> mounts =
      terminal::SelectDriveMounts(entries);
  int roots = 0;
  for (const terminal::DriveMount& m : mounts) roots += m.isRoot ? 1 : 0;
  if (roots > 1) std::abort();  // one C: at most
  // Every third answers with a size of 0, so that letters are handed on.
  size_t asked = 0;
  const terminal::AskedMounts result = terminal::AskForLetters(
      mounts, [&asked](const std::vector<std::string>& paths, const std::vector<uint64_t>&,
                       std::chrono::milliseconds) {
        std::vector<terminal::SpaceFigures> figures;
        for (size_t i = 0; i < paths.size(); ++i, ++asked) {
          figures.push_back({true, asked % 3 == 2 ? 0u : uint64_t{1} << (asked % 64),
                             uint64_t{1} << ((asked * 7) % 64)});
        }
        return figures;
      });
  const terminal::DriveLetters letters = terminal::AssignLetters(result.mounts, {true, false});
  uint64_t sizes = 0;
  for (const terminal::LetterDrive& d : letters) {
    if (!d.mounted || !d.mount.figures.answered) continue;
    if (d.mount.figures.freeBytes > d.mount.figures.totalBytes) std::abort();
    sizes += d.mount.figures.totalBytes;
    if (sizes > host::LargestShownBytes) std::abort();
  }
  return 0;
}
