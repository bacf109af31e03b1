// DOS drive queries. A drive is named by a string whose first character is
// its letter ("C:"); an empty string names the current drive. The probe and
// the free-space queries run under a critical-error trap, so that a drive that
// is not ready never stops the program with a prompt.
#pragma once

#include <cstdint>

#include "platform/dos_facts.h"

// The drive letters DOS has, A: to Z:.
constexpr int16_t DriveLetterCount = pc::dos::Letters;

// DriveKind's Status.
constexpr int16_t KindAnswered = 0;   // Removable and Remote are valid
constexpr int16_t KindDosTooOld = 1;  // DOS older than 3.10
constexpr int16_t KindNoDrive = -1;   // DOS does not know the drive
// The letter is a second name of a drive that another letter owns now (B: of
// a machine with one floppy drive): DOS is asked nothing more about it.
constexpr int16_t KindSecondLetter = 2;

// ProbeDrive's Status.
constexpr int16_t ProbeAnswered = 0;
constexpr int16_t ProbeCriticalError = 1;  // not ready, unreadable medium
constexpr int16_t ProbeNotReadyCode = 2;   // critical-error code 15h or 5Ch
constexpr int16_t ProbeNoDrive = 3;        // failed without a critical error

// ExtendedFreeSpace's Status.
constexpr int16_t SpaceAnswered = 0;
constexpr int16_t SpaceNotAnswered = 1;  // not offered, or the call failed
// The drive raised a critical error: whatever DOS answered after the trap's
// Ignore is not the drive's, and asking again would reach the drive again.
constexpr int16_t SpaceCriticalError = 2;

// Removable and Remote are -1 for true, 0 for false.
void DriveKind(const char* Drive, int16_t& Removable, int16_t& Remote,
               int16_t& Status);

// ProbeAnswered when DOS answers a current-directory query for the drive.
void ProbeDrive(const char* Drive, int16_t& Status);

// DOS function 36h. The four words are unsigned quantities; SectorsPerCluster
// is -1 (FFFFh) for an invalid drive and for one that raised a critical error
// (DOS told to ignore it answers with figures that are not the drive's).
void DiskSpace(const char* Drive, int16_t& FreeClusters,
               int16_t& TotalClusters, int16_t& BytesPerSector,
               int16_t& SectorsPerCluster);

// DOS function 7303h, the free space with 32-bit counts. SpaceAnswered when
// DOS offered it; otherwise the counts are not written.
void ExtendedFreeSpace(const char* Drive, uint32_t& FreeClusters,
                       uint32_t& TotalClusters, uint32_t& BytesPerSector,
                       uint32_t& SectorsPerCluster, int16_t& Status);
