// The legend beside the page: where each listed drive is ("C: /",
// "D: /home"). Mount points come from the mount table, which anyone who can
// mount a USB stick can fill, so they are made safe to show first.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/drives/drive_map.h"

namespace terminal {

// Valid UTF-8 stays; control characters (00h-1Fh, 7Fh), C1 characters
// (U+0080-U+009F), the bidirectional controls, the line and paragraph
// separators, the zero-width characters and bytes that are not valid UTF-8
// become visible "\xNN", one escape per byte; a backslash becomes "\\".
// Nothing of the result is a terminal control or hides or turns text.
std::string SanitiseName(std::string_view Name);

// One line per listed drive, in letter order.
std::vector<std::string> LegendLines(const DriveLetters& Letters, const std::vector<int>& Listed);
// The legend of the drives listed so far; none before the scan.
std::vector<std::string> LegendOf(const MountDrives& Drives);

}  // namespace terminal
