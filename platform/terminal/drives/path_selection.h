// The filesystems that hold the paths given on the command line: the report
// then lists their drives alone, each under the letter it has in the full
// report, so all of them are still asked and lettered as usual. A path on a
// filesystem the full report leaves out for its type (tmpfs and the like) is
// shown all the same: that filesystem is asked after the full report's
// drives, and so takes the first letter after theirs.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "platform/terminal/drives/drive_map.h"
#include "platform/terminal/drives/mount_table.h"
#include "platform/terminal/drives/path_lookup.h"

namespace terminal {

// The shown mounts chosen (by their mount IDs), and their mount points.
struct PathSelection {
  std::set<int> mountIds;
  std::set<std::string> mountPoints;
  bool floppy = false;  // one is A: or B:, which the scan reaches only with /F
  // Filesystems of the paths that the full report leaves out for their type,
  // as drives, in the order of the paths: asked after the full report's.
  std::vector<MountEntry> added;
};

// The shown mount (SelectDriveMounts) that stands for Holding's filesystem:
// the same device, or the same /dev/ source. Null when it is not shown.
const MountEntry* ShownMountOf(const std::vector<MountEntry>& Shown, const MountEntry& Holding);

struct PathsFound {
  PathSelection selection;
  // One line for each path that cannot be shown: it does not exist, did not
  // answer, is on a filesystem that holds no space, or on none.
  std::vector<std::string> errors;
};

// Each path's filesystem, by what its lookup found (Facts, one a path) and
// the mount table Entries; Root is what the lookup of "/" found, for a root
// that the table does not list.
PathsFound FindPathFilesystems(const std::vector<std::string>& Paths,
                               const std::vector<PathFacts>& Facts, const PathFacts& Root,
                               const std::vector<MountEntry>& Entries);

// Only the selected filesystems' letters stay; of what was left out, only
// what was theirs.
void KeepSelected(ScanOutcome& Scan, const PathSelection& Selection);

}  // namespace terminal
