#include "app/drive_scan.h"

#include "services/drives.h"

namespace {

constexpr int16_t LastDrive = 'A' + DriveLetterCount - 1;  // Z

// The product of three unsigned counts; wraps like any byte count we cannot
// hold rather than overflow.
int64_t Bytes(uint32_t BytesPerSector, uint32_t SectorsPerCluster, uint32_t Clusters) {
  const uint64_t Product = static_cast<uint64_t>(BytesPerSector) * SectorsPerCluster * Clusters;
  return static_cast<int64_t>(Product);
}

}  // namespace

void ScanDrives() {
  for (int16_t Letter = Shared.FirstDrive; Letter <= LastDrive; ++Letter) {
    const char DriveName[3] = {static_cast<char>(Letter), ':', '\0'};
    int16_t Removable = 0;
    int16_t Remote = 0;
    int16_t Status = KindAnswered;
    DriveKind(DriveName, Removable, Remote, Status);
    if (Status != KindAnswered) continue;
    if (Removable != 0) {
      ProbeDrive(DriveName, Status);
      if (Status != ProbeAnswered) continue;
    }
    AddDrive(Letter, DriveName);
  }
}

void AddDrive(int16_t LetterCode, const char* DriveName) {
  // One entry per letter: the table never needs its last index.
  if (Shared.DriveCount >= MaxDrives - 1) return;
  int64_t Total = 0;
  int64_t Free = 0;

  uint32_t FreeClusters32 = 0, TotalClusters32 = 0, BytesPerSector32 = 0, SectorsPerCluster32 = 0;
  int16_t Status = SpaceNotAnswered;
  ExtendedFreeSpace(DriveName, FreeClusters32, TotalClusters32, BytesPerSector32,
                    SectorsPerCluster32, Status);
  // A critical error leaves the drive out: 36h would reach it again.
  if (Status == SpaceCriticalError) return;
  if (Status == SpaceAnswered) {
    Total = Bytes(BytesPerSector32, SectorsPerCluster32, TotalClusters32);
    Free = Bytes(BytesPerSector32, SectorsPerCluster32, FreeClusters32);
  } else {
    int16_t FreeClusters = 0, TotalClusters = 0, BytesPerSector = 0, SectorsPerCluster = 0;
    DiskSpace(DriveName, FreeClusters, TotalClusters, BytesPerSector, SectorsPerCluster);
    // The drive did not answer, or raised a critical error: its other counts
    // mean nothing.
    if (SectorsPerCluster == -1) return;
    // The four words are unsigned counts.
    const uint32_t Sector = static_cast<uint16_t>(BytesPerSector);
    const uint32_t Cluster = static_cast<uint16_t>(SectorsPerCluster);
    Total = Bytes(Sector, Cluster, static_cast<uint16_t>(TotalClusters));
    Free = Bytes(Sector, Cluster, static_cast<uint16_t>(FreeClusters));
  }

  Shared.DriveTotal[Shared.DriveCount] = Total;
  Shared.DriveFree[Shared.DriveCount] = Free;
  Shared.DriveLetter[Shared.DriveCount] = LetterCode;
  ++Shared.DriveCount;
}
