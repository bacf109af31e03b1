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
#include <optional>
#include <string>
#include <vector>

#include "platform/dos_facts.h"
#include "platform/emulated/machine.h"
#include "platform/host/drive_answers.h"
#include "platform/pc_layout.h"
#include "platform/terminal/drives/mount_table.h"
#include "platform/terminal/drives/space_scan.h"

namespace terminal {

// Letters by number: 1 is A:, 2 B:, 3 C:, 26 Z:.
constexpr size_t RootLetter = 3;                 // C:, the filesystem mounted at "/"
constexpr size_t FirstOtherLetter = 4;           // D:, the first of the other filesystems
constexpr size_t LastLetter = pc::dos::Letters;  // Z:
constexpr size_t OtherLetters = LastLetter - FirstOtherLetter + 1;

// The letters, index 1 for A: to 26 for Z: (index 0 is unused): how the
// emulated DOS answers for each, and the filesystem that stands for it.
// Apart from a filesystem, A: and B: can be a floppy drive with no medium,
// which is a drive all the same. A filesystem that answered is a drive with
// its figures (fitted: host::FitFigures); a removable one that did not
// answer (or a floppy drive without a medium) fails the directory probe
// with "drive not ready"; any other letter without figures is no drive.
struct LetterTable {
  std::array<host::LetterFigures, LastLetter + 1> drives{};
  std::array<std::optional<MountEntry>, LastLetter + 1> mounts{};  // with what it answered
};

// The one rule for who takes no letter: a filesystem that answered with a
// size of 0, or whose mount point was covered by a later mount. One that did
// not answer in time, or answered an error, keeps its letter and does not
// answer as a drive.
bool TakesNoLetter(const SpaceFigures& Figures);

// Gives letters to Mounts, with their figures, by that rule; the floppy
// mounts A: and B:, "/" C:, the others D: onward in order; more filesystems
// than letters: the rest get none. The figures are fitted (host::FitFigures).
LetterTable AssignLetters(const std::vector<MountEntry>& Mounts,
                          const std::array<bool, 2>& FloppyDrives);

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
  std::vector<std::string> empty;        // asked for by a path, and of size 0
  size_t withoutLetter = 0;              // filesystems beyond the letters C: to Z:
};

// What kept the mounts asked out of the report, in mount table order.
LeftOut LeftOutOf(const std::vector<MountEntry>& Asked);

// The letters and what did not get one.
struct ScanOutcome {
  ScanOutcome(LetterTable L = {}, LeftOut O = {}) : letters(L), leftOut(std::move(O)) {}
  LetterTable letters;
  LeftOut leftOut;
  // Mount points that answered a size of 0, and so took no letter: no news
  // in the full report (KeepSelected tells of those asked for).
  std::vector<std::string> emptyMounts;
};

// The drive source over the mount table.
class MountSource : public emu::DriveSource {
 public:
  // Scan runs once, at the first question.
  explicit MountSource(std::function<ScanOutcome()> Scan) : scan_(std::move(Scan)) {}
  // What the scan's helpers left behind is reaped when the source goes.
  ~MountSource() { ReapFinishedHelpers(); }
  MountSource(const MountSource&) = delete;
  MountSource& operator=(const MountSource&) = delete;

  emu::DriveFixture Drive(int Number) override;

  bool Scanned() const { return scanned_; }
  const LetterTable& Letters() const { return letters_; }
  const LeftOut& Omissions() const { return leftOut_; }
  // Letters the program asked about and that answered: the drives it lists.
  std::vector<int> Listed() const;

  // The program wrote Cell (row x pc::TextColumns + column) of its text page
  // Page: the machine's onTextWrite. Where it writes a letter and then a
  // colon after it, it draws that letter's drive on the row; so the rows of
  // the drives are learned from the run, whatever the report's layout.
  void Written(const uint8_t* Page, int Cell);
  // The drive drawn last on a row: its letter's number (0 for none) and the
  // column of the letter.
  struct Drawn {
    int number = 0;
    int column = 0;
  };
  Drawn DrawnOn(int Row) const { return drawn_[static_cast<size_t>(Row)]; }

 private:
  std::function<ScanOutcome()> scan_;
  bool scanned_ = false;
  LetterTable letters_{};
  LeftOut leftOut_;
  std::array<bool, LastLetter + 1> asked_{};
  std::array<Drawn, pc::TextRows> drawn_{};
  int lastWritten_ = -1;  // the cell the program wrote before
};

// Asks for the figures of Mounts that can get a letter and no more: the
// floppy mounts, "/" and, in mount table order, as many others as there are
// letters from D: to Z:. Those that take no letter (TakesNoLetter) leave it
// to the next ones, which are asked within the same deadline. Gives the
// mounts asked, in mount table order, with their figures.
// The scanner is given the mounts of one round and answers for each.
using SpaceScanner = std::function<std::vector<SpaceFigures>(
    const std::vector<const MountEntry*>& Round, std::chrono::milliseconds Deadline)>;
struct AskedMounts {
  std::vector<MountEntry> mounts;
  size_t notAsked = 0;  // mounts beyond the letters
};
AskedMounts AskForLetters(const std::vector<MountEntry>& Mounts, const SpaceScanner& Scan,
                          std::chrono::milliseconds Deadline = ScanDeadline);

// The real questions: the figures of Mounts, drives of the mount table
// Entries (ParseMountInfo's, whole), asked by End as AskForLetters asks,
// those that answer from memory by the program itself.
AskedMounts AskMountFigures(const std::vector<MountEntry>& Mounts,
                            const std::vector<MountEntry>& Entries,
                            std::chrono::steady_clock::time_point End,
                            DueWork* Meanwhile = nullptr);

// The letters of the mounts asked, with sysfs for those that did not answer
// and, when the program scans from A: (FloppiesScanned), the floppy devices.
ScanOutcome LetterScan(AskedMounts Asked, bool FloppiesScanned);

// The real scan of the mount table Entries: its drives (SelectDriveMounts),
// asked by End.
ScanOutcome ScanMountTable(const std::vector<MountEntry>& Entries,
                           std::chrono::steady_clock::time_point End, bool FloppiesScanned,
                           DueWork* Meanwhile = nullptr);

}  // namespace terminal
