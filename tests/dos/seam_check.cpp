// SEAMCHK.COM: the seam and the drive queries on a real DOS. Everything it
// finds goes into SEAM.TXT as "name value" lines; the host side of the test
// reads them after DOSBox has ended.
#include <cstdint>
#include <new>

#include "platform/dos_facts.h"
#include "platform/pc.h"
#include "platform/pc_layout.h"
#include "services/drives.h"
#include "tests/dos/dos_io.h"

// Call INT 24h, 23h and 1Bh directly with known values in every register,
// the seam's handler being the vector, and give one bit per register that
// came back changed: bit 0 EAX (other than AL = 0 for INT 24h), 1 EBX, 2 ECX,
// 3 EDX, 4 ESI, 5 EDI, 6 EBP, 7 DS, 8 ES, 9 the flags.
extern "C" uint16_t seam_direct_int24();
extern "C" uint16_t seam_direct_int23();
extern "C" uint16_t seam_direct_int1b();
asm(R"(
        .code16
        .text
        .macro  DIRECT name, vector, eax_after
        .globl  \name
\name:
        pushl   %ebp
        pushl   %ebx
        pushl   %esi
        pushl   %edi
        pushw   %ds
        pushw   %es
        movw    $0, %cs:seam_mismatch
        movl    $0x11112222, %ebx
        movl    $0x33334444, %ecx
        movl    $0x55556666, %edx
        movl    $0x77778888, %esi
        movl    $0x9999ABCD, %edi
        movl    $0xBBBBCCCC, %ebp
        pushw   $0x1357
        popw    %ds
        pushw   $0x2468
        popw    %es
        movl    $0xA5A5FFEE, %eax
        stc
        pushfw
        popw    %cs:seam_flags_before
        int     $\vector
        pushfw
        popw    %cs:seam_flags_after
        cmpl    $\eax_after, %eax
        je      1f
        orw     $0x001, %cs:seam_mismatch
1:      cmpl    $0x11112222, %ebx
        je      1f
        orw     $0x002, %cs:seam_mismatch
1:      cmpl    $0x33334444, %ecx
        je      1f
        orw     $0x004, %cs:seam_mismatch
1:      cmpl    $0x55556666, %edx
        je      1f
        orw     $0x008, %cs:seam_mismatch
1:      cmpl    $0x77778888, %esi
        je      1f
        orw     $0x010, %cs:seam_mismatch
1:      cmpl    $0x9999ABCD, %edi
        je      1f
        orw     $0x020, %cs:seam_mismatch
1:      cmpl    $0xBBBBCCCC, %ebp
        je      1f
        orw     $0x040, %cs:seam_mismatch
1:      movw    %ds, %ax
        cmpw    $0x1357, %ax
        je      1f
        orw     $0x080, %cs:seam_mismatch
1:      movw    %es, %ax
        cmpw    $0x2468, %ax
        je      1f
        orw     $0x100, %cs:seam_mismatch
1:      movw    %cs:seam_flags_before, %ax
        cmpw    %cs:seam_flags_after, %ax
        je      1f
        orw     $0x200, %cs:seam_mismatch
1:      popw    %es
        popw    %ds
        popl    %edi
        popl    %esi
        popl    %ebx
        popl    %ebp
        movzwl  %cs:seam_mismatch, %eax
        retl
        .endm

        DIRECT  seam_direct_int24, 0x24, 0xA5A5FF00
        DIRECT  seam_direct_int23, 0x23, 0xA5A5FFEE
        DIRECT  seam_direct_int1b, 0x1B, 0xA5A5FFEE
        .data
seam_mismatch:     .word 0
seam_flags_before: .word 0
seam_flags_after:  .word 0
        .text
        .code16gcc
)");

