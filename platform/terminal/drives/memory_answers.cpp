#include "platform/terminal/drives/memory_answers.h"

#include <array>

namespace terminal {
namespace {

// Whether Point is Path or a folder above it.
bool LeadsTo(std::string_view point, std::string_view path) {
  if (point == "/") return true;
  if (path.substr(0, point.size()) != point) return false;
  return path.size() == point.size() || path[point.size()] == '/';
}

bool CountsItself(const MountEntry& m) { return CountsInMemory(m.fsType) && !m.projectQuota; }

}  // namespace

bool CountsInMemory(std::string_view type) {
  // Counters kept by the mounted filesystem itself.
  // devtmpfs is a tmpfs of the kernel's own.
  static constexpr std::array<std::string_view, 7> types = {"ext2",  "ext3",  "ext4",    "xfs",
                                                            "tmpfs", "ramfs", "devtmpfs"};
  for (std::string_view t : types) {
    if (t == type) return true;
  }
  return false;
}

bool AnswersFromMemory(const MountEntry& mount, const std::vector<MountEntry>& entries) {
  if (!CountsItself(mount)) return false;
  // The way starts at the root: one that is not listed (a chroot's, a folder
  // of a filesystem) is of a type not known, and may be a network's.
  bool rootListed = false;
  for (const MountEntry& e : entries) {
    if (LeadsTo(e.mountPoint, mount.mountPoint) && !CountsItself(e)) return false;
    if (e.mountPoint == "/") rootListed = true;
  }
  return rootListed;
}

}  // namespace terminal
