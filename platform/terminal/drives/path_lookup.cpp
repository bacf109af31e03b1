/*
 * Finds which mount holds each path, with one statx per path run in helper processes. LookUpPaths
 * first passes every path through AsSeenByTheProgram, then hands AskInHelpers a function that
 * turns index i into the PathFacts of path i. An errno counts as an answer too.
 */
#include "platform/terminal/drives/path_lookup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <string_view>

#include "platform/terminal/drives/helper_asks.h"

namespace terminal {

std::string AsSeenByTheProgram(const std::string& path, pid_t pid) {
  const std::string own = "/proc/" + std::to_string(pid);
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 6> names = {{
      {"/proc/self", ""},
      {"/proc/thread-self", ""},
      {"/dev/fd", "/fd"},
      {"/dev/stdin", "/fd/0"},
      {"/dev/stdout", "/fd/1"},
      {"/dev/stderr", "/fd/2"},
  }};
  for (const auto& [name, inProc] : names) {
    if (path.compare(0, name.size(), name) != 0) continue;
    // The name must end at a whole component: "/dev/fd/3" for process 42 becomes "/proc/42/fd/3",
    // while "/dev/fd0", a floppy, goes on with '0' and stays as it is.
    if (path.size() != name.size() && path[name.size()] != '/') continue;
    return own + std::string(inProc) + path.substr(name.size());
  }
  return path;
}

std::vector<PathFacts> LookUpPaths(const std::vector<std::string>& paths,
                                   std::chrono::steady_clock::time_point end) {
  std::vector<std::string> reached;
  reached.reserve(paths.size());
  // Taken here, before the helpers are asked: inside one, getpid would give the helper's own ID.
  const pid_t program = getpid();
  for (const std::string& p : paths) reached.push_back(AsSeenByTheProgram(p, program));
  return AskInHelpers<PathFacts>(reached.size(), end, [&reached](size_t i) {
    PathFacts facts;
    facts.answered = true;
    struct statx s;
    const std::string& path = reached[i];
    if (path.empty()) {
      facts.error = ENOENT;
    } else if (statx(AT_FDCWD, path.c_str(), 0, STATX_TYPE | STATX_MNT_ID, &s) != 0) {
      facts.error = errno;
    } else if ((s.stx_mask & STATX_MNT_ID) == 0) {
      facts.error = ENOSYS;  // a kernel that does not name the mount
    } else {
      facts.mountId = s.stx_mnt_id;
      facts.mode = s.stx_mode & S_IFMT;
    }
    return facts;
  });
}

}  // namespace terminal
