// The drives a run reports: the mount table, read once, and with paths on
// the command line the filesystems that hold them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/terminal/command/options.h"
#include "platform/terminal/drives/drive_map.h"
#include "platform/terminal/drives/mount_table.h"

namespace terminal {

// The mount table, and with paths their drives, already asked.
struct ReportDrives {
  std::vector<MountEntry> entries;
  std::optional<ScanOutcome> selected;  // with paths: their drives alone
  std::vector<std::string> pathErrors;  // a line for each path not shown
};

// With paths, the scan is done here, beside their lookups (each in helpers,
// under the one deadline), so that a path whose filesystem does not answer
// costs no more time than that filesystem; what the full report leaves out
// for its type is asked after, with what is left of it. questioned are the
// words of arguments that read as switches (those the first reading of the
// command line asked about): they are looked up first, and the command line
// is read once more by what was found, so that a wrong command line is said
// without waiting for any filesystem but theirs. Gives the exit code when
// the run ends here: the mount table cannot be read, a word is no switch and
// no file, or no path can be shown (each named on standard error).
std::optional<int> FindReportDrives(const std::vector<std::string>& arguments,
                                    const std::vector<std::string>& questioned, Options& options,
                                    ReportDrives& drives);

}  // namespace terminal
