// The drive scan: finds the drives that answer, from Shared.FirstDrive to Z:,
// and records their size and free bytes and their letter in the drive table.
#pragma once

#include <cstdint>

#include "app/main_sequence.h"

// Fixed drives are taken as they answer; removable ones only when a probe
// reads them, so that an empty floppy drive is left out without a prompt. A
// second letter of a drive (B: of one floppy drive) is left out unasked.
void ScanDrives();

// Appends the drive's byte counts at Shared.DriveCount: from the extended
// free-space query where DOS offers it, else from function 36h. A drive that
// the free-space query does not know, or that raises a critical error during
// it, is not added.
void AddDrive(int16_t LetterCode, const char* DriveName);
