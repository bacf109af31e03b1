// The drives of the emulated PC as DOS sees them: their sizes and kinds, and
// the critical errors they raise.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace emu {

// How a critical error of a drive looks to the INT 24h handler.
struct CriticalError {
  uint8_t code = 0x02;  // the low byte of DI: 02h drive not ready
  // AH bits 3, 4, 5: fail, retry, ignore allowed (DOS 3 and later).
  bool ignoreAllowed = false;
  bool retryAllowed = true;
  bool failAllowed = true;
};

// One drive as DOS sees it. Sizes are given either as a geometry (clusters)
// or as byte counts, from which a geometry is derived. This is what the
// emulated DOS answers from, whoever supplies the drives (a test's script, a
// fixture file, a host's drives, through host::AnswerOf): clusters and
// critical errors, nothing of the host's filesystems.
struct DriveFixture {
  bool present = false;
  bool removable = false;
  bool remote = false;
  bool removableQueryFails = false;  // 4408h rejected (some network drivers)
  std::optional<CriticalError> errorOnDirectory;  // raised by 47h
  std::optional<CriticalError> errorOnFreeSpace;  // raised by 36h and 7303h
  int criticalRepeats = -1;  // errors before the drive becomes ready; -1 never
  std::string currentDirectory;
  uint32_t bytesPerSector = 512;
  uint32_t sectorsPerCluster = 8;
  uint32_t totalClusters = 0;
  uint32_t freeClusters = 0;

  static DriveFixture Fixed(uint32_t bytesPerSector, uint32_t sectorsPerCluster,
                            uint32_t totalClusters, uint32_t freeClusters);
  // A geometry whose 32-bit counts hold the byte counts exactly where they can.
  static DriveFixture FromBytes(uint64_t totalBytes, uint64_t freeBytes);
};

// Where the drives come from. The emulated DOS asks for a drive each time a
// call needs it, so a source may answer late or change its answer.
class DriveSource {
 public:
  virtual ~DriveSource() = default;
  // number 1 is A:, 26 is Z:.
  virtual DriveFixture Drive(int number) = 0;
};

}  // namespace emu
