/*
 * Turns what the path lookups found into a choice of drives, then cuts a finished scan down to
 * that choice. FindPathFilesystems finds each path's mount by its ID, and each path ends either in
 * a chosen drive or in one error line. The resulting PathSelection drives KeepSelected, which
 * matches letters by mount ID and the left-out lists by mount point. KeepSelected changes the scan
 * in place, so it must run after the letters are given.
 */
#include "platform/terminal/drives/path_selection.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "platform/host/unanswered.h"
#include "platform/terminal/drives/legend.h"

namespace terminal {
namespace {

// Where no filesystem holds a path: what it is instead.
std::string OnNoFilesystem(uint32_t mode) {
  // Reached when the path's mount is not in the table, as for "/dev/stdin" fed by a pipe: statx
  // follows the descriptor's link to the pipe itself.
  if (mode == S_IFIFO) return "is a pipe, which is on no filesystem";
  if (mode == S_IFSOCK) return "is a socket, which is on no filesystem";
  return "is on no mounted filesystem";
}

}  // namespace

const MountEntry* ShownMountOf(const std::vector<MountEntry>& shown, const MountEntry& holding) {
  for (const MountEntry& d : shown) {
    if (d.id == holding.id) return &d;
  }
  // A further mount of a shown device (a bind mount) is that filesystem.
  const bool devSource = holding.source.rfind("/dev/", 0) == 0;
  for (const MountEntry& d : shown) {
    if (d.id == UnlistedRootId) continue;
    if ((d.major == holding.major && d.minor == holding.minor) ||
        (devSource && d.source == holding.source)) {
      return &d;
    }
  }
  return nullptr;
}

PathsFound FindPathFilesystems(const std::vector<std::string>& paths,
                               const std::vector<PathFacts>& facts, const PathFacts& root,
                               const std::vector<MountEntry>& entries) {
  const std::vector<MountEntry> shown = SelectDriveMounts(entries);
  const bool rootUnlisted = !shown.empty() && shown.front().id == UnlistedRootId;
  PathsFound found;
  auto choose = [&found](const MountEntry& drive) {
    found.selection.mountIds.insert(drive.id);
    found.selection.mountPoints.insert(drive.mountPoint);
    found.selection.floppy = found.selection.floppy || drive.floppy >= 0;
  };
  for (size_t i = 0; i < paths.size(); ++i) {
    const std::string named = "drivolux: '" + SanitiseName(paths[i]) + "'";
    // A path without a fact of its own gets the default one, which counts as not answered.
    const PathFacts f = i < facts.size() ? facts[i] : PathFacts{};
    if (!f.answered) {
      found.errors.push_back(named + ": no answer within " +
                             std::to_string(host::ScanDeadline.count() / 1000) + " seconds");
      continue;
    }
    if (f.error != 0) {
      found.errors.push_back(named + ": " + std::strerror(f.error));
      continue;
    }
    const MountEntry* holding = nullptr;
    for (const MountEntry& e : entries) {
      // The sign is tested before the cast, which would turn a negative ID into a huge unsigned
      // one.
      if (e.id >= 0 && static_cast<uint64_t>(e.id) == f.mountId) holding = &e;
    }
    if (holding == nullptr) {
      if (rootUnlisted && root.answered && root.error == 0 && root.mountId == f.mountId) {
        choose(shown.front());
      } else {
        found.errors.push_back(named + " " + OnNoFilesystem(f.mode));
      }
      continue;
    }
    if (const MountEntry* drive = ShownMountOf(shown, *holding)) {
      choose(*drive);
      continue;
    }
    if (HoldsNoSpace(holding->fsType)) {
      found.errors.push_back(named + " is on a " + SanitiseName(holding->fsType) +
                             " filesystem, which holds no space");
      continue;
    }
    // Left out of the full report for its type: asked after its drives.
    std::vector<MountEntry>& added = found.selection.added;
    // Two paths on one tmpfs, or on two mounts of it with the same device number, share a single
    // added drive, so it is asked once.
    const auto same = std::find_if(added.begin(), added.end(), [holding](const MountEntry& a) {
      return a.id == holding->id || (a.major == holding->major && a.minor == holding->minor);
    });
    const MountEntry& drive = same != added.end() ? *same : added.emplace_back(AsDrive(*holding));
    choose(drive);
  }
  return found;
}

void KeepSelected(ScanOutcome& scan, const PathSelection& selection) {
  size_t withoutLetter = selection.mountIds.size();
  for (size_t n = 0; n < scan.letters.mounts.size(); ++n) {
    std::optional<MountEntry>& mount = scan.letters.mounts[n];
    if (mount && selection.mountIds.count(mount->id) != 0) {
      --withoutLetter;
      continue;
    }
    // The slot is emptied, not erased: index n stands for the letter in both arrays, and the other
    // drives must keep theirs.
    mount.reset();
    scan.letters.drives[n] = {};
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
  keepSelected(scan.leftOut.unreachable);
  std::vector<LeftOut::Failed> failed;
  for (LeftOut::Failed& f : scan.leftOut.failed) {
    if (selection.mountPoints.count(f.mountPoint) != 0) failed.push_back(std::move(f));
  }
  scan.leftOut.failed = std::move(failed);
  // Asked for, a filesystem that takes no letter for its size of 0 is news.
  scan.leftOut.empty = scan.emptyMounts;
  keepSelected(scan.leftOut.empty);
  // A selected filesystem without a letter, neither covered nor of size 0,
  // is one of those beyond Z:; one that did not answer, or answered an
  // error, keeps its letter.
  withoutLetter -= std::min(withoutLetter, scan.leftOut.covered.size() + scan.leftOut.empty.size());
  // With four selected, two lettered and one covered, 4 - 2 - 1 leaves 1 here. The lists had to be
  // filtered first, or mounts not selected would be subtracted too; the inner minimum keeps the
  // unsigned count from wrapping below 0.
  scan.leftOut.withoutLetter = std::min(scan.leftOut.withoutLetter, withoutLetter);
}

}  // namespace terminal
