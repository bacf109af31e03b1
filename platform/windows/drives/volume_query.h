// What Windows says of a drive letter: which letters there are, and for one
// of them its kind and its byte counts. Asked on the scan's worker threads
// (letter_scan.h), never where a drive that does not answer could hold the
// window.
#pragma once

#include <cstdint>

#include "platform/host/drive_answers.h"

namespace windows {

// Bit 0 for A:, as GetLogicalDrives gives them.
uint32_t SystemLogicalDrives();

// The letter's kind (GetDriveTypeW) and its size and the free space the user
// can still write (GetDiskFreeSpaceExW); not present for a letter with no
// drive behind it. Needs the system's critical-error dialogs off
// (SEM_FAILCRITICALERRORS), so that an empty drive answers at once.
host::LetterFigures AskVolume(int Letter);

}  // namespace windows
