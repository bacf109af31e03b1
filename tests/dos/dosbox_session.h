// Runs our DOS programs in DOSBox, headless, and hands back what they wrote.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tests/dos/harness_record.h"
#include "tests/dos/harness_run.h"

namespace dosbox {

// A drive letter as DOSBox is to provide it.
struct Mount {
  char letter = 'C';
  // "dir": an empty folder of its own; "floppy": a 1.44 MB image (imgmount).
  std::string kind = "dir";
  // bytes per sector, sectors per cluster, total clusters, free clusters
  unsigned geometry[4] = {512, 8, 2000, 1000};
};

struct Session {
  std::string name;                  // a folder of its own under the build
  std::string machine = "svga_s3";   // or "hercules"
  std::vector<std::string> before;   // shell commands before the program
  std::vector<Mount> mounts;         // the program's own folder is the first
  std::vector<std::string> programs; // files to copy into that folder
  // Further files for that folder: name, content.
  std::vector<std::pair<std::string, std::string>> files;
  std::string command;               // what the autoexec runs there
};

// Empty when DOSBox can be run; otherwise what is missing.
std::string Missing();

struct Outcome {
  bool ran = false;        // DOSBox started and ended in time
  double seconds = 0;      // wall time of the DOSBox run
  std::string folder;      // the program's folder on the host
  std::string log;         // DOSBox's own output, for messages
};

Outcome Run(const Session& session);

// A run of HARNESS.COM: the child, its tail and the steps ("K 1 4400").
struct HarnessRun {
  Session session;
  std::string program = "DRIVOLUX.COM";
  std::string tail;
  std::vector<std::string> steps;
};

struct HarnessOutcome {
  Outcome outcome;
  bool haveRecord = false;
  harness::Record record{};
};

HarnessOutcome RunHarness(const HarnessRun& run);

using harness::ProgramPath;
using harness::ReadText;

}  // namespace dosbox
