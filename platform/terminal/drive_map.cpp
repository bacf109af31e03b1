#include "platform/terminal/drive_map.h"

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace terminal {

DriveLetters AssignLetters(const std::vector<DriveMount>& mounts,
                           const std::vector<SpaceFigures>& figures,
                           const std::array<bool, 2>& floppyDrives) {
  DriveLetters letters{};
  for (int f = 0; f < 2; ++f) letters[static_cast<size_t>(1 + f)].floppyDevice = floppyDrives[static_cast<size_t>(f)];
  size_t next = 4;  // D:
  for (size_t i = 0; i < mounts.size(); ++i) {
    const DriveMount& m = mounts[i];
    const SpaceFigures f = i < figures.size() ? figures[i] : SpaceFigures{};
    if (f.answered && f.totalBytes == 0) continue;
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
    letters[letter].answered = f.answered;
    letters[letter].mount = m;
    letters[letter].figures = f;
  }
  FitFigures(letters);
  return letters;
}

void FitFigures(DriveLetters& letters) {
  uint64_t others = 0;  // the sizes within bounds, added up
  int oversized = 0;
  for (const LetterDrive& d : letters) {
    if (!d.mounted || !d.answered) continue;
    if (d.figures.totalBytes > LargestShownBytes) {
      ++oversized;
    } else {
      others = std::min(others + d.figures.totalBytes, LargestShownBytes);
    }
  }
  uint64_t share = LargestShownBytes;
  if (oversized > 0 && others < LargestShownBytes) {
    share = (LargestShownBytes - others) / static_cast<uint64_t>(oversized);
  }
  for (LetterDrive& d : letters) {
    SpaceFigures& f = d.figures;
    if (f.totalBytes > LargestShownBytes) f.totalBytes = share;
    f.freeBytes = std::min(f.freeBytes, f.totalBytes);
  }
}

emu::DriveFixture FixtureOf(const LetterDrive& d) {
  emu::DriveFixture fixture;
  if (d.mounted && d.answered) {
    fixture = emu::DriveFixture::FromBytes(d.figures.totalBytes, d.figures.freeBytes);
    fixture.present = true;
    fixture.removable = d.mount.removable;
    fixture.remote = d.mount.remote;
    fixture.currentDirectory = "";
    return fixture;
  }
  if ((d.mounted && d.mount.removable) || (!d.mounted && d.floppyDevice)) {
    fixture.present = true;
    fixture.removable = true;
    fixture.remote = d.mounted && d.mount.remote;
    fixture.errorOnDirectory = emu::CriticalError{};
    fixture.errorOnFreeSpace = emu::CriticalError{};
    return fixture;
  }
  return fixture;  // no drive
}

emu::DriveFixture MountDrives::Drive(int number) {
  if (!scanned_) {
    scanned_ = true;
    if (beforeScan) beforeScan();
    letters_ = scan_();
  }
  if (number < 1 || number > 26) return {};
  asked_[static_cast<size_t>(number)] = true;
  return FixtureOf(letters_[static_cast<size_t>(number)]);
}

std::vector<int> MountDrives::Listed() const {
  std::vector<int> listed;
  for (int n = 1; n <= 26; ++n) {
    const LetterDrive& d = letters_[static_cast<size_t>(n)];
    if (asked_[static_cast<size_t>(n)] && d.mounted && d.answered) listed.push_back(n);
  }
  return listed;
}

DriveLetters ScanMountedDrives() {
  std::ifstream in("/proc/self/mountinfo");
  std::stringstream text;
  text << in.rdbuf();
  const std::vector<DriveMount> mounts =
      SelectDriveMounts(ParseMountInfo(text.str()), BlockDevices());
  std::vector<std::string> paths;
  paths.reserve(mounts.size());
  for (const DriveMount& m : mounts) paths.push_back(m.mountPoint);
  struct stat s;
  const std::array<bool, 2> floppies = {stat("/dev/fd0", &s) == 0 && S_ISBLK(s.st_mode),
                                        stat("/dev/fd1", &s) == 0 && S_ISBLK(s.st_mode)};
  return AssignLetters(mounts, ScanSpace(paths), floppies);
}

}  // namespace terminal
