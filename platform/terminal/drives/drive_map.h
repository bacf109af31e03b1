// The drive letters of the terminal build: C: is "/", D: onward the other
// shown filesystems in mount table order, A: and B: the floppy drives. The
// emulated DOS asks for a drive whenever a call needs one; the first question
// starts the scan of every mount's figures, so that the scanning notice is on
// the screen while it runs.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/emulated/machine.h"
#include "platform/host/drive_answers.h"
#include "platform/terminal/drives/mount_table.h"
#include "platform/terminal/drives/space_scan.h"

namespace terminal {

// A drive letter's place: apart from the mount that may stand for it, A: and
// B: can be a floppy drive with no medium, which is a drive all the same.
struct LetterDrive {
  bool mounted = false;       // a filesystem stands for this letter
  bool floppyDevice = false;  // A: or B: with a drive but no medium mounted
  DriveMount mount;           // its figures answered: they came within the deadline
};

// Index 1 is A:, 26 is Z:; index 0 is unused.
using DriveLetters = std::array<LetterDrive, 27>;

// Gives letters to Mounts, with their figures. A filesystem that answered with a size of 0, or whose mount point was
// covered, is left out and takes no letter;
// one that did not answer keeps its letter and does not answer as a drive.
// More filesystems than letters: the rest get none. The figures are fitted
// (FitFigures).
DriveLetters AssignLetters(const std::vector<DriveMount>& Mounts,
                           const std::array<bool, 2>& FloppyDrives);

// The figures that answered fitted to what the report can show
// (host::FitFigures).
void FitFigures(DriveLetters& Letters);

// How the emulated DOS sees the letter: a filesystem that answered is a drive
// with its byte counts; a removable one that did not answer (or a floppy drive
// without a medium) fails the directory probe with "drive not ready"; any
// other letter without figures is no drive.
emu::DriveFixture FixtureOf(const LetterDrive& Drive);

// What a scan left out, for the user to be told after the screen is given
// back: each mount point asked that did not give its figures, by what kept
// it out.
struct LeftOut {
  std::vector<std::string> unanswered;  // no answer in time
  struct Failed {
    int error;  // the errno its filesystem answered
    std::string mountPoint;
  };
  std::vector<Failed> failed;
  std::vector<std::string> unreachable;  // a path longer than a path can be
  std::vector<std::string> covered;      // covered by a later mount
  size_t withoutLetter = 0;              // filesystems beyond the letters C: to Z:
};

// What kept the mounts asked out of the report, in mount table order.
LeftOut LeftOutOf(const std::vector<DriveMount>& Asked);

// The letters and what did not get one.
struct DriveScan {
  DriveScan(DriveLetters L = {}, LeftOut O = {}) : letters(L), leftOut(std::move(O)) {}
  DriveLetters letters;
  LeftOut leftOut;
};

// The drive source over the mount table.
class MountDrives : public emu::DriveSource {
 public:
  // Scan runs once, at the first question.
  explicit MountDrives(std::function<DriveScan()> Scan) : scan_(std::move(Scan)) {}
  // Runs right before the scan (to show the scanning notice).
  std::function<void()> beforeScan;

  emu::DriveFixture Drive(int Number) override;

  bool Scanned() const { return scanned_; }
  const DriveLetters& Letters() const { return letters_; }
  const LeftOut& Omissions() const { return leftOut_; }
  // Letters the program asked about and that answered: the drives it lists.
  std::vector<int> Listed() const;

 private:
  std::function<DriveScan()> scan_;
  bool scanned_ = false;
  DriveLetters letters_{};
  LeftOut leftOut_;
  std::array<bool, 27> asked_{};
};

// Asks for the figures of Mounts that can get a letter and no more: the
// floppy mounts, "/" and, in mount table order, as many others as there are
// letters from D: to Z:. Those that answer with a size of 0 take no letter,
// so the next ones are asked for the letters they leave, within the same
// deadline. Gives the mounts asked, in mount table order, with their figures.
// A mount whose mount point was covered takes no letter either.
using SpaceScanner = std::function<std::vector<SpaceFigures>(
    const std::vector<std::string>& Paths, const std::vector<uint64_t>& Devices,
    std::chrono::milliseconds Deadline)>;
struct AskedMounts {
  std::vector<DriveMount> mounts;
  size_t notAsked = 0;  // mounts beyond the letters
};
AskedMounts AskForLetters(const std::vector<DriveMount>& Mounts, const SpaceScanner& Scan,
                          std::chrono::milliseconds Deadline = ScanDeadline);

// The real scan: the mount table, sysfs, the floppy devices, the helpers.
DriveScan ScanMountedDrives();

}  // namespace terminal