namespace {

using dosio::SetVector;
using dosio::Vector;

dosio::Report report;

uint32_t Far(pc::FarAddress at) { return (uint32_t{at.segment} << 16) | at.offset; }

void CheckTrapHandler() {
  const pc::FarAddress saved = Vector(pc::dos::CriticalErrorVector);
  SetVector(pc::dos::CriticalErrorVector, pc::TrapHandler());
  pc::SetTrapCode(0);
  report.Line("int24.mismatch", seam_direct_int24());
  report.Line("int24.recorded", pc::TrapCode());
  SetVector(pc::dos::CriticalErrorVector, saved);
}

// The break handlers called as the BIOS and DOS call them: every register
// kept; INT 23h counted, INT 1Bh clearing the BIOS's break flag.
void CheckBreakHandlers() {
  const pc::FarAddress ctrlC = Vector(pc::dos::CtrlCVector);
  const pc::FarAddress ctrlBreak = Vector(pc::dos::CtrlBreakVector);
  SetVector(pc::dos::CtrlCVector, pc::CtrlCHandler());
  SetVector(pc::dos::CtrlBreakVector, pc::CtrlBreakHandler());
  pc::SetCtrlCCount(0);
  report.Line("int23.mismatch", seam_direct_int23());
  report.Line("int23.count", pc::CtrlCCount());
  const uint8_t flag = pc::PeekByte(pc::bda::Segment, pc::bda::BreakFlag);
  pc::PokeByte(pc::bda::Segment, pc::bda::BreakFlag, 0xFF);
  report.Line("int1b.mismatch", seam_direct_int1b());
  report.Line("int1b.flag", pc::PeekByte(pc::bda::Segment, pc::bda::BreakFlag));
  pc::PokeByte(pc::bda::Segment, pc::bda::BreakFlag, flag);
  SetVector(pc::dos::CtrlBreakVector, ctrlBreak);
  SetVector(pc::dos::CtrlCVector, ctrlC);
}

// Function 7303h is absent from some DOS versions, which return with the
// carry flag as the caller set it: the stub must pass the flag in.
void CheckFlagsPassIn() {
  const uint16_t carries[] = {0, pc::CarryFlag};
  for (uint16_t carry : carries) {
    pc::Regs regs;
    regs.ax = 0x7303;
    regs.flags = carry;
    regs.ds = dosio::DataSegment();
    regs.dx = dosio::Near("C:\\");
    regs.es = pc::ScratchArea().segment;
    regs.di = pc::ScratchArea().offset;
    regs.cx = pc::dos::space_info::Bytes;
    pc::Interrupt(pc::dos::DosVector, regs);
    report.Line(carry ? "x7303.carry-set.ax" : "x7303.carry-clear.ax", regs.ax);
    report.Line(carry ? "x7303.carry-set.cf" : "x7303.carry-clear.cf",
                regs.flags & pc::CarryFlag);
  }
  uint32_t free = 0, total = 0, bytes = 0, sectors = 0;
  int16_t status = 0;
  ExtendedFreeSpace("C:", free, total, bytes, sectors, status);
  report.Line("extended.status", static_cast<uint16_t>(status));
}

// A vector the seam has no call for: nothing is called, the carry flag is set
// and the other registers stay.
void CheckUnknownVector() {
  pc::Regs regs;
  regs.ax = 0x1234;
  pc::Interrupt(0x2A, regs);
  report.Line("unknown-vector.ax", regs.ax);
  report.Line("unknown-vector.cf", regs.flags & pc::CarryFlag);
}

void CheckDrive(const char* name, const char* drive) {
  const uint32_t before = Far(Vector(pc::dos::CriticalErrorVector));
  // The logical drive map as DOS answers it, before the queries ask.
  pc::Regs map;
  map.ax = 0x440E;
  map.bx = static_cast<uint16_t>(drive[0] & 0x1F);
  pc::Interrupt(pc::dos::DosVector, map);
  report.Text(name);
  report.Line(".map.ax", map.ax);
  report.Text(name);
  report.Line(".map.cf", map.flags & pc::CarryFlag);
  int16_t removable = 0x55, remote = 0x55, status = 0x55;
  DriveKind(drive, removable, remote, status);
  report.Text(name);
  report.Line(".kind", static_cast<uint16_t>(status));
  report.Text(name);
  report.Line(".removable", static_cast<uint16_t>(removable));
  report.Text(name);
  report.Line(".remote", static_cast<uint16_t>(remote));
  int16_t probe = 0x55;
  ProbeDrive(drive, probe);
  report.Text(name);
  report.Line(".probe", static_cast<uint16_t>(probe));
  int16_t free = 0, total = 0, bytes = 0, sectors = 0;
  DiskSpace(drive, free, total, bytes, sectors);
  report.Text(name);
  report.Text(".space ");
  const int16_t values[] = {free, total, bytes, sectors};
  for (int16_t value : values) {
    report.Hex(static_cast<uint16_t>(value), 4);
    report.Text(" ");
  }
  report.Text("\r\n");
  report.Text(name);
  report.Line(".vector-kept", Far(Vector(pc::dos::CriticalErrorVector)) == before);
}

void CheckMemory() {
  const uint16_t crtc = pc::PeekWord(pc::bda::Segment, pc::bda::CrtcPort);
  report.Line("bios.crtc", crtc);
  report.Line("bios.mode", pc::PeekByte(pc::bda::Segment, pc::bda::VideoMode));
  report.Line("bios.keyboard",
              pc::PeekByte(pc::bda::Segment, pc::bda::KeyboardFlags));

  // The last cell of row 25 through both widths; the word lands as one cell.
  const uint16_t segment =
      crtc == pc::MonoCrtcPort ? pc::MonoTextSegment : pc::ColourTextSegment;
  constexpr uint16_t last = pc::CellOffset(pc::TextRows - 1, pc::TextColumns - 1);
  pc::PokeWord(segment, last, 0x1E41);
  report.Line("video.word", pc::PeekWord(segment, last));
  pc::PokeByte(segment, last + 1, 0x70);
  report.Line("video.bytes", pc::Word(pc::PeekByte(segment, last + 1),
                                      pc::PeekByte(segment, last)));

  // The scratch area is the program's own memory.
  const pc::FarAddress scratch = pc::ScratchArea();
  pc::PokeWord(scratch.segment, scratch.offset, 0xBEEF);
  report.Line("scratch.word", pc::PeekWord(scratch.segment, scratch.offset));
}

void CheckStatusPort() {
  const uint16_t port = static_cast<uint16_t>(
      pc::PeekWord(pc::bda::Segment, pc::bda::CrtcPort) + pc::StatusPortOffset);
  uint16_t set = 0, clear = 0;
  pc::DisableInterrupts();
  for (uint16_t i = 0; i < 20000; ++i) {
    if (pc::InPort(port) & pc::RetraceBit)
      ++set;
    else
      ++clear;
  }
  pc::EnableInterrupts();
  report.Line("retrace.both", set != 0 && clear != 0);
}

void CheckAllocator() {
  uint16_t* cells = new (std::nothrow) uint16_t[774];
  report.Line("alloc.first", cells != nullptr);
  uint16_t* more = new (std::nothrow) uint16_t[1500];
  report.Line("alloc.beyond", more != nullptr);
  delete[] more;
  delete[] cells;
  more = new (std::nothrow) uint16_t[1500];
  report.Line("alloc.after-release", more != nullptr);
  delete[] more;
}

}  // namespace

extern "C" void SeamCheckMain() {
  pc::Regs version;
  version.ax = 0x3000;
  pc::Interrupt(pc::dos::DosVector, version);
  report.Line("dos.version", version.ax);

  CheckTrapHandler();
  CheckBreakHandlers();
  CheckFlagsPassIn();
  CheckUnknownVector();
  CheckDrive("c", "C:");
  CheckDrive("a", "A:");
  CheckDrive("b", "B:");
  CheckDrive("y", "Y:");
  CheckMemory();
  CheckStatusPort();
  CheckAllocator();
  report.Text("end\r\n");
  dosio::WriteFile("SEAM.TXT", report.Data(), report.Size());
}
