/*
 * Turns paths into a choice of drives and cuts a finished scan down to that choice.
 * FindPathFilesystems resolves each path, finds the mount holding it in the whole mount table,
 * then maps that mount to the shown one standing for the same filesystem. KeepSelected works on a
 * scan whose letters are already assigned, matching by mount ID and mount point. The pointers
 * passed between these steps point into the caller's vectors and last only as long as those do.
 */
#include "platform/terminal/drives/path_selection.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "platform/terminal/drives/legend.h"

namespace terminal {
namespace {

// Point is Path or a folder above it.
bool Holds(const std::string& point, const std::string& path) {
  // The root needs its own case: for "/home" the check below would look for a slash at index 1 and
  // find "h".
  if (point == "/") return true;
  // The prefix must end at a folder boundary: "/mnt/a" holds "/mnt/a/x" but not "/mnt/ab".
  return path.compare(0, point.size(), point) == 0 &&
         (path.size() == point.size() || path[point.size()] == '/');
}

}  // namespace

const MountEntry* HoldingMount(const std::vector<MountEntry>& entries, const std::string& path,
                               uint64_t device) {
  // A mount on the same point as an earlier one, below it, hides it.
  std::unordered_map<int, const MountEntry*> byId;
  for (const MountEntry& e : entries) byId.emplace(e.id, &e);
  std::unordered_set<int> hidden;
  for (const MountEntry& upper : entries) {
    const auto lower = byId.find(upper.parentId);
    // An entry that names itself as parent must not hide itself.
    if (lower != byId.end() && lower->second->id != upper.id &&
        lower->second->mountPoint == upper.mountPoint) {
      hidden.insert(lower->second->id);
    }
  }
  const MountEntry* deepest = nullptr;
  const MountEntry* deepestOfDevice = nullptr;
  for (const MountEntry& e : entries) {
    if (hidden.count(e.id) != 0 || !Holds(e.mountPoint, path)) continue;
    // Points holding the same path and equal in length are the same point, so on a tie the later
    // entry wins.
    if (deepest == nullptr || e.mountPoint.size() >= deepest->mountPoint.size()) deepest = &e;
    if (makedev(e.major, e.minor) == device &&
        (deepestOfDevice == nullptr || e.mountPoint.size() >= deepestOfDevice->mountPoint.size())) {
      deepestOfDevice = &e;
    }
  }
  return deepestOfDevice != nullptr ? deepestOfDevice : deepest;
}

const MountEntry* ShownMountOf(const std::vector<MountEntry>& shown, const MountEntry& holding) {
  // The exact mount goes first, or an earlier entry sharing its device or source could be taken
  // instead.
  for (const MountEntry& d : shown) {
    if (d.id == holding.id) return &d;
  }
  // A further mount of a shown device (a bind mount) is that filesystem.
  const bool devSource = holding.source.rfind("/dev/", 0) == 0;
  for (const MountEntry& d : shown) {
    if ((d.major == holding.major && d.minor == holding.minor) ||
        (devSource && d.source == holding.source)) {
      return &d;
    }
  }
  return nullptr;
}

PathsFound FindPathFilesystems(const std::vector<std::string>& paths,
                               const std::vector<MountEntry>& entries) {
  const std::vector<MountEntry> shown = SelectDriveMounts(entries);
  PathsFound found;
  for (const std::string& path : paths) {
    char resolved[PATH_MAX];
    struct stat s;
    if (realpath(path.c_str(), resolved) == nullptr || stat(resolved, &s) != 0) {
      found.error = "drivolux: '" + path + "': " + std::strerror(errno);
      return found;
    }
    // The search covers all entries, not just the shown ones; otherwise a path on a tmpfs would be
    // credited to the shown mount above it.
    const MountEntry* holding = HoldingMount(entries, resolved, s.st_dev);
    const MountEntry* drive = holding != nullptr ? ShownMountOf(shown, *holding) : nullptr;
    if (drive == nullptr) {
      found.error = "drivolux: '" + path + "' is on " +
                    (holding != nullptr ? "a " + SanitiseName(holding->fsType) + " filesystem"
                                        : "no mounted filesystem") +
                    ", which has no drive letter";
      return found;
    }
    // The shown mount's ID is stored, as a bind mount's own would match no letter. Being a set, it
    // counts two paths on one filesystem once.
    found.selection.mountIds.insert(drive->id);
    found.selection.mountPoints.insert(drive->mountPoint);
    found.selection.floppy = found.selection.floppy || drive->floppy >= 0;
  }
  return found;
}

void KeepSelected(ScanOutcome& scan, const PathSelection& selection) {
  size_t withoutLetter = selection.mountIds.size();
  for (LetterSlot& d : scan.letters) {
    if (d.mounted && selection.mountIds.count(d.mount.id) != 0) {
      --withoutLetter;
      continue;
    }
    // Emptied in place, so the remaining slots keep their positions.
    d = LetterSlot{};
  }
  auto keepSelected = [&selection](std::vector<std::string>& points) {
    std::vector<std::string> kept;
    for (std::string& p : points) {
      if (selection.mountPoints.count(p) != 0) kept.push_back(std::move(p));
    }
    points = std::move(kept);
  };
  keepSelected(scan.leftOut.unanswered);
  keepSelected(scan.leftOut.covered);
  // A selected filesystem without a letter that was not covered is one of
  // those beyond Z: (or of size 0, which takes none); one that did not
  // answer keeps its letter.
  withoutLetter -= std::min(withoutLetter, scan.leftOut.covered.size());
  // With three selected, one lettered and one covered, 3 - 1 - 1 leaves 1; a scan total of 4 then
  // drops to 1.
  scan.leftOut.withoutLetter = std::min(scan.leftOut.withoutLetter, withoutLetter);
}

}  // namespace terminal
