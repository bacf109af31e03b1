#include "platform/terminal/drives/drive_map.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "platform/host/drive_answers.h"
#include "platform/terminal/drives/memory_answers.h"

namespace terminal {

bool TakesNoLetter(const SpaceFigures& f) { return (f.answered && f.totalBytes == 0) || f.covered; }

LetterTable AssignLetters(const std::vector<MountEntry>& mounts,
                          const std::array<bool, 2>& floppyDrives) {
  LetterTable letters;
  for (size_t f = 0; f < 2; ++f) {
    host::LetterFigures& floppy = letters.drives[1 + f];
    floppy.present = floppy.removable = floppyDrives[f];
  }
  size_t next = FirstOtherLetter;
  for (const MountEntry& m : mounts) {
    if (TakesNoLetter(m.figures)) continue;
    size_t letter = 0;
    if (m.floppy >= 0) {
      letter = static_cast<size_t>(1 + m.floppy);
      if (letters.mounts[letter]) continue;
    } else if (m.isRoot) {
      letter = RootLetter;
    } else if (next <= LastLetter) {
      letter = next++;
    } else {
      continue;
    }
    letters.mounts[letter] = m;
    host::LetterFigures& drive = letters.drives[letter];
    drive.present = true;
    drive.answered = m.figures.answered;
    drive.removable = m.removable;
    drive.remote = m.remote;
    drive.totalBytes = m.figures.totalBytes;
    drive.freeBytes = m.figures.freeBytes;
  }
  host::FitFigures(letters.drives);
  return letters;
}

emu::DriveFixture MountSource::Drive(int number) {
  if (!scanned_) {
    scanned_ = true;
    ScanOutcome scan = scan_();
    letters_ = scan.letters;
    leftOut_ = std::move(scan.leftOut);
  }
  if (number < 1 || number > static_cast<int>(LastLetter)) return {};
  asked_[static_cast<size_t>(number)] = true;
  return host::AnswerOf(letters_.drives[static_cast<size_t>(number)]);
}

std::vector<int> MountSource::Listed() const {
  std::vector<int> listed;
  for (int n = 1; n <= static_cast<int>(LastLetter); ++n) {
    const auto i = static_cast<size_t>(n);
    if (asked_[i] && letters_.mounts[i] && letters_.drives[i].answered) {
      listed.push_back(n);
    }
  }
  return listed;
}

void MountSource::Written(const uint8_t* page, int cell) {
  const int column = cell % pc::TextColumns;
  // The colon right after the letter, as one text: not a colon written
  // beside a letter that stood there already.
  if (column > 0 && lastWritten_ == cell - 1 && page[2 * cell] == ':') {
    const uint8_t letter = page[2 * (cell - 1)];
    if (letter >= 'A' && letter <= 'Z') {
      drawn_[static_cast<size_t>(cell / pc::TextColumns)] = {letter - 'A' + 1, column - 1};
    }
  }
  lastWritten_ = cell;
}

AskedMounts AskForLetters(const std::vector<MountEntry>& mounts, const SpaceScanner& scan,
                          std::chrono::milliseconds deadline) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  std::vector<SpaceFigures> figures(mounts.size());
  std::vector<bool> asked(mounts.size(), false);
  std::array<bool, 2> floppyAsked{};
  bool rootAsked = false;
  size_t othersHolding = 0;  // others asked that keep a letter
  size_t next = 0;           // the first other not yet considered
  for (bool first = true;; first = false) {
    std::vector<size_t> round;
    for (size_t i = 0; i < mounts.size(); ++i) {
      const MountEntry& m = mounts[i];
      if (asked[i]) continue;
      if (m.floppy >= 0) {
        if (floppyAsked[static_cast<size_t>(m.floppy)]) continue;
        floppyAsked[static_cast<size_t>(m.floppy)] = true;
      } else if (m.isRoot) {
        if (rootAsked) continue;
        rootAsked = true;
      } else {
        if (i < next || othersHolding >= OtherLetters) continue;
        ++othersHolding;
        next = i + 1;
      }
      asked[i] = true;
      round.push_back(i);
    }
    if (round.empty()) break;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    // With no time left, the first round is still asked: those that answer
    // from memory do so at once, and the rest did not answer in time.
    if (left.count() <= 0 && !first) break;
    std::vector<const MountEntry*> roundMounts;
    for (size_t i : round) roundMounts.push_back(&mounts[i]);
    const std::vector<SpaceFigures> answers = scan(roundMounts, left);
    bool freed = false;
    for (size_t k = 0; k < round.size() && k < answers.size(); ++k) {
      const size_t i = round[k];
      figures[i] = answers[k];
      if (TakesNoLetter(answers[k])) {
        // No letter for this one: the next mount may have it.
        const MountEntry& m = mounts[i];
        if (m.floppy >= 0) {
          floppyAsked[static_cast<size_t>(m.floppy)] = false;
        } else if (!m.isRoot) {
          --othersHolding;
        }
        freed = true;
      }
    }
    if (!freed) break;
  }
  AskedMounts result;
  for (size_t i = 0; i < mounts.size(); ++i) {
    if (!asked[i] && mounts[i].floppy < 0 && !mounts[i].isRoot) ++result.notAsked;
    if (!asked[i]) continue;
    result.mounts.push_back(mounts[i]);
    result.mounts.back().figures = figures[i];
  }
  return result;
}

