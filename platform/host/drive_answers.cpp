#include "platform/host/drive_answers.h"

#include <algorithm>

namespace host {

emu::DriveFixture AnswerOf(const LetterFigures& letter) {
  emu::DriveFixture fixture;
  if (!letter.present) return fixture;
  if (letter.answered) {
    fixture = emu::DriveFixture::FromBytes(letter.totalBytes, letter.freeBytes);
    fixture.present = true;
    fixture.removable = letter.removable;
    fixture.remote = letter.remote;
    fixture.currentDirectory = "";
    return fixture;
  }
  if (letter.removable) {
    fixture.present = true;
    fixture.removable = true;
    fixture.remote = letter.remote;
    fixture.errorOnDirectory = emu::CriticalError{};
    fixture.errorOnFreeSpace = emu::CriticalError{};
  }
  return fixture;  // a fixed drive that did not answer: no drive
}

void FitFigures(std::span<LetterFigures> letters) {
  const auto fitted = [](const LetterFigures& l) { return l.present && l.answered; };
  uint64_t others = 0;  // the sizes within bounds, added up
  uint64_t oversized = 0;
  for (const LetterFigures& l : letters) {
    if (!fitted(l)) continue;
    if (l.totalBytes > LargestShownBytes) {
      ++oversized;
    } else {
      others = std::min(others + l.totalBytes, LargestShownBytes);
    }
  }
  uint64_t share = LargestShownBytes;
  if (oversized > 0 && others < LargestShownBytes) share = (LargestShownBytes - others) / oversized;
  for (LetterFigures& l : letters) {
    if (!fitted(l)) continue;
    if (l.totalBytes > LargestShownBytes) l.totalBytes = share;
    l.freeBytes = std::min(l.freeBytes, l.totalBytes);
  }
}

}  // namespace host
