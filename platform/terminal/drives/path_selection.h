// The filesystems that hold the paths given on the command line: the report
// then lists their drives alone, each under the letter it has in the full
// report, so all of them are still asked and lettered as usual.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "platform/terminal/drives/drive_map.h"
#include "platform/terminal/drives/mount_table.h"

namespace terminal {

// The shown mounts chosen (by their mount IDs), and their mount points.
struct PathSelection {
  std::set<int> mountIds;
  std::set<std::string> mountPoints;
  bool floppy = false;  // one is A: or B:, which the scan reaches only with /F
};

// Of Entries (the whole mount table), the mount that holds Path: a path
// without links, "." or ".." (realpath's), whose own device (stat) is
// Device. Of the mounts at Path or at a folder above it that no later mount
// at the same point hides, the deepest whose device is Device; when none
// is (a device number of the filesystem's own, as overlay gives its files),
// the deepest. Null when none is (no "/").
const MountEntry* HoldingMount(const std::vector<MountEntry>& Entries, const std::string& Path,
                               uint64_t Device);

// The shown mount (SelectDriveMounts) that stands for Holding's filesystem:
// the same device, or the same /dev/ source. Null when it is not shown.
const MountEntry* ShownMountOf(const std::vector<MountEntry>& Shown, const MountEntry& Holding);

struct PathsFound {
  PathSelection selection;
  std::string error;  // the line for the first path that cannot be shown
};

// Each path's filesystem by the mount table Entries: a path that cannot be
// resolved, or whose filesystem is not shown (proc, tmpfs and the like), is
// an error.
PathsFound FindPathFilesystems(const std::vector<std::string>& Paths,
                               const std::vector<MountEntry>& Entries);

// Only the selected filesystems' letters stay; of what was left out, only
// what was theirs.
void KeepSelected(ScanOutcome& Scan, const PathSelection& Selection);

}  // namespace terminal
