// INT 21h: the emulated DOS. One case per function: read the registers, call
// the function's named routine, set AX and the carry flag from its answer.
#include "platform/dos_facts.h"
#include "platform/emulated/machine.h"

namespace emu {

namespace {

namespace dos = pc::dos;

// What the version call gives in BH, the maker (FFh), and BL:CX, no serial.
constexpr uint16_t MakerAndSerial = 0xFF00;

constexpr int CurrentDrive = 3;  // C:
constexpr int FloppyA = 1, FloppyB = 2;
constexpr int MaxRetries = 1000;

int DriveNumber(uint8_t code) { return code == 0 ? CurrentDrive : code; }

}  // namespace

void Machine::Int21(pc::Regs& r) {
  if (onDosCall) onDosCall(*this, r.ax);
  // AX and the carry flag as a function answers them.
  auto answer = [&r](DosAnswer a) {
    r.ax = a.ax;
    r.flags = a.failed ? static_cast<uint16_t>(r.flags | pc::CarryFlag)
                       : static_cast<uint16_t>(r.flags & ~pc::CarryFlag);
  };
  const uint8_t function = pc::High(r.ax);
  const bool characterCall = function >= pc::dos::FirstCharacterFunction &&
                             function <= pc::dos::LastCharacterFunction;
  // DOS answers its BREAK setting without looking for a break.
  if (function != pc::dos::BreakFunction && (breakOn_ || characterCall)) CheckBreak();
  switch (function) {
    case pc::dos::WriteCharacterFunction:
      WriteDosCharacter(pc::Low(r.dx));
      r.ax = pc::Word(function, pc::Low(r.dx));
      break;
    case pc::dos::WriteTextFunction:
      WriteDosText({r.ds, r.dx});
      r.ax = pc::Word(function, static_cast<uint8_t>(pc::dos::TextEnd));
      break;
    case pc::dos::BreakFunction:
      BreakSetting(r);
      break;
    case dos::SetVectorFunction:
      SetVector(pc::Low(r.ax), {r.ds, r.dx});
      break;
    case dos::GetVectorFunction: {
      const pc::FarAddress v = GetVector(pc::Low(r.ax));
      r.es = v.segment;
      r.bx = v.offset;
      break;
    }
    case dos::DateFunction: {
      const Date d = CurrentDate();
      r.cx = d.year;
      r.dx = pc::Word(d.month, d.day);
      r.ax = pc::Word(function, d.dayOfWeek);
      break;
    }
    case dos::TimeFunction: {
      const Time t = CurrentTime();
      r.cx = pc::Word(t.hours, t.minutes);
      r.dx = pc::Word(t.seconds, t.hundredths);
      break;
    }
    case dos::VersionFunction:
      r.ax = pc::Word(config_.dosMinor, config_.dosMajor);
      r.bx = MakerAndSerial;
      r.cx = 0;
      break;
    case dos::FreeSpaceFunction: {
      const std::optional<ClusterCounts> c = FreeSpace(pc::Low(r.dx));
      if (!c) {
        r.ax = dos::NoSuchDrive;  // BX, CX and DX stay as they were
        break;
      }
      r.ax = c->sectorsPerCluster;
      r.bx = c->freeClusters;
      r.cx = c->bytesPerSector;
      r.dx = c->totalClusters;
      break;
    }
    case dos::IoctlFunction:
      answer(Ioctl(pc::Low(r.ax), pc::Low(r.bx), r.dx));
      break;
    case dos::CurrentDirectoryFunction:
      answer(CurrentDirectory(pc::Low(r.dx), {r.ds, r.si}));
      break;
    case dos::EndProgramFunction:
      throw ProgramEnded{pc::Low(r.ax), false};
    case dos::PspFunction:
    case dos::DocumentedPspFunction:
      r.bx = PspSegment();
      break;
    case dos::FatFunction:
      if (pc::Low(r.ax) != dos::ExtendedFreeSpace || !config_.extendedFreeSpace) {
        // As a DOS without the FAT32 calls answers: the carry flag stays as
        // the caller set it.
        r.ax = dos::FatCallsAbsent;
      } else {
        answer(ExtendedFreeSpace({r.ds, r.dx}, r.cx, {r.es, r.di}));
      }
      break;
    default:
      // Unknown functions answer as DOS does for a function it lacks.
      r.ax = pc::Word(function, 0);
      break;
  }
}

// At the cursor, as the BIOS's teletype output writes it.
void Machine::WriteDosText(pc::FarAddress text) {
  for (uint32_t n = 0; n <= 0xFFFF; ++n) {
    const uint8_t character = At(text.segment, static_cast<uint16_t>(text.offset + n));
    if (character == static_cast<uint8_t>(pc::dos::TextEnd)) return;
    WriteDosCharacter(character);
  }
}

void Machine::WriteDosCharacter(uint8_t character) {
  Teletype(character);
  dosOutput_ += static_cast<char>(character);
}

bool Machine::SharesTheFloppy(int letter) const {
  return config_.oneFloppyDrive && (letter == FloppyA || letter == FloppyB);
}

int Machine::Reach(int letter) {
  if (!SharesTheFloppy(letter)) return letter;
  if (Drive(FloppyA).present && floppyOwner_ != letter) {
    // "Insert diskette for drive B: and press any key": the user is taken to
    // change the diskette, and the letter owns the drive from now on.
    diskettePromptReached_ = true;
    floppyOwner_ = letter;
  }
  return FloppyA;
}

// The drive map from DOS 3.20 on.
Machine::DosAnswer Machine::Ioctl(uint8_t function, uint8_t driveCode,
                                  uint16_t& dx) {
  const bool driveMap = function == dos::DriveMapQuery &&
                        (config_.dosMajor > 3 || (config_.dosMajor == 3 && config_.dosMinor >= 20));
  if (function != dos::RemovableQuery && function != dos::RemoteQuery && !driveMap)
    return {dos::InvalidFunctionError, true};
  const int letter = DriveNumber(driveCode);
  if (driveMap) {
    // The map answers from DOS's tables without reaching the drive: 0 for a
    // drive with one letter, else the letter that owns it now.
    const bool shared = SharesTheFloppy(letter);
    if (!Drive(shared ? FloppyA : letter).present) return {dos::InvalidDriveError, true};
    return {pc::Word(dos::IoctlFunction, static_cast<uint8_t>(shared ? floppyOwner_ : 0)), false};
  }
  const DriveFixture d = Drive(Reach(letter));
  if (!d.present) return {dos::InvalidDriveError, true};
  if (function == dos::RemovableQuery) {
    if (d.removableQueryFails) return {dos::InvalidFunctionError, true};
    return {d.removable ? dos::RemovableMedium : dos::FixedMedium, false};
  }
  // A local drive has the attributes DOS gives its own disks.
  dx = d.remote ? dos::RemoteDriveBit
                : static_cast<uint16_t>(dos::AnswersRemovableQueryBit | dos::LongSectorNumbersBit);
  return {pc::Word(dos::IoctlFunction, function), false};
}

bool Machine::FailsCritically(int drive,
                              const std::optional<CriticalError>& raisedError) {
  if (!raisedError) return false;
  const CriticalError& error = *raisedError;
  int& raised = repeats_[drive];
  const bool dos3 = config_.dosMajor >= 3;
  for (int attempt = 0; attempt < MaxRetries; ++attempt) {
    const DriveFixture fixture = Drive(drive);
    if (fixture.criticalRepeats >= 0 && raised >= fixture.criticalRepeats)
      return false;  // the drive has become ready: the call goes on
    ++raised;
    ++criticalErrors_;
    pc::Regs r;
    uint8_t ah = 0x00;  // a disk error, on a read, in the DOS area
    if (dos3) {
      if (error.failAllowed) ah |= dos::FailAllowedBit;
      if (error.retryAllowed) ah |= dos::RetryAllowedBit;
      if (error.ignoreAllowed) ah |= dos::IgnoreAllowedBit;
    }
    r.ax = pc::Word(ah, static_cast<uint8_t>(drive - 1));
    r.di = error.code;
    const pc::FarAddress handler = GetVector(pc::dos::CriticalErrorVector);
    uint8_t answer;
    if (handler == pc::TrapHandler()) {
      SetTrapCode(r.di);
      answer = dos::IgnoreReply;
    } else {
      if (RunHandler(handler, r)) {
        answer = pc::Low(r.ax);
      } else {
        // DOS's own handler: the "Abort, Retry, Fail?" prompt. The user who
        // meets it is taken to answer Fail where that is allowed.
        promptReached_ = true;
        answer = (dos3 && error.failAllowed) ? dos::FailReply : dos::AbortReply;
      }
    }
    // A reply that is not allowed is turned into the next one DOS accepts.
    if (dos3) {
      if (answer == dos::IgnoreReply && !error.ignoreAllowed) answer = dos::FailReply;
      if (answer == dos::RetryReply && !error.retryAllowed) answer = dos::FailReply;
      if (answer == dos::FailReply && !error.failAllowed) answer = dos::AbortReply;
    }
    switch (answer) {
      case dos::IgnoreReply:
        return false;  // the call goes on
      case dos::RetryReply:
        continue;
      case dos::FailReply:
        return true;
      default: throw ProgramEnded{0, true};
    }
  }
  return true;
}

Machine::DosAnswer Machine::CurrentDirectory(uint8_t driveCode,
                                             pc::FarAddress buffer) {
  const int drive = Reach(DriveNumber(driveCode));
  const DriveFixture d = Drive(drive);
  if (!d.present) return {dos::InvalidDriveError, true};
  if (FailsCritically(drive, d.errorOnDirectory)) return {dos::FailedOnCriticalError, true};
  const std::string& dir = d.currentDirectory;
  const size_t n = dir.size() < 63 ? dir.size() : 63;
  for (size_t i = 0; i < n; ++i)
    At(buffer.segment, static_cast<uint16_t>(buffer.offset + i)) =
        static_cast<uint8_t>(dir[i]);
  At(buffer.segment, static_cast<uint16_t>(buffer.offset + n)) = 0;
  return {dos::DirectoryAnswered, false};
}

std::optional<Machine::ClusterCounts> Machine::FreeSpace(uint8_t driveCode) {
  const int drive = Reach(DriveNumber(driveCode));
  const DriveFixture d = Drive(drive);
  if (!d.present || FailsCritically(drive, d.errorOnFreeSpace))
    return std::nullopt;
  if (d.bytesPerSector <= 0xFFFF && d.sectorsPerCluster < 0xFFFF &&
      d.totalClusters <= 0xFFFF && d.freeClusters <= 0xFFFF) {
    return ClusterCounts{static_cast<uint16_t>(d.sectorsPerCluster),
                         static_cast<uint16_t>(d.freeClusters),
                         static_cast<uint16_t>(d.bytesPerSector),
                         static_cast<uint16_t>(d.totalClusters)};
  }
  // Counts that do not fit 16 bits are reported as a DOS with large drives
  // does: 32 KB clusters, at most 65535 of them (2 GB less 32 KB).
  const uint64_t cluster =
      static_cast<uint64_t>(d.bytesPerSector) * d.sectorsPerCluster;
  auto capped = [&](uint64_t clusters) {
    const uint64_t units = clusters * cluster / 32768;
    return static_cast<uint16_t>(units > 0xFFFF ? 0xFFFF : units);
  };
  return ClusterCounts{64, capped(d.freeClusters), 512,
                       capped(d.totalClusters)};
}

// The extended free space structure (pc::dos::space_info).
Machine::DosAnswer Machine::ExtendedFreeSpace(pc::FarAddress path,
                                              uint16_t length,
                                              pc::FarAddress buffer) {
  const uint8_t letter = At(path.segment, path.offset);
  if (length < pc::dos::space_info::Bytes) return {dos::BadLengthError, true};
  const int drive = Reach(letter & 0x1F);
  const DriveFixture d = Drive(drive);
  if (drive < 1 || drive > pc::dos::Letters || !d.present) return {dos::InvalidDriveError, true};
  if (FailsCritically(drive, d.errorOnFreeSpace)) return {dos::FailedOnCriticalError, true};
  auto dword = [&](uint16_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
      At(buffer.segment, static_cast<uint16_t>(buffer.offset + at + i)) =
          static_cast<uint8_t>(v >> (8 * i));
  };
  namespace info = pc::dos::space_info;
  dword(info::Size, info::Bytes);  // and the version 0
  dword(info::SectorsPerCluster, d.sectorsPerCluster);
  dword(info::BytesPerSector, d.bytesPerSector);
  dword(info::FreeClusters, d.freeClusters);
  dword(info::TotalClusters, d.totalClusters);
  dword(info::FreeSectors,
        static_cast<uint32_t>(static_cast<uint64_t>(d.freeClusters) * d.sectorsPerCluster));
  dword(info::TotalSectors,
        static_cast<uint32_t>(static_cast<uint64_t>(d.totalClusters) * d.sectorsPerCluster));
  dword(info::FreeUnits, d.freeClusters);
  dword(info::TotalUnits, d.totalClusters);
  dword(info::Reserved, 0);
  dword(info::Reserved + 4, 0);
  return {pc::Word(dos::FatFunction, dos::ExtendedFreeSpace), false};
}

}  // namespace emu
