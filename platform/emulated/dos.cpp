// INT 21h: the emulated DOS. One case per function: read the registers, call
// a named service, set AX and the carry flag.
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

void SetCarry(pc::Regs& r, uint16_t ax) {
  r.ax = ax;
  r.flags = static_cast<uint16_t>(r.flags | pc::CarryFlag);
}

void ClearCarry(pc::Regs& r) {
  r.flags = static_cast<uint16_t>(r.flags & ~pc::CarryFlag);
}

int DriveNumber(uint8_t code) { return code == 0 ? CurrentDrive : code; }

}  // namespace

void Machine::Int21(pc::Regs& r) {
  if (onDosCall) onDosCall(*this, r.ax);
  const uint8_t function = pc::High(r.ax);
  switch (function) {
    case 0x25: {  // set interrupt vector AL to DS:DX
      const uint16_t base = static_cast<uint16_t>(pc::Low(r.ax) * 4);
      At(0, base) = pc::Low(r.dx);
      At(0, static_cast<uint16_t>(base + 1)) = pc::High(r.dx);
      At(0, static_cast<uint16_t>(base + 2)) = pc::Low(r.ds);
      At(0, static_cast<uint16_t>(base + 3)) = pc::High(r.ds);
      break;
    }
    case 0x35: {  // get interrupt vector AL into ES:BX
      const pc::FarAddress v = Vector(pc::Low(r.ax));
      r.es = v.segment;
      r.bx = v.offset;
      break;
    }
    case 0x2A: {  // date
      const Date d = CurrentDate();
      r.cx = d.year;
      r.dx = pc::Word(d.month, d.day);
      r.ax = pc::Word(pc::High(r.ax), d.dayOfWeek);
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
    case 0x36:
      FreeSpace(r);
      break;
    case 0x44:
      Ioctl(r);
      break;
    case 0x47:
      CurrentDirectory(r);
      break;
    case 0x4C:
      throw ProgramEnded{pc::Low(r.ax), false};
    case 0x51:
    case 0x62:  // the program segment prefix
      r.bx = PspSegment();
      break;
    case 0x73:
      if (pc::Low(r.ax) == 0x03) {
        ExtendedFreeSpace(r);
      } else {
        r.ax = 0x7300;  // as a DOS without the FAT32 calls answers
      }
      break;
    default:
      // Unknown functions answer as DOS does for a function it lacks.
      r.ax = pc::Word(pc::High(r.ax), 0);
      break;
  }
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
void Machine::Ioctl(pc::Regs& r) {
  const uint8_t sub = pc::Low(r.ax);
  const bool driveMap = sub == 0x0E && (config_.dosMajor > 3 ||
                                        (config_.dosMajor == 3 && config_.dosMinor >= 20));
  if (sub != 0x08 && sub != 0x09 && !driveMap) {
    SetCarry(r, ErrorInvalidFunction);
    return;
  }
  const int letter = DriveNumber(pc::Low(r.bx));
  if (driveMap) {
    // The map answers from DOS's tables without reaching the drive: 0 for a
    // drive with one letter, else the letter that owns it now.
    const bool shared = SharesTheFloppy(letter);
    if (!Drive(shared ? FloppyA : letter).present) {
      SetCarry(r, ErrorInvalidDrive);
      return;
    }
    ClearCarry(r);
    r.ax = pc::Word(pc::High(r.ax), static_cast<uint8_t>(shared ? floppyOwner_ : 0));
    return;
  }
  const DriveFixture d = Drive(Reach(letter));
  if (!d.present) {
    SetCarry(r, ErrorInvalidDrive);
  } else if (sub == 0x08) {
    if (d.removableQueryFails) {
      SetCarry(r, ErrorInvalidFunction);
    } else {
      ClearCarry(r);
      r.ax = d.removable ? 0 : 1;
    }
  } else {
    ClearCarry(r);
    r.dx = d.remote ? 0x1000 : 0x0802;
  }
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
    const pc::FarAddress handler = Vector(0x24);
    const pc::FarAddress trap = pc::TrapHandler();
    uint8_t answer;
    if (handler.segment == trap.segment && handler.offset == trap.offset) {
      trapCode_ = r.di;
      answer = 0;
    } else {
      bool ran = false;
      for (auto& h : handlers_) {
        if (h.at.segment == handler.segment && h.at.offset == handler.offset) {
          h.run(r);
          ran = true;
          break;
        }
      }
      if (ran) {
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

void Machine::CurrentDirectory(pc::Regs& r) {
  const int drive = Reach(DriveNumber(pc::Low(r.dx)));
  const DriveFixture d = Drive(drive);
  if (!d.present) {
    SetCarry(r, ErrorInvalidDrive);
    return;
  }
  if (FailsCritically(drive, d.errorOnDirectory)) {
    SetCarry(r, ErrorFailOnCritical);
    return;
  }
  const std::string& dir = d.currentDirectory;
  const size_t n = dir.size() < 63 ? dir.size() : 63;
  for (size_t i = 0; i < n; ++i)
    At(r.ds, static_cast<uint16_t>(r.si + i)) = static_cast<uint8_t>(dir[i]);
  At(r.ds, static_cast<uint16_t>(r.si + n)) = 0;
  ClearCarry(r);
  r.ax = 0x0100;
}

void Machine::FreeSpace(pc::Regs& r) {
  const int drive = Reach(DriveNumber(pc::Low(r.dx)));
  const DriveFixture d = Drive(drive);
  if (!d.present) {
    r.ax = 0xFFFF;  // BX, CX and DX stay as they were
    return;
  }
  if (FailsCritically(drive, d.errorOnFreeSpace)) {
    r.ax = 0xFFFF;
    return;
  }
  const uint64_t cluster =
      static_cast<uint64_t>(d.bytesPerSector) * d.sectorsPerCluster;
  if (d.bytesPerSector <= 0xFFFF && d.sectorsPerCluster < 0xFFFF &&
      d.totalClusters <= 0xFFFF && d.freeClusters <= 0xFFFF) {
    r.ax = static_cast<uint16_t>(d.sectorsPerCluster);
    r.bx = static_cast<uint16_t>(d.freeClusters);
    r.cx = static_cast<uint16_t>(d.bytesPerSector);
    r.dx = static_cast<uint16_t>(d.totalClusters);
    return;
  }
  // Counts that do not fit 16 bits are reported as a DOS with large drives
  // does: 32 KB clusters, at most 65535 of them (2 GB less 32 KB).
  auto capped = [&](uint64_t clusters) {
    const uint64_t units = clusters * cluster / 32768;
    return static_cast<uint16_t>(units > 0xFFFF ? 0xFFFF : units);
  };
  r.ax = 64;
  r.cx = 512;
  r.bx = capped(d.freeClusters);
  r.dx = capped(d.totalClusters);
}

void Machine::ExtendedFreeSpace(pc::Regs& r) {
  if (!config_.extendedFreeSpace) {
    r.ax = 0x7300;  // not supported: the carry flag stays as the caller set it
    return;
  }
  const uint8_t letter = At(r.ds, r.dx);
  if (r.cx < 44) {
    SetCarry(r, ErrorBadLength);
    return;
  }
  const int drive = Reach(letter & 0x1F);
  const DriveFixture d = Drive(drive);
  if (drive < 1 || drive > 26 || !d.present) {
    SetCarry(r, ErrorInvalidDrive);
    return;
  }
  if (FailsCritically(drive, d.errorOnFreeSpace)) {
    SetCarry(r, ErrorFailOnCritical);
    return;
  }
  auto dword = [&](uint16_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
      At(r.es, static_cast<uint16_t>(r.di + at + i)) =
          static_cast<uint8_t>(v >> (8 * i));
  };
  At(r.es, r.di) = 44;
  At(r.es, static_cast<uint16_t>(r.di + 1)) = 0;
  At(r.es, static_cast<uint16_t>(r.di + 2)) = 0;
  At(r.es, static_cast<uint16_t>(r.di + 3)) = 0;
  dword(0x04, d.sectorsPerCluster);
  dword(0x08, d.bytesPerSector);
  dword(0x0C, d.freeClusters);
  dword(0x10, d.totalClusters);
  dword(0x14, static_cast<uint32_t>(static_cast<uint64_t>(d.freeClusters) *
                                    d.sectorsPerCluster));
  dword(0x18, static_cast<uint32_t>(static_cast<uint64_t>(d.totalClusters) *
                                    d.sectorsPerCluster));
  dword(0x1C, d.freeClusters);
  dword(0x20, d.totalClusters);
  for (uint16_t i = 0x24; i < 0x2C; ++i)
    At(r.es, static_cast<uint16_t>(r.di + i)) = 0;
  ClearCarry(r);
}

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
