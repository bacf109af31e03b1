#include "platform/terminal/drives/drive_map.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "platform/host/drive_answers.h"
#include "platform/terminal/drives/file_text.h"
#include "platform/terminal/process/run_failure.h"

namespace terminal {

DriveLetters AssignLetters(const std::vector<DriveMount>& mounts,
                           const std::array<bool, 2>& floppyDrives) {
  DriveLetters letters{};
  for (int f = 0; f < 2; ++f) letters[static_cast<size_t>(1 + f)].floppyDevice = floppyDrives[static_cast<size_t>(f)];
  size_t next = 4;  // D:
  for (const DriveMount& m : mounts) {
    const SpaceFigures& f = m.figures;
    if ((f.answered && f.totalBytes == 0) || f.covered) continue;
    size_t letter = 0;
    if (m.floppy >= 0) {
      letter = static_cast<size_t>(1 + m.floppy);
      if (letters[letter].mounted) continue;
    } else if (m.isRoot) {
      letter = 3;
    } else if (next <= 26) {
      letter = next++;
    } else {
      continue;
    }
    letters[letter].mounted = true;
    letters[letter].mount = m;
  }
  FitFigures(letters);
  return letters;
}

void FitFigures(DriveLetters& letters) {
  std::vector<SpaceFigures*> answered;
  std::vector<host::ByteCounts> bytes;
  for (LetterDrive& d : letters) {
    if (!d.mounted || !d.mount.figures.answered) continue;
    answered.push_back(&d.mount.figures);
    bytes.push_back({d.mount.figures.totalBytes, d.mount.figures.freeBytes});
  }
  host::FitFigures(bytes);
  for (size_t i = 0; i < answered.size(); ++i) {
    answered[i]->totalBytes = bytes[i].totalBytes;
    answered[i]->freeBytes = bytes[i].freeBytes;
  }
}

emu::DriveFixture FixtureOf(const LetterDrive& d) {
  host::LetterFigures letter;
  letter.present = d.mounted || d.floppyDevice;
  letter.answered = d.mounted && d.mount.figures.answered;
  letter.removable = d.mounted ? d.mount.removable : d.floppyDevice;
  letter.remote = d.mounted && d.mount.remote;
  letter.bytes = {d.mount.figures.totalBytes, d.mount.figures.freeBytes};
  return host::AnswerOf(letter);
}

emu::DriveFixture MountDrives::Drive(int number) {
  if (!scanned_) {
    scanned_ = true;
    if (beforeScan) beforeScan();
    DriveScan scan = scan_();
    letters_ = scan.letters;
    leftOut_ = std::move(scan.leftOut);
  }
  if (number < 1 || number > 26) return {};
  asked_[static_cast<size_t>(number)] = true;
  return FixtureOf(letters_[static_cast<size_t>(number)]);
}

std::vector<int> MountDrives::Listed() const {
  std::vector<int> listed;
  for (int n = 1; n <= 26; ++n) {
    const LetterDrive& d = letters_[static_cast<size_t>(n)];
    if (asked_[static_cast<size_t>(n)] && d.mounted && d.mount.figures.answered) {
      listed.push_back(n);
    }
  }
  return listed;
}

AskedMounts AskForLetters(const std::vector<DriveMount>& mounts, const SpaceScanner& scan,
                          std::chrono::milliseconds deadline) {
  constexpr size_t OtherLetters = 23;  // D: to Z:
  const auto end = std::chrono::steady_clock::now() + deadline;
  std::vector<SpaceFigures> figures(mounts.size());
  std::vector<bool> asked(mounts.size(), false);
  std::array<bool, 2> floppyAsked{};
  bool rootAsked = false;
  size_t othersHolding = 0;  // others asked that keep a letter
  size_t next = 0;           // the first other not yet considered
  for (;;) {
    std::vector<size_t> round;
    for (size_t i = 0; i < mounts.size(); ++i) {
      const DriveMount& m = mounts[i];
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
    if (left.count() <= 0) break;
    std::vector<std::string> paths;
    std::vector<uint64_t> devices;
    for (size_t i : round) {
      paths.push_back(mounts[i].mountPoint);
      devices.push_back(mounts[i].device);
    }
    const std::vector<SpaceFigures> answers = scan(paths, devices, left);
    bool freed = false;
    for (size_t k = 0; k < round.size() && k < answers.size(); ++k) {
      const size_t i = round[k];
      figures[i] = answers[k];
      if ((answers[k].answered && answers[k].totalBytes == 0) || answers[k].covered) {
        // No letter for this one: the next mount may have it.
        const DriveMount& m = mounts[i];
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

DriveScan ScanMountedDrives() {
  const std::optional<std::string> table = ReadFileText("/proc/self/mountinfo");
  if (!table) {
    // Not an empty report: the drives are unknown, not absent.
    FailRun("cannot read the mount table", errno);
    return {};
  }
  const std::vector<DriveMount> mounts = SelectDriveMounts(ParseMountInfo(*table));
  AskedMounts asked = AskForLetters(
      mounts, [](const std::vector<std::string>& paths, const std::vector<uint64_t>& devices,
                 std::chrono::milliseconds deadline) {
        return ScanSpace(paths, deadline, StatvfsQuery, devices);
      });
  FindRemovable(asked.mounts, BlockDevices());
  struct stat s;
  const std::array<bool, 2> floppies = {stat("/dev/fd0", &s) == 0 && S_ISBLK(s.st_mode),
                                        stat("/dev/fd1", &s) == 0 && S_ISBLK(s.st_mode)};
  DriveScan scan(AssignLetters(asked.mounts, floppies), LeftOutOf(asked.mounts));
  scan.leftOut.withoutLetter = asked.notAsked;
  return scan;
}

LeftOut LeftOutOf(const std::vector<DriveMount>& asked) {
  LeftOut out;
  for (const DriveMount& m : asked) {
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
