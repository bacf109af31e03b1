// Runs our DOS programs on FreeDOS in qemu, headless: the FreeDOS floppy
// boots on A:, C: is an IDE disk with one FAT32 partition, and QEXIT.COM ends
// qemu. Either HARNESS.COM runs the child there with scripted keys, or the
// boot's batch file runs DRIVOLUX.COM itself while the test presses keys on
// qemu's keyboard; what they record is read back from C: with mtools.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/dos/harness_record.h"
#include "tests/freedos/qmp.h"
#include "tests/freedos/screen_shot.h"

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
  double seconds = 0;     // wall time of the (last) qemu run
  int boots = 0;          // 2 when the first boot hung before the batch file
  std::string screen;     // 25 rows of text
  std::string log;        // what the tools and qemu printed, for messages
  DiskCount disk;
  bool haveRecord = false;
  harness::Record record{};
};

// Boots, runs and ends within timeoutSeconds.
Outcome RunHarness(const HarnessRun& run, double timeoutSeconds = 60);

// The running machine as a user at its keyboard sees it, through QMP.
class Live {
 public:
  explicit Live(Qmp& qmp) : qmp_(qmp) {}
  std::string Screen();
  // Reads the screen until it shows text; false when seconds pass first.
  bool WaitFor(const std::string& text, double seconds);
  // The keys pressed together and let go, by qemu's key codes.
  bool Press(const std::vector<std::string>& keys);
  // The screen as WaitFor last read it.
  const std::string& LastScreen() const { return last_; }

 private:
  Qmp& qmp_;
  std::string last_;
};

// A run of DRIVOLUX.COM as a user runs it, with no keyboard hook (unless a
// loader brings one): the
// AUTOEXEC.BAT sets DOS's BREAK, runs the set-up lines, fills the screen with
// lines of its own, takes a shot of it (SHOT.COM), runs the program with the
// tail, takes a shot again with the exit code that IF ERRORLEVEL finds, and
// ends qemu. Meanwhile keys reads the screen and presses keys; it gives false
// when something it waited for never came.
struct KeysRun {
  Machine machine;
  bool breakOn = false;
  std::vector<std::string> setUp;  // batch lines, such as "VMODE.COM 50"
  // Words in front of the program's name on its batch line, such as
  // "KEYAHEAD.COM 3": a loader that runs it.
  std::string loader;
  std::string tail;
  std::function<bool(Live&)> keys;
};

struct KeysOutcome {
  bool ended = false;     // qemu ended through QEXIT.COM in time
  bool keysDone = false;  // keys gave true
  double seconds = 0;     // wall time of the (last) qemu run
  int boots = 0;          // 2 when the first boot hung before the batch file
  // Where keys last looked, or where the machine stood when it did not end.
  std::string screen;
  std::string log;
  bool haveShots = false;
  shot::Record before{}, after{};  // just before and just after the program
};

KeysOutcome RunWithKeys(const KeysRun& run, double timeoutSeconds = 30);

}  // namespace qemu
