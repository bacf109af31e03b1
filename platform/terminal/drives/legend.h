// The legend beside the page: where each drive on it is ("C: /",
// "D: /home"), on the row of the drive's bar. Mount points come from the
// mount table, which anyone who can mount a USB stick can fill, so they are
// made safe to show first.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/drives/drive_map.h"

namespace terminal {

// Valid UTF-8 stays, but for what is written "\xNN", one escape for each
// byte of the name, so that the name can be told exactly: control
// characters (00h-1Fh, 7Fh), C1 characters (U+0080-U+009F) and bytes that
// are not valid UTF-8; characters that show nothing (format characters such
// as the bidirectional controls and the zero-width ones, the line and
// paragraph separators); blanks other than U+0020 (no-break, ideographic and
// the other spaces, the fillers) and blanks at the end; a combining mark with
// no glyph of the name to go on (at the start, after "/", a blank or an
// escape), and the marks beyond the second on one glyph. A backslash becomes
// "\\". Nothing of the result is a terminal control, hides or turns text,
// or looks like another name.
std::string SanitiseName(std::string_view Name);

// A drive's line, and the page row (0-based) of its bar.
struct LegendLine {
  int row = 0;
  std::string text;
  bool operator==(const LegendLine&) const = default;
};

// The legend of Page: one line for each row on which the program drew a
// listed drive's letter and colon (MountSource::Written) that Page still
// shows there, from the top: the drives of the page shown, and no others;
// none before the scan.
std::vector<LegendLine> LegendOf(const uint8_t* Page, const MountSource& Drives);

}  // namespace terminal
