#include "platform/windows/drives/letter_drives.h"

#include <string>
#include <utility>

namespace windows {

LetterDrives::LetterDrives(std::function<uint32_t()> logicalDrives, LetterQuery query,
                           std::chrono::milliseconds deadline)
    : logicalDrives_(std::move(logicalDrives)), query_(std::move(query)), deadline_(deadline) {}

emu::DriveFixture LetterDrives::Drive(int number) {
  if (number < 1 || number > pc::dos::Letters) return {};
  if (!asked_[static_cast<size_t>(number)]) AskFrom(number);
  return host::AnswerOf(letters_[static_cast<size_t>(number)]);
}

void LetterDrives::AskFrom(int number) {
  if (!started_) {
    started_ = true;
    present_ = logicalDrives_();
  }
  std::vector<int> letters;
  for (int n = number; n <= pc::dos::Letters && !asked_[static_cast<size_t>(n)]; ++n) {
    asked_[static_cast<size_t>(n)] = true;
    if (present_ & (1u << (n - 1))) letters.push_back(n);
  }
  const LetterScan scan = AskLetters(letters, query_, deadline_, giveUp_);
  for (const int n : letters)
    letters_[static_cast<size_t>(n)] = scan.letters[static_cast<size_t>(n)];
  for (const int n : scan.late) late_[static_cast<size_t>(n)] = true;
  // The figures fitted to what the report can show, all letters together.
  host::FitFigures(letters_);
}

std::vector<int> LetterDrives::Late() const {
  std::vector<int> late;
  for (int n = 1; n <= pc::dos::Letters; ++n) {
    if (late_[static_cast<size_t>(n)]) late.push_back(n);
  }
  return late;
}

std::string LetterName(int number) {
  return std::string(1, static_cast<char>('A' + number - 1)) + ":";
}

}  // namespace windows
