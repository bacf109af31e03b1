/*
 * Gets the size and free space of filesystems by path, either in this process or in helpers.
 * AskFreeSpace splits the paths by that choice, and both ways run AskPath, which compares devices
 * before it queries. Each answer lands at its path's own index, whichever way it took.
 */
#include "platform/terminal/drives/space_scan.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <cerrno>

#include "platform/terminal/drives/helper_asks.h"

namespace terminal {
namespace {

// Holds at UINT64_MAX when the product does not fit, where wrapping could turn a huge size into a
// small one.
uint64_t Times(uint64_t a, uint64_t b) {
  uint64_t product = 0;
  if (__builtin_mul_overflow(a, b, &product)) return UINT64_MAX;
  return product;
}

// One path's figures, asked where this runs: with Device, not asked when the
// path does not reach it.
SpaceFigures AskPath(const char* path, uint64_t device, SpaceQuery query) {
  SpaceFigures figures;
  struct stat reached;
  // Cleared so that a query that fails without setting errno gives EIO below, not an older call's
  // error.
  errno = 0;
  if (device != 0 && stat(path, &reached) != 0) {
    figures.error = errno;  // a filesystem in trouble, or a path too long to follow
  } else if (device != 0 && reached.st_dev != device) {
    figures.covered = true;
  } else if (query(path, figures)) {
    figures.answered = true;
  } else {
    figures.error = errno != 0 ? errno : EIO;
  }
  return figures;
}

}  // namespace

bool StatvfsQuery(const char* path, SpaceFigures& figures) {
  struct statvfs s;
  if (statvfs(path, &s) != 0) return false;
  // Block counts are in f_frsize units; f_bsize stands in when that is 0. 1000 blocks of 4096 give
  // 4096000 bytes.
  const uint64_t unit = s.f_frsize != 0 ? s.f_frsize : s.f_bsize;
  figures.totalBytes = Times(s.f_blocks, unit);
  figures.freeBytes = Times(s.f_bavail, unit);
  return true;
}

std::vector<SpaceFigures> AskFreeSpace(const std::vector<std::string>& paths,
                                       std::chrono::milliseconds deadline, SpaceQuery query,
                                       const std::vector<uint64_t>& devices, DueWork* meanwhile,
                                       const std::vector<bool>& here) {
  std::vector<SpaceFigures> figures(paths.size());
  if (paths.empty()) return figures;
  if (!here.empty()) {
    // Those the program asks itself first; the helpers are for the rest.
    std::vector<std::string> rest;
    std::vector<uint64_t> restDevices;
    std::vector<size_t> restAt;
    for (size_t i = 0; i < paths.size(); ++i) {
      const uint64_t device = i < devices.size() ? devices[i] : 0;
      if (i < here.size() && here[i]) {
        figures[i] = AskPath(paths[i].c_str(), device, query);
      } else {
        rest.push_back(paths[i]);
        restDevices.push_back(device);
        restAt.push_back(i);
      }
    }
    // The flags are left out of this call, so it recurses no further. With here {1, 0, 1}, restAt
    // is {1} and answers[0] goes to figures[1].
    const std::vector<SpaceFigures> answers =
        AskFreeSpace(rest, deadline, query, restDevices, meanwhile);
    for (size_t k = 0; k < answers.size(); ++k) figures[restAt[k]] = answers[k];
    return figures;
  }
  const auto end = std::chrono::steady_clock::now() + deadline;
  return AskInHelpers<SpaceFigures>(
      paths.size(), end,
      [&](size_t i) {
        return AskPath(paths[i].c_str(), i < devices.size() ? devices[i] : 0, query);
      },
      meanwhile);
}

}  // namespace terminal
