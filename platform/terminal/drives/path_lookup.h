// The paths given on the command line, looked up where a path on a stuck
// filesystem cannot stop the program: in helper processes, under the same
// deadline as the filesystems' figures (helper_asks.h). What comes back is
// the mount that holds each path, by its ID in the mount table, so the path
// itself is never resolved in the program.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace terminal {

// What the lookup of one path found.
struct PathFacts {
  bool answered = false;  // false: no answer by the deadline
  int error = 0;          // the errno the lookup answered; 0 when it found the path
  uint64_t mountId = 0;   // the mount that holds it (the mount table's ID)
  uint32_t mode = 0;      // its file type (S_IFMT bits)
};

// A path that names the program's own descriptors or files (/proc/self/...,
// /dev/fd/N, /dev/stdin and the like) as a helper reaches them: by the
// program's process ID, Pid, since a helper's own are not the program's.
std::string AsSeenByTheProgram(const std::string& Path, pid_t Pid);

// Looks up every path at once (a helper's statx, links followed), and gives
// what each one found in the same order; those that did not answer by End
// are not answered.
std::vector<PathFacts> LookUpPaths(const std::vector<std::string>& Paths,
                                   std::chrono::steady_clock::time_point End);

}  // namespace terminal
