// The texts of the credit block that are ours to choose. Their lengths are
// part of the layout: with these lengths every line of the block, on the help
// screen and in the About window, ends in column 76.
#pragma once

#include "services/text_buffer.h"

constexpr const char* NoticeLine = "Copyright (C) 1990 Drivolux Lab.";  // 32
constexpr const char* MakerLine = "Drivolux Disk Tools Lab.";          // 24
constexpr const char* CreditName = "Quill Marrowvane";                 // 16

// A revision label set between the version and the release date on the
// version line ("Version 1.0 - <label> - Dec 1990"); empty for none.
constexpr const char* RevisionLabel = "";

static_assert(TextLength(NoticeLine) == 32, "the notice must end in column 76");
static_assert(TextLength(MakerLine) == 24, "the maker line must end in column 76");
static_assert(TextLength(CreditName) == 16, "the credit name must end in column 76");
static_assert(TextLength(RevisionLabel) <= 50, "the version line fits a row");
