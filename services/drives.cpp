// DOS drive queries, and the critical-error trap that keeps a drive that is
// not ready from stopping the program with DOS's prompt.
#include <cstdint>

#include "platform/dos_facts.h"
#include "platform/pc.h"
#include "services/dos_call.h"
#include "services/drives.h"
#include "services/vectors.h"

namespace {

namespace dos = pc::dos;

// The work area: the drive's name and what DOS writes back for it, then the
// extended free-space call's path and structure.
constexpr uint16_t DriveBufferAt = 0;
constexpr uint16_t DriveBufferBytes = 80;
constexpr uint16_t RootPathAt = DriveBufferAt + DriveBufferBytes;
constexpr uint16_t RootPathBytes = 4;  // "C:\" and its NUL
constexpr uint16_t SpaceInfoAt = RootPathAt + RootPathBytes;
constexpr uint16_t SpaceInfoBytes = pc::dos::space_info::Bytes;
static_assert(SpaceInfoAt + SpaceInfoBytes <= pc::ScratchBytes);

pc::FarAddress Scratch(uint16_t at) {
  pc::FarAddress area = pc::ScratchArea();
  area.offset = static_cast<uint16_t>(area.offset + at);
  return area;
}

// Copies the drive's name into the work buffer (at most 79 characters and a
// NUL) and takes the drive number from its first character: 1 for A, 0 for
// the current drive.
uint8_t DriveNumber(const char* drive) {
  const pc::FarAddress buffer = Scratch(DriveBufferAt);
  uint16_t length = 0;
  if (drive != nullptr)
    while (length < DriveBufferBytes - 1 && drive[length] != '\0') {
      pc::PokeByte(buffer.segment, static_cast<uint16_t>(buffer.offset + length),
                   static_cast<uint8_t>(drive[length]));
      ++length;
    }
  pc::PokeByte(buffer.segment, static_cast<uint16_t>(buffer.offset + length), 0);
  return pc::PeekByte(buffer.segment, buffer.offset) & 0x1F;
}

bool Failed(const pc::Regs& regs) { return regs.flags & pc::CarryFlag; }

// The trap is in place only around one DOS call; at all other times the
// handler that was there before is active.
struct Trap {
  bool installed = false;
  pc::FarAddress saved;
};
Trap trap;

void InstallTrap() {
  pc::SetTrapCode(0);
  if (trap.installed) return;
  GetVector(pc::dos::CriticalErrorVector, trap.saved);
  SetVector(pc::dos::CriticalErrorVector, pc::TrapHandler());
  trap.installed = true;
}

void RemoveTrap() {
  if (!trap.installed) return;
  SetVector(pc::dos::CriticalErrorVector, trap.saved);
  trap.installed = false;
}

// Whether DOS has called the trap since it was installed. A drive without a
// medium may raise an error that DOS lets be ignored, and then answer the
// free-space query as if the drive held an empty disk.
bool CriticalErrorRaised() { return pc::TrapCode() != 0; }

uint32_t PeekLong(pc::FarAddress at, uint16_t offset) {
  const auto low = pc::PeekWord(at.segment, static_cast<uint16_t>(at.offset + offset));
  const auto high =
      pc::PeekWord(at.segment, static_cast<uint16_t>(at.offset + offset + 2));
  return (uint32_t{high} << 16) | low;
}

}  // namespace

void DriveKind(const char* Drive, int16_t& Removable, int16_t& Remote,
               int16_t& Status) {
  pc::Regs version;
  version.ax = pc::Word(dos::VersionFunction, 0);
  Dos(version);
  const uint8_t major = pc::Low(version.ax);
  const uint8_t minor = pc::High(version.ax);
  if (major < 3 || (major == 3 && minor < 10)) {
    Status = KindDosTooOld;
    return;
  }

  const uint8_t number = DriveNumber(Drive);

  // One drive can answer under two letters (B: of a machine with one floppy
  // drive), and asked about through the letter that does not own it now, DOS
  // stops the program with its own prompt to change diskettes. The drive map
  // names the owner from DOS's tables, before anything reaches the drive; a
  // DOS without it (older than 3.20) fails the call or answers 0. The current
  // drive has no number to compare, and is asked as it is.
  if (number != 0) {
    pc::Regs map;
    map.ax = pc::Word(dos::IoctlFunction, dos::DriveMapQuery);
    map.bx = number;
    Dos(map);
    const uint8_t owner = pc::Low(map.ax);
    if (!Failed(map) && owner != 0 && owner != number) {
      Status = KindSecondLetter;
      return;
    }
  }

  pc::Regs removable;
  removable.ax = pc::Word(dos::IoctlFunction, dos::RemovableQuery);
  removable.bx = number;
  Dos(removable);
  // DOS answers RemovableMedium (0) or FixedMedium (1), one more than the
  // program's -1 and 0; a drive that cannot say is taken as removable, so
  // that it is probed before it is used.
  Removable = Failed(removable)
                  ? int16_t{-1}
                  : static_cast<int16_t>(static_cast<int16_t>(removable.ax) - dos::FixedMedium);

  pc::Regs remote;
  remote.ax = pc::Word(dos::IoctlFunction, dos::RemoteQuery);
  remote.bx = number;
  Dos(remote);
  if (Failed(remote)) {
    Status = KindNoDrive;
    return;
  }
  Remote = (remote.dx & dos::RemoteDriveBit) ? int16_t{-1} : int16_t{0};
  Status = KindAnswered;
}

