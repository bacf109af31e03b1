#include "platform/terminal/drives/report_drives.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <unordered_map>

#include "platform/terminal/drives/file_text.h"
#include "platform/terminal/drives/path_lookup.h"
#include "platform/terminal/drives/path_selection.h"
#include "platform/terminal/drives/space_scan.h"

namespace terminal {

std::optional<int> FindReportDrives(const std::vector<std::string>& arguments,
                                    const std::vector<std::string>& questioned, Options& options,
                                    ReportDrives& drives) {
  const std::optional<std::string> table = ReadFileText("/proc/self/mountinfo");
  if (!table) {
    // Not an empty report: the drives are unknown, not absent.
    std::fprintf(stderr, "drivolux: cannot read the mount table: %s\n", std::strerror(errno));
    return 1;
  }
  drives.entries = ParseMountInfo(*table);
  if (options.paths.empty()) return std::nullopt;
  const auto end = std::chrono::steady_clock::now() + ScanDeadline;
  std::unordered_map<std::string, PathFacts> found;
  // Whether the words that read as switches are files decides whether the
  // command line is wrong, which is said before any filesystem is asked.
  if (!questioned.empty()) {
    const std::vector<PathFacts> facts = LookUpPaths(questioned, end);
    for (size_t i = 0; i < facts.size(); ++i) found.emplace(questioned[i], facts[i]);
    const ParsedCommandLine reread = ParseCommandLine(arguments, [&found](const std::string& path) {
      const auto f = found.find(path);
      // One that did not answer is a path, named as such.
      return f != found.end() && f->second.answered ? f->second.error : 0;
    });
    if (!reread.error.empty()) {
      std::fprintf(stderr, "%s\n", reread.error.c_str());
      return 2;  // a wrong command line
    }
    options.paths = reread.options.paths;
  }
  // The other paths, beside the filesystems' figures.
  std::vector<std::string> rest;
  for (const std::string& p : options.paths) {
    if (found.count(p) == 0) rest.push_back(p);
  }
  rest.push_back("/");  // for a root that the mount table does not list
  std::vector<PathFacts> restFacts;
  std::thread lookups([&restFacts, &rest, end] { restFacts = LookUpPaths(rest, end); });
  AskedMounts figures = AskMountFigures(SelectDriveMounts(drives.entries), drives.entries, end);
  lookups.join();
  const PathFacts root = restFacts.back();
  for (size_t i = 0; i + 1 < rest.size(); ++i) found.emplace(rest[i], restFacts[i]);
  std::vector<PathFacts> facts;
  for (const std::string& p : options.paths) facts.push_back(found[p]);
  const PathsFound paths = FindPathFilesystems(options.paths, facts, root, drives.entries);
  drives.pathErrors = paths.errors;
  if (paths.selection.mountIds.empty()) {
    // Nothing to show: no empty report that a script could take for one.
    for (const std::string& line : drives.pathErrors) std::fprintf(stderr, "%s\n", line.c_str());
    if (const int error = HelperStartError()) {
      std::fprintf(stderr, "drivolux: cannot start a helper to ask a filesystem: %s\n",
                   std::strerror(error));
    }
    return 1;
  }
  // A floppy's letter is in the report only when the scan takes in A:.
  if (paths.selection.floppy) options.floppies = true;

  AskedMounts added = AskMountFigures(paths.selection.added, drives.entries, end);
  figures.mounts.insert(figures.mounts.end(), added.mounts.begin(), added.mounts.end());
  figures.notAsked += added.notAsked;
  drives.selected = LetterScan(std::move(figures), options.floppies);
  KeepSelected(*drives.selected, paths.selection);
  return std::nullopt;
}

}  // namespace terminal
