// Runs our DOS programs on FreeDOS in qemu, headless: the FreeDOS floppy
// boots on A:, C: is an IDE disk with one FAT32 partition, HARNESS.COM runs
// the child there with scripted keys and QEXIT.COM ends qemu; the record is
// read back from C: with mtools.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/dos/harness_record.h"

namespace qemu {

// The second floppy drive: none, a drive without a medium, or a drive with a
// 1.44 MB medium holding some files.
enum class SecondFloppy { None, Empty, Medium };

struct Machine {
  std::string name;                        // a folder of its own under the build
  uint64_t diskBytes = uint64_t{8} << 30;  // C:, a sparse image
  // Files of these sizes (zeros) on C:, beside the programs.
  std::vector<std::pair<std::string, uint64_t>> fillers;
  SecondFloppy secondFloppy = SecondFloppy::None;
  // The files on B:'s medium: name, content.
  std::vector<std::pair<std::string, std::string>> floppyFiles;
  // Host folders whose contents go onto C:'s root, subfolders and all (an
  // unpacked package).
  std::vector<std::string> trees;
};

// Empty when qemu and the disk tools can be run; otherwise what is missing.
std::string Missing();

// C: as mtools counts it just before the boot.
struct DiskCount {
  uint32_t clusterBytes = 0;
  uint32_t dataClusters = 0;
  uint32_t freeClusters = 0;
};

struct HarnessRun {
  Machine machine;
  // A built program, copied to C:'s root; or a DOS path (C:\BIN\X.COM) to
  // one that a tree brings.
  std::string program = "DRIVOLUX.COM";
  std::string tail;
  std::vector<std::string> steps;  // "K 1 4400", as HARNESS.COM reads them
};

struct Outcome {
  bool ended = false;     // qemu ended through QEXIT.COM in time
  bool timedOut = false;  // and then screen holds where it stopped
  double seconds = 0;     // wall time of the qemu run
  std::string screen;     // 25 rows of text
  std::string log;        // what the tools and qemu printed, for messages
  DiskCount disk;
  bool haveRecord = false;
  harness::Record record{};
};

// Boots, runs and ends within timeoutSeconds.
Outcome RunHarness(const HarnessRun& run, double timeoutSeconds = 60);

}  // namespace qemu
