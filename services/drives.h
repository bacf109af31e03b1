// DOS drive queries. A drive is named by a string whose first character is
// its letter ("C:"); an empty string names the current drive. The probe and
// the free-space queries run under a critical-error trap, so that a drive that
// is not ready never stops the program with a prompt.
#pragma once

#include <cstdint>

// Status 0: Removable and Remote are valid (-1 true, 0 false); 1: DOS older
// than 3.10; -1: DOS does not know the drive.
void DriveKind(const char* Drive, int16_t& Removable, int16_t& Remote,
               int16_t& Status);

// Status 0 when DOS answers a current-directory query for the drive; 1, 2 or
// 3 when it does not (a critical error; a not-ready code; no such drive).
void ProbeDrive(const char* Drive, int16_t& Status);

// DOS function 36h. The four words are unsigned quantities; SectorsPerCluster
// is -1 (FFFFh) for an invalid drive.
void DiskSpace(const char* Drive, int16_t& FreeClusters,
               int16_t& TotalClusters, int16_t& BytesPerSector,
               int16_t& SectorsPerCluster);

// DOS function 7303h, the free space with 32-bit counts. Status 0 when DOS
// offered it; non-zero when the call is not supported or failed, and then the
// counts are not written.
void ExtendedFreeSpace(const char* Drive, uint32_t& FreeClusters,
                       uint32_t& TotalClusters, uint32_t& BytesPerSector,
                       uint32_t& SectorsPerCluster, int16_t& Status);
