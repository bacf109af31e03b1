// The texts of the credit block that are ours to choose. Their lengths are
// part of the layout: with these lengths every line of the block, on the help
// screen and in the About window, ends in column 76.
#pragma once

constexpr const char* NoticeLine = "Copyright (C) 1990 Drivolux Lab.";  // 32
constexpr const char* MakerLine = "Drivolux Disk Tools Lab.";          // 24
constexpr const char* CreditName = "Quill Marrowvane";                 // 16

// A revision label set between the version and the release date on the
// version line ("Version 1.0 - <label> - Dec 1990"); empty for none.
constexpr const char* RevisionLabel = "";

namespace settings_check {
constexpr int Length(const char* Text) {
  int Count = 0;
  while (Text[Count] != '\0') ++Count;
  return Count;
}
static_assert(Length(NoticeLine) == 32, "the notice must end in column 76");
static_assert(Length(MakerLine) == 24, "the maker line must end in column 76");
static_assert(Length(CreditName) == 16, "the credit name must end in column 76");
static_assert(Length(RevisionLabel) <= 50, "the version line fits a row");
}  // namespace settings_check
