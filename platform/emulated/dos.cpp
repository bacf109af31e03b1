// INT 21h: the emulated DOS. One case per function: read the registers, call
// the function's named routine, set AX and the carry flag from its answer.
#include "platform/dos_facts.h"
#include "platform/emulated/machine.h"

namespace emu {

namespace {

constexpr uint16_t ErrorInvalidFunction = 0x01;
constexpr uint16_t ErrorInvalidDrive = 0x0F;
constexpr uint16_t ErrorBadLength = 0x18;
constexpr uint16_t ErrorFailOnCritical = 0x53;  // the INT 24h handler said fail
constexpr int CurrentDrive = 3;                 // C:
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
    case 0x25:  // set interrupt vector AL to DS:DX
      SetVector(pc::Low(r.ax), {r.ds, r.dx});
      break;
    case 0x35: {  // get interrupt vector AL into ES:BX
      const pc::FarAddress v = GetVector(pc::Low(r.ax));
      r.es = v.segment;
      r.bx = v.offset;
      break;
    }
    case 0x2A: {  // date
      const Date d = CurrentDate();
      r.cx = d.year;
      r.dx = pc::Word(d.month, d.day);
      r.ax = pc::Word(function, d.dayOfWeek);
      break;
    }
    case 0x2C: {  // time
      const Time t = CurrentTime();
      r.cx = pc::Word(t.hours, t.minutes);
      r.dx = pc::Word(t.seconds, t.hundredths);
      break;
    }
    case 0x30:  // version: AL major, AH minor
      r.ax = pc::Word(config_.dosMinor, config_.dosMajor);
      r.bx = 0xFF00;
      r.cx = 0;
      break;
    case 0x36: {  // free space of drive DL
      const std::optional<ClusterCounts> c = FreeSpace(pc::Low(r.dx));
      if (!c) {
        r.ax = 0xFFFF;  // BX, CX and DX stay as they were
        break;
      }
      r.ax = c->sectorsPerCluster;
      r.bx = c->freeClusters;
      r.cx = c->bytesPerSector;
      r.dx = c->totalClusters;
      break;
    }
    case 0x44:  // IOCTL function AL of drive BL
      answer(Ioctl(pc::Low(r.ax), pc::Low(r.bx), r.dx));
      break;
    case 0x47:  // current directory of drive DL into DS:SI
      answer(CurrentDirectory(pc::Low(r.dx), {r.ds, r.si}));
      break;
    case 0x4C:
      throw ProgramEnded{pc::Low(r.ax), false};
    case 0x51:
    case 0x62:  // the program segment prefix
      r.bx = PspSegment();
      break;
    case 0x73:
      if (pc::Low(r.ax) != 0x03 || !config_.extendedFreeSpace) {
        // As a DOS without the FAT32 calls answers: the carry flag stays as
        // the caller set it.
        r.ax = 0x7300;
      } else {  // free space of the drive named at DS:DX into ES:DI (CX long)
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

// IOCTL: 08h removable, 09h remote, 0Eh logical drive map (DOS 3.20 on).
Machine::DosAnswer Machine::Ioctl(uint8_t function, uint8_t driveCode,
                                  uint16_t& dx) {
  const bool driveMap = function == 0x0E &&
                        (config_.dosMajor > 3 ||
                         (config_.dosMajor == 3 && config_.dosMinor >= 20));
  if (function != 0x08 && function != 0x09 && !driveMap)
    return {ErrorInvalidFunction, true};
  const int letter = DriveNumber(driveCode);
  if (driveMap) {
    // The map answers from DOS's tables without reaching the drive: 0 for a
    // drive with one letter, else the letter that owns it now.
    const bool shared = SharesTheFloppy(letter);
    if (!Drive(shared ? FloppyA : letter).present)
      return {ErrorInvalidDrive, true};
    return {pc::Word(0x44, static_cast<uint8_t>(shared ? floppyOwner_ : 0)),
            false};
  }
  const DriveFixture d = Drive(Reach(letter));
  if (!d.present) return {ErrorInvalidDrive, true};
  if (function == 0x08) {
    if (d.removableQueryFails) return {ErrorInvalidFunction, true};
    return {static_cast<uint16_t>(d.removable ? 0 : 1), false};
  }
  dx = d.remote ? 0x1000 : 0x0802;
  return {pc::Word(0x44, function), false};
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
      if (error.failAllowed) ah |= 0x08;
      if (error.retryAllowed) ah |= 0x10;
      if (error.ignoreAllowed) ah |= 0x20;
    }
    r.ax = pc::Word(ah, static_cast<uint8_t>(drive - 1));
    r.di = error.code;
    const pc::FarAddress handler = GetVector(pc::dos::CriticalErrorVector);
    uint8_t answer;
    if (handler == pc::TrapHandler()) {
      SetTrapCode(r.di);
      answer = 0;
    } else {
      if (RunHandler(handler, r)) {
        answer = pc::Low(r.ax);
      } else {
        // DOS's own handler: the "Abort, Retry, Fail?" prompt. The user who
        // meets it is taken to answer Fail where that is allowed.
        promptReached_ = true;
        answer = (dos3 && error.failAllowed) ? 3 : 2;
      }
    }
    // A reply that is not allowed is turned into the next one DOS accepts.
    if (dos3) {
      if (answer == 0 && !error.ignoreAllowed) answer = 3;
      if (answer == 1 && !error.retryAllowed) answer = 3;
      if (answer == 3 && !error.failAllowed) answer = 2;
    }
    switch (answer) {
      case 0: return false;  // ignored: the call goes on
      case 1: continue;
      case 3: return true;
      default: throw ProgramEnded{0, true};
    }
  }
  return true;
}

Machine::DosAnswer Machine::CurrentDirectory(uint8_t driveCode,
                                             pc::FarAddress buffer) {
  const int drive = Reach(DriveNumber(driveCode));
  const DriveFixture d = Drive(drive);
  if (!d.present) return {ErrorInvalidDrive, true};
  if (FailsCritically(drive, d.errorOnDirectory))
    return {ErrorFailOnCritical, true};
  const std::string& dir = d.currentDirectory;
  const size_t n = dir.size() < 63 ? dir.size() : 63;
  for (size_t i = 0; i < n; ++i)
    At(buffer.segment, static_cast<uint16_t>(buffer.offset + i)) =
        static_cast<uint8_t>(dir[i]);
  At(buffer.segment, static_cast<uint16_t>(buffer.offset + n)) = 0;
  return {0x0100, false};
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
  if (length < pc::dos::space_info::Bytes) return {ErrorBadLength, true};
  const int drive = Reach(letter & 0x1F);
  const DriveFixture d = Drive(drive);
  if (drive < 1 || drive > pc::dos::Letters || !d.present) return {ErrorInvalidDrive, true};
  if (FailsCritically(drive, d.errorOnFreeSpace))
    return {ErrorFailOnCritical, true};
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
  return {0x7303, false};
}

}  // namespace emu
