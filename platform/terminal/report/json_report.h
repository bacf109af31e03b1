// The report for scripts (--json): one JSON document with each drive the
// program listed, its filesystem and its figures exact, the totals, and
// every filesystem it left out with the reason.
//
// Names are written as they are, with JSON's escapes. A name that is not
// valid UTF-8 (a mount table may hold any bytes) cannot be a JSON string as
// it is: its field holds it with each byte that starts no valid sequence
// replaced by U+FFFD, and a field of the same name with "_base64" after it
// holds its bytes exactly, in base64 (RFC 4648). Only such names have one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/drives/drive_map.h"

namespace terminal {

// A drive as the program listed it.
struct ReportedDrive {
  char letter = 'C';
  std::string mountPoint, source, fsType;
  // The byte counts the program drew its bar and figures from.
  int64_t totalBytes = 0, freeBytes = 0;
  int barCells = 0;  // the bar's length as the report draws it
};

// The drives of the program's drive table after its run, in its order,
// each with the mount that stands for its letter in Letters and the length
// the report's own rule gives its bar.
std::vector<ReportedDrive> ReportedDrives(const LetterTable& Letters);

// The document, ending in a new line.
std::string JsonReport(const std::vector<ReportedDrive>& Drives, const LeftOut& Omitted);

// Bytes in base64 (RFC 4648, with padding).
std::string Base64(std::string_view Bytes);

}  // namespace terminal
