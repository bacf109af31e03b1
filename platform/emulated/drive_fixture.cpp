// Drive fixtures from a geometry or from byte counts.
#include "platform/emulated/drive_fixture.h"

namespace emu {

DriveFixture DriveFixture::Fixed(uint32_t bytesPerSector,
                                 uint32_t sectorsPerCluster,
                                 uint32_t totalClusters,
                                 uint32_t freeClusters) {
  DriveFixture d;
  d.present = true;
  d.bytesPerSector = bytesPerSector;
  d.sectorsPerCluster = sectorsPerCluster;
  d.totalClusters = totalClusters;
  d.freeClusters = freeClusters;
  return d;
}

DriveFixture DriveFixture::FromBytes(uint64_t totalBytes, uint64_t freeBytes) {
  // The largest power-of-two cluster that divides both counts keeps them
  // exact; it grows further only when the cluster count would not fit 32 bits.
  uint64_t cluster = 1;
  const uint64_t both = totalBytes | freeBytes;
  while (cluster < (1ull << 30) && both != 0 && (both & cluster) == 0)
    cluster <<= 1;
  if (both == 0) cluster = 4096;
  while (totalBytes / cluster > 0xFFFFFFFFull) cluster <<= 1;
  DriveFixture d;
  d.present = true;
  d.bytesPerSector = static_cast<uint32_t>(cluster < 512 ? cluster : 512);
  d.sectorsPerCluster = static_cast<uint32_t>(cluster / d.bytesPerSector);
  d.totalClusters = static_cast<uint32_t>(totalBytes / cluster);
  d.freeClusters = static_cast<uint32_t>(freeBytes / cluster);
  return d;
}

}  // namespace emu
