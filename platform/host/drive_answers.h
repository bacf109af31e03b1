// What the emulated DOS answers for a drive letter, from what a host found
// there: a drive with its byte counts, a removable drive without a medium,
// or no drive. Both hosts find byte counts (statvfs, GetDiskFreeSpaceEx);
// the emulated DOS answers in clusters.
#pragma once

#include <cstdint>
#include <span>

#include "platform/emulated/drive_fixture.h"

namespace host {

// One drive letter as the host found it, and as the emulated DOS answers for
// it: the one record between a host's figures and the answer.
struct LetterFigures {
  bool present = false;   // a drive stands at the letter, with a medium or without
  bool answered = false;  // its figures came in time
  bool removable = false;
  bool remote = false;
  uint64_t totalBytes = 0;  // when answered
  uint64_t freeBytes = 0;
};

// A drive that answered is a drive with its byte counts; a removable one that
// did not answer fails the directory probe with "drive not ready", as a
// floppy drive without a medium does; any other letter is no drive.
emu::DriveFixture AnswerOf(const LetterFigures& Letter);

// The largest size the report can show in its column, 999.99 pb: a drive
// claiming more (a count beyond 2^63 bytes, a FUSE server's fancy) is shown
// as this much; the sizes of all drives together stay within it too, so that
// the totals fit, by sharing what the other drives leave among the oversized
// ones (where they leave nothing, each is shown as this much). Free space is
// at most the size. FitFigures fits the figures of the letters that
// answered, all together and in place: a host's whole table of letters,
// once it has found them.
constexpr uint64_t LargestShownBytes = 999'990'000'000'000'000ull;
void FitFigures(std::span<LetterFigures> Letters);

}  // namespace host