AskedMounts AskMountFigures(const std::vector<MountEntry>& mounts,
                            const std::vector<MountEntry>& entries,
                            std::chrono::steady_clock::time_point end, DueWork* meanwhile) {
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
  return AskForLetters(
      mounts,
      [meanwhile, &entries](const std::vector<const MountEntry*>& round,
                            std::chrono::milliseconds deadline) {
        std::vector<std::string> paths;
        std::vector<uint64_t> devices;
        std::vector<bool> here;
        for (const MountEntry* m : round) {
          paths.push_back(m->mountPoint);
          devices.push_back(m->device);
          here.push_back(AnswersFromMemory(*m, entries));
        }
        return AskFreeSpace(paths, deadline, StatvfsQuery, devices, meanwhile, here);
      },
      std::max(left, std::chrono::milliseconds(0)));
}

ScanOutcome LetterScan(AskedMounts asked, bool floppiesScanned) {
  FindRemovable(asked.mounts, BlockDevices());
  // Floppy drives with no medium mounted are seen only by a scan from A:.
  struct stat s;
  const auto floppyDevice = [&s, floppiesScanned](const char* path) {
    return floppiesScanned && stat(path, &s) == 0 && S_ISBLK(s.st_mode);
  };
  const std::array<bool, 2> floppies = {floppyDevice("/dev/fd0"), floppyDevice("/dev/fd1")};
  ScanOutcome scan(AssignLetters(asked.mounts, floppies), LeftOutOf(asked.mounts));
  scan.leftOut.withoutLetter = asked.notAsked;
  for (const MountEntry& m : asked.mounts) {
    if (m.figures.answered && m.figures.totalBytes == 0) scan.emptyMounts.push_back(m.mountPoint);
  }
  return scan;
}

ScanOutcome ScanMountTable(const std::vector<MountEntry>& entries,
                           std::chrono::steady_clock::time_point end, bool floppiesScanned,
                           DueWork* meanwhile) {
  return LetterScan(AskMountFigures(SelectDriveMounts(entries), entries, end, meanwhile),
                    floppiesScanned);
}

LeftOut LeftOutOf(const std::vector<MountEntry>& asked) {
  LeftOut out;
  for (const MountEntry& m : asked) {
    const SpaceFigures& f = m.figures;
    if (f.answered) continue;
    if (f.covered) {
      out.covered.push_back(m.mountPoint);
    } else if (f.error == ENAMETOOLONG) {
      out.unreachable.push_back(m.mountPoint);
    } else if (f.error != 0) {
      out.failed.push_back({f.error, m.mountPoint});
    } else {
      out.unanswered.push_back(m.mountPoint);
    }
  }
  return out;
}

}  // namespace terminal