void ProbeDrive(const char* Drive, int16_t& Status) {
  const uint8_t number = DriveNumber(Drive);
  InstallTrap();
  const pc::FarAddress buffer = Scratch(DriveBufferAt);
  pc::Regs regs;
  regs.ax = pc::Word(dos::CurrentDirectoryFunction, 0);
  regs.dx = number;
  regs.ds = buffer.segment;
  regs.si = buffer.offset;
  Dos(regs);
  if (!Failed(regs)) {
    RemoveTrap();
    Status = ProbeAnswered;
    return;
  }
  const uint8_t recorded = pc::Low(pc::TrapCode());
  if (recorded == 0 || pc::Low(regs.ax) == 0)
    Status = ProbeNoDrive;
  else if (recorded == dos::NotReadyCode || recorded == dos::OtherNotReadyCode)
    Status = ProbeNotReadyCode;
  else
    Status = ProbeCriticalError;
  RemoveTrap();
}

void DiskSpace(const char* Drive, int16_t& FreeClusters,
               int16_t& TotalClusters, int16_t& BytesPerSector,
               int16_t& SectorsPerCluster) {
  const uint8_t number = DriveNumber(Drive);
  InstallTrap();
  pc::Regs regs;
  regs.ax = pc::Word(dos::FreeSpaceFunction, 0);
  regs.dx = number;
  Dos(regs);
  const bool critical = CriticalErrorRaised();
  RemoveTrap();
  if (pc::Low(regs.ax) == pc::Low(dos::NoSuchDrive) || critical) regs.ax = dos::NoSuchDrive;
  FreeClusters = static_cast<int16_t>(regs.bx);
  TotalClusters = static_cast<int16_t>(regs.dx);
  BytesPerSector = static_cast<int16_t>(regs.cx);
  SectorsPerCluster = static_cast<int16_t>(regs.ax);
}

// The path names the drive's root by its letter; the current drive, which
// has none, is asked for as "\".
void ExtendedFreeSpace(const char* Drive, uint32_t& FreeClusters,
                       uint32_t& TotalClusters, uint32_t& BytesPerSector,
                       uint32_t& SectorsPerCluster, int16_t& Status) {
  const uint8_t number = DriveNumber(Drive);
  const pc::FarAddress path = Scratch(RootPathAt);
  const char root[RootPathBytes] = {static_cast<char>('A' + number - 1), ':',
                                    '\\', '\0'};
  const char* text = number == 0 ? "\\" : root;
  for (uint16_t i = 0; i < RootPathBytes; ++i) {
    pc::PokeByte(path.segment, static_cast<uint16_t>(path.offset + i),
                 static_cast<uint8_t>(text[i]));
    if (text[i] == '\0') break;
  }

  const pc::FarAddress info = Scratch(SpaceInfoAt);
  for (uint16_t i = 0; i < SpaceInfoBytes; ++i)
    pc::PokeByte(info.segment, static_cast<uint16_t>(info.offset + i), 0);
  pc::PokeWord(info.segment, static_cast<uint16_t>(info.offset + pc::dos::space_info::Size),
               SpaceInfoBytes);  // the version stays 0

  InstallTrap();
  pc::Regs regs;
  regs.ax = pc::Word(dos::FatFunction, dos::ExtendedFreeSpace);
  regs.ds = path.segment;
  regs.dx = path.offset;
  regs.es = info.segment;
  regs.di = info.offset;
  regs.cx = SpaceInfoBytes;
  // A DOS without the call leaves the carry as it was.
  regs.flags = pc::CarryFlag;
  Dos(regs);
  const bool critical = CriticalErrorRaised();
  RemoveTrap();
  if (critical) {
    Status = SpaceCriticalError;
    return;
  }
  if (Failed(regs) || regs.ax == dos::FatCallsAbsent) {
    Status = SpaceNotAnswered;
    return;
  }
  SectorsPerCluster = PeekLong(info, pc::dos::space_info::SectorsPerCluster);
  BytesPerSector = PeekLong(info, pc::dos::space_info::BytesPerSector);
  FreeClusters = PeekLong(info, pc::dos::space_info::FreeClusters);
  TotalClusters = PeekLong(info, pc::dos::space_info::TotalClusters);
  Status = SpaceAnswered;
}
