// The free-space figures of mounted filesystems, asked where a stuck
// filesystem cannot stop the program: by helper processes, under one deadline
// (helper_asks.h). A path that answers from memory needs no helper: the
// program asks it itself.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/unanswered.h"
#include "platform/terminal/drives/helper_asks.h"
#include "platform/terminal/process/run.h"

namespace terminal {

// What a helper answers for one path. The scan knows paths, not mounts, and
// this is what comes back from its helpers; a mount keeps it as its figures.
struct SpaceFigures {
  bool answered = false;
  uint64_t totalBytes = 0;  // f_blocks x f_frsize
  uint64_t freeBytes = 0;   // f_bavail x f_frsize: what the user can still write
  bool covered = false;     // the path reaches another filesystem than the mount's
  int error = 0;            // the errno its stat or statvfs answered; 0 when none did
};

// Runs in a helper process, or in the program for a path it asks itself:
// fills the figures of Path, false when it fails, and errno then says why.
using SpaceQuery = bool (*)(const char* Path, SpaceFigures& Figures);
bool StatvfsQuery(const char* Path, SpaceFigures& Figures);

using host::ScanDeadline;

// Asks every path at once and gives the figures in the same order. With
// Devices (one per path, 0 for none), a path whose own device (stat) is not
// the one given is not asked: its mount point was covered by a later mount
// on a folder above it, and the path now leads into that one. A stat that
// fails is an error, not a covering: the path is not asked either. While it
// waits for its helpers it does Meanwhile's work when that falls due. The
// paths marked in Here (one flag a path) are asked by the program itself,
// before any helper starts: only those that answer from memory
// (memory_answers.h) may be.
std::vector<SpaceFigures> AskFreeSpace(const std::vector<std::string>& Paths,
                                       std::chrono::milliseconds Deadline = ScanDeadline,
                                       SpaceQuery Query = StatvfsQuery,
                                       const std::vector<uint64_t>& Devices = {},
                                       DueWork* Meanwhile = nullptr,
                                       const std::vector<bool>& Here = {});

}  // namespace terminal
