// HARNESS.COM: runs a program under DOS with scripted keys and copies the
// text page at chosen moments.
//
//   HARNESS <script> <record>
//
// The script's first line names the program, its second line is the command
// tail, and every further line is a step "<event> <count> <key>": when the
// child has made <count> more calls of the event's kind (K: keyboard checks,
// V: cursor-shape calls), the text page is copied, and then the key word
// (four hex digits; "-" for none) is offered until the child reads it.
//
// A step "M <paragraphs> -" is no event: it leaves the child a memory block
// of that many paragraphs, the rest of the largest free block being taken
// for the run.
//
// The hooks only copy memory and count: DOS is not re-entrant while the child
// is inside a keyboard or video call. Everything is written to the record file
// after the child has ended.
//
// Only the child's own calls count and get keys: a DOS may check the keyboard
// for Ctrl+C from inside its functions (and read a key that is waiting). The
// caller's code segment on the interrupt frame tells them apart: the child's
// code lies in the memory block DOS gives it, which is the largest free one.
#include <cstdint>

#include "platform/dos_facts.h"
#include "platform/pc.h"
#include "platform/pc_layout.h"
#include "tests/dos/dos_io.h"
#include "tests/dos/harness_record.h"

extern "C" {
void harness_hook16();
void harness_hook10();
extern uint16_t harness_old16[2];
extern uint16_t harness_old10[2];
extern uint16_t harness_child_low, harness_child_high;
extern uint32_t harness_foreign;
extern uint16_t harness_critical;
void harness_hook24();
void harness_hook07();
extern uint32_t harness_x87_traps;
extern char __stack_top[];
uint32_t HarnessKeyboard(uint32_t function);
void HarnessVideo();
}

asm(R"(
        .code16
        .text
// Both hooks run their C++ part on a stack of ours, with DS = ES = CS, and
// keep every 32-bit register of the caller.
        .macro  ENTER_OURS
        pushal
        pushw   %ds
        pushw   %es
        pushw   %fs
        pushw   %gs
        movw    %ss, %cs:hook_ss
        movl    %esp, %cs:hook_esp
        movw    %cs, %bx
        movw    %bx, %ss
        movl    $hook_stack_top, %esp
        movw    %bx, %ds
        movw    %bx, %es
        cld
        .endm

        .macro  LEAVE_OURS
        movw    %cs:hook_ss, %ss
        movl    %cs:hook_esp, %esp
        popw    %gs
        popw    %fs
        popw    %es
        popw    %ds
        .endm

        // Goes on only for a caller whose code segment lies in the child's
        // memory; any other caller goes to Other with every register kept.
        .macro  CHILD_ONLY other
        pushw   %bp
        movw    %sp, %bp
        movw    4(%bp), %bp
        cmpw    %cs:harness_child_low, %bp
        jb      \other
        cmpw    %cs:harness_child_high, %bp
        jae     \other
        popw    %bp
        .endm

        .globl  harness_hook16
harness_hook16:
        cmpb    $0x01, %ah
        je      1f
        cmpb    $0x11, %ah
        je      1f
        cmpb    $0x00, %ah
        je      1f
        cmpb    $0x10, %ah
        je      1f
        ljmpw   *%cs:harness_old16
1:      CHILD_ONLY 4f
        ENTER_OURS
        movzbl  %ah, %eax
        pushl   %eax
        calll   HarnessKeyboard
        addl    $4, %esp
        LEAVE_OURS
        testl   $0x10000, %eax
        jnz     2f
        popal
        ljmpw   *%cs:harness_old16
        // Answer with the scripted key: AX in the saved registers, and the
        // zero flag cleared in the flags that IRET takes back.
2:      movw    %sp, %bp
        movw    %ax, 28(%bp)
        andw    $0xFFBF, 36(%bp)
        popal
        iretw
4:      popw    %bp
        cmpb    $0x01, %ah
        je      5f
        cmpb    $0x11, %ah
        jne     6f
5:      addl    $1, %cs:harness_foreign
6:      ljmpw   *%cs:harness_old16

        .globl  harness_hook10
harness_hook10:
        cmpb    $0x01, %ah
        jne     3f
        CHILD_ONLY 7f
        ENTER_OURS
        calll   HarnessVideo
        LEAVE_OURS
        popal
3:      ljmpw   *%cs:harness_old10
7:      popw    %bp
        ljmpw   *%cs:harness_old10

// The harness's own critical-error handler, while it asks DOS about the
// drives: it keeps DI and fails the call where DOS allows that, else ignores
// the error. A failed call leaves DOS as it was, for the child to find the
// drive as a user's program would.
// INT 07h, an x87 instruction with CR0.EM set: counted, and then run on the
// coprocessor after all (EM cleared) rather than trapping for ever.
        .globl  harness_hook07
harness_hook07:
        incl    %cs:harness_x87_traps
        pushl   %eax
        movl    %cr0, %eax
        andl    $0xFFFFFFFB, %eax
        movl    %eax, %cr0
        popl    %eax
        iretw

        .globl  harness_hook24
harness_hook24:
        movw    %di, %cs:harness_critical
        movb    $3, %al
        testb   $0x08, %ah
        jnz     8f
        movb    $0, %al
8:      iretw

        .data
        .balign 4
        .globl  harness_critical
harness_critical:       .word 0
        .globl  harness_old16, harness_old10, harness_child_low, harness_child_high
        .globl  harness_foreign, harness_x87_traps
harness_x87_traps:      .long 0
harness_old16:  .word 0, 0
harness_old10:  .word 0, 0
harness_foreign:        .long 0
harness_child_low:      .word 0
harness_child_high:     .word 0
hook_ss:        .word 0
        .balign 4
hook_esp:       .long 0
        .bss
        .balign 16
hook_stack:     .skip 1024
hook_stack_top:
        .text
        .code16gcc
)");

namespace {

using dosio::SetVector;
using dosio::Vector;

// The processor's exception for a coprocessor instruction that CR0.EM
// forbids.
constexpr uint8_t NoCoprocessorVector = 0x07;
constexpr uint32_t EmulationBit = 0x4;  // CR0.EM

// CR0.EM set or cleared: with it set, every x87 instruction traps.
void SetEmulation(bool On) {
  uint32_t Cr0;
  asm volatile("movl %%cr0, %0" : "=r"(Cr0));
  Cr0 = On ? Cr0 | EmulationBit : Cr0 & ~EmulationBit;
  asm volatile("movl %0, %%cr0" : : "r"(Cr0));
}

struct Step {
  uint16_t event = 0;
  uint16_t count = 0;
  bool hasKey = false;
  uint16_t key = 0;
};

harness::Record record;
Step steps[harness::MaxSteps];
uint16_t stepCount = 0;
uint16_t childParagraphs = 0;  // 0: the largest free block, as it is

// Set by the hooks.
uint16_t currentStep = 0;
uint32_t sinceStep = 0;
bool pending = false;
uint16_t pendingKey = 0;

char script[1024];
char programName[80];
char tail[128];  // count, text, CR

uint16_t VideoSegment() {
  return pc::PeekWord(pc::bda::Segment, pc::bda::CrtcPort) == pc::MonoCrtcPort
             ? pc::MonoTextSegment
             : pc::ColourTextSegment;
}

void CopyScreen(harness::Screen& screen) {
  const uint16_t segment = VideoSegment();
  for (uint16_t i = 0; i < harness::PageBytes; i += 2) {
    const uint16_t cell = pc::PeekWord(segment, i);
    screen.cells[i] = pc::Low(cell);
    screen.cells[i + 1] = pc::High(cell);
  }
  screen.cursor = pc::PeekWord(pc::bda::Segment, pc::bda::CursorPositions);
  screen.shape = pc::PeekWord(pc::bda::Segment, pc::bda::CursorShape);
  screen.mode = pc::PeekByte(pc::bda::Segment, pc::bda::VideoMode);
}

// Called when an event of the current step's kind happened.
void Happened(uint16_t event) {
  if (pending || currentStep >= stepCount) return;
  const Step& step = steps[currentStep];
  if (step.event != event || ++sinceStep < step.count) return;
  if (record.snapshotCount < harness::MaxSnapshots) {
    harness::Snapshot& shot = record.snapshots[record.snapshotCount++];
    shot.event = event;
    shot.step = currentStep;
    shot.polls = record.polls;
    CopyScreen(shot.screen);
  }
  if (step.hasKey) {
    pending = true;
    pendingKey = step.key;
  } else {
    ++currentStep;
    sinceStep = 0;
  }
}

uint32_t Far(pc::FarAddress at) { return (uint32_t{at.segment} << 16) | at.offset; }

char rootPath[4] = "?:\\";
uint8_t extendedSpace[pc::dos::space_info::Bytes];

uint32_t Long(const uint8_t* at) {
  return at[0] | (uint32_t{at[1]} << 8) | (uint32_t{at[2]} << 16) | (uint32_t{at[3]} << 24);
}

// Functions 7303h and 36h under the harness's critical-error handler: an
// empty drive must not stop the run with a prompt.
void RecordSpace(uint8_t drive, harness::DriveFacts& facts) {
  const pc::FarAddress old24 = Vector(pc::dos::CriticalErrorVector);
  SetVector(
      pc::dos::CriticalErrorVector,
      {pc::TrapHandler().segment, dosio::Near(reinterpret_cast<const void*>(&harness_hook24))});
  harness_critical = 0;
  rootPath[0] = static_cast<char>('A' + drive - 1);
  for (uint8_t& byte : extendedSpace) byte = 0;
  extendedSpace[pc::dos::space_info::Size] = sizeof extendedSpace;
  pc::Regs extended;
  extended.ax = 0x7303;
  extended.ds = dosio::DataSegment();
  extended.dx = dosio::Near(rootPath);
  extended.es = dosio::DataSegment();
  extended.di = dosio::Near(extendedSpace);
  extended.cx = sizeof extendedSpace;
  extended.flags = pc::CarryFlag;
  pc::Interrupt(pc::dos::DosVector, extended);
  facts.extendedFlags = extended.flags;
  facts.extendedAx = extended.ax;
  namespace info = pc::dos::space_info;
  facts.extendedSectors = Long(extendedSpace + info::SectorsPerCluster);
  facts.extendedBytes = Long(extendedSpace + info::BytesPerSector);
  facts.extendedFree = Long(extendedSpace + info::FreeClusters);
  facts.extendedTotal = Long(extendedSpace + info::TotalClusters);
  facts.extendedCritical = harness_critical;

  harness_critical = 0;
  pc::Regs space;
  space.ax = 0x3600;
  space.dx = drive;
  pc::Interrupt(pc::dos::DosVector, space);
  facts.spaceAx = space.ax;
  facts.spaceBx = space.bx;
  facts.spaceCx = space.cx;
  facts.spaceDx = space.dx;
  facts.spaceCritical = harness_critical;
  SetVector(pc::dos::CriticalErrorVector, old24);
}

// An IOCTL call about one drive (BL its number).
pc::Regs Ioctl(uint16_t function, uint8_t drive) {
  pc::Regs regs;
  regs.ax = function;
  regs.bx = drive;
  pc::Interrupt(pc::dos::DosVector, regs);
  return regs;
}

void RecordDrives() {
  for (uint8_t drive = 1; drive <= harness::Letters; ++drive) {
    harness::DriveFacts& facts = record.drives[drive - 1];
    const pc::Regs map = Ioctl(0x440E, drive);
    facts.mapFlags = map.flags;
    facts.mapAx = map.ax;
    const uint8_t owner = pc::Low(map.ax);
    if (!(map.flags & pc::CarryFlag) && owner != 0 && owner != drive) {
      facts.spaceAx = facts.spaceBx = facts.spaceCx = facts.spaceDx = 0xFFFF;
      facts.extendedFlags = pc::CarryFlag;
    } else {
      RecordSpace(drive, facts);
    }
    const pc::Regs removable = Ioctl(0x4408, drive);
    facts.removableFlags = removable.flags;
    facts.removableAx = removable.ax;
    const pc::Regs remote = Ioctl(0x4409, drive);
    facts.remoteFlags = remote.flags;
    facts.remoteAx = remote.ax;
    facts.remoteDx = remote.dx;
  }
}

// A page that no program would draw by chance, row 25 included: the same as
// the emulated PC's "screen pattern", so that one golden serves both. The
// cursor stands at row 10, column 5.
void PaintPattern() {
  const uint16_t segment = VideoSegment();
  for (uint16_t cell = 0; cell < pc::TextCells; ++cell) {
    const uint8_t character = static_cast<uint8_t>(0x21 + (cell * 7) % 0x5E);
    const uint8_t attribute = static_cast<uint8_t>(0x10 + (cell * 13) % 0xEF);
    pc::PokeWord(segment, static_cast<uint16_t>(cell * 2),
                 pc::Word(attribute, character));
  }
  pc::Regs cursor;
  cursor.ax = 0x0200;
  cursor.bx = 0;
  cursor.dx = pc::Word(9, 4);
  pc::Interrupt(pc::dos::VideoVector, cursor);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Splits the script into lines in place; returns false when it is malformed.
bool ParseScript(int32_t length) {
  if (length < 0 || length >= static_cast<int32_t>(sizeof script)) return false;
  script[length] = '\0';
  char* lines[2 + harness::MaxSteps] = {};
  int lineCount = 0;
  char* at = script;
  while (*at != '\0' && lineCount < 2 + harness::MaxSteps) {
    lines[lineCount++] = at;
    while (*at != '\0' && *at != '\r' && *at != '\n') ++at;
    if (*at == '\r') *at++ = '\0';
    if (*at == '\n') *at++ = '\0';
  }
  if (lineCount < 2) return false;

  uint16_t n = 0;
  for (const char* c = lines[0]; *c != '\0' && n < sizeof programName - 1; ++c)
    programName[n++] = *c;
  programName[n] = '\0';

  n = 0;
  tail[1] = ' ';  // DOS hands the tail over with its leading blank
  for (const char* c = lines[1]; *c != '\0' && n < 125; ++c) tail[2 + n++] = *c;
  const uint16_t tailLength = n == 0 ? 0 : static_cast<uint16_t>(n + 1);
  tail[0] = static_cast<char>(tailLength);
  tail[1 + tailLength] = '\r';

  for (int line = 2; line < lineCount; ++line) {
    const char* c = lines[line];
    if (*c == '\0') continue;
    Step& step = steps[stepCount];
    step.event = static_cast<uint16_t>(*c++);
    if (step.event != harness::KeyboardCheck && step.event != harness::CursorShapeCall &&
        step.event != harness::ChildMemory && step.event != harness::NoCoprocessor)
      return false;
    while (*c == ' ') ++c;
    while (*c >= '0' && *c <= '9') step.count = static_cast<uint16_t>(step.count * 10 + (*c++ - '0'));
    while (*c == ' ') ++c;
    if (*c == '-') {
      step.hasKey = false;
    } else {
      step.hasKey = true;
      for (int i = 0; i < 4; ++i) {
        const int digit = HexDigit(*c++);
        if (digit < 0) return false;
        step.key = static_cast<uint16_t>(step.key * 16 + digit);
      }
    }
    if (step.event == harness::ChildMemory) {
      childParagraphs = step.count;
      step = Step{};
      continue;
    }
    if (step.event == harness::NoCoprocessor) {
      record.noCoprocessor = 1;
      step = Step{};
      continue;
    }
    if (step.count == 0) step.count = 1;
    ++stepCount;
  }
  return true;
}

// The two words of the command tail: the script and the record file.
void ReadArguments(char* scriptName, char* recordName) {
  char* names[2] = {scriptName, recordName};
  const uint8_t length = pc::PeekByte(pc::ScratchArea().segment, pc::dos::psp::TailLength);
  int word = -1, n = 0;
  bool inWord = false;
  for (uint8_t i = 0; i < length; ++i) {
    const char c = static_cast<char>(
        pc::PeekByte(pc::ScratchArea().segment, static_cast<uint16_t>(pc::dos::psp::Tail + i)));
    if (c == ' ' || c == '\t') {
      if (inWord && word < 2) names[word][n] = '\0';
      inWord = false;
      continue;
    }
    if (!inWord) {
      inWord = true;
      ++word;
      n = 0;
    }
    if (word < 2 && n < 63) {
      names[word][n++] = c;
      names[word][n] = '\0';
    }
  }
}


}  // namespace

extern "C" uint32_t HarnessKeyboard(uint32_t function) {
  if (record.noCoprocessor != 0) SetEmulation(true);
  if (function == 0x01 || function == 0x11) {
    ++record.polls;
    Happened(harness::KeyboardCheck);
    if (pending) return 0x10000u | pendingKey;
    return 0;
  }
  if (pending) {  // a read function
    pending = false;
    ++record.keysDelivered;
    ++currentStep;
    sinceStep = 0;
    return 0x10000u | pendingKey;
  }
  return 0;
}

extern "C" void HarnessVideo() { Happened(harness::CursorShapeCall); }

extern "C" void HarnessMain() {
  const uint16_t psp = pc::ScratchArea().segment;

  // Give the memory beyond our own image back to DOS for the child.
  pc::Regs shrink;
  shrink.ax = 0x4A00;
  shrink.es = psp;
  shrink.bx = static_cast<uint16_t>(
      (reinterpret_cast<uintptr_t>(__stack_top) + 15) / 16);
  pc::Interrupt(pc::dos::DosVector, shrink);

  static char scriptName[64], recordName[64];
  ReadArguments(scriptName, recordName);
  if (!ParseScript(dosio::ReadFile(scriptName, script, sizeof script - 1))) {
    pc::Regs end;
    end.ax = 0x4C02;
    pc::Interrupt(pc::dos::DosVector, end);
  }

  record.magic[0] = 'D';
  record.magic[1] = 'V';
  record.magic[2] = 'X';
  record.magic[3] = 'H';
  pc::Regs version;
  version.ax = 0x3000;
  pc::Interrupt(pc::dos::DosVector, version);
  record.dosVersion = version.ax;
  record.videoSegment = VideoSegment();
  RecordDrives();

  PaintPattern();
  CopyScreen(record.before);
  record.vector24Before = Far(Vector(pc::dos::CriticalErrorVector));
  const pc::FarAddress old16 = Vector(pc::dos::KeyboardVector);
  const pc::FarAddress old10 = Vector(pc::dos::VideoVector);
  record.vector16Before = Far(old16);
  harness_old16[0] = old16.offset;
  harness_old16[1] = old16.segment;
  harness_old10[0] = old10.offset;
  harness_old10[1] = old10.segment;

  // Memory for the child as the script asks: the largest free block cut
  // down to that many paragraphs (a new block's header takes one more).
  uint16_t filler = 0;
  if (childParagraphs != 0) {
    pc::Regs size;
    size.ax = 0x4800;
    size.bx = 0xFFFF;
    pc::Interrupt(pc::dos::DosVector, size);
    if (size.bx > childParagraphs + 1) {
      pc::Regs take;
      take.ax = 0x4800;
      take.bx = static_cast<uint16_t>(size.bx - childParagraphs - 1);
      pc::Interrupt(pc::dos::DosVector, take);
      if (!(take.flags & pc::CarryFlag)) filler = take.ax;
    }
  }

  // The child's memory: the largest free block, found by taking it for a
  // moment.
  pc::Regs largest;
  largest.ax = 0x4800;
  largest.bx = 0xFFFF;
  pc::Interrupt(pc::dos::DosVector, largest);
  const uint16_t paragraphs = largest.bx;
  largest.ax = 0x4800;
  largest.bx = paragraphs;
  pc::Interrupt(pc::dos::DosVector, largest);
  if (!(largest.flags & pc::CarryFlag)) {
    harness_child_low = largest.ax;
    harness_child_high = static_cast<uint16_t>(largest.ax + paragraphs);
    pc::Regs release;
    release.ax = 0x4900;
    release.es = largest.ax;
    pc::Interrupt(pc::dos::DosVector, release);
  }
  record.childLow = harness_child_low;
  record.childHigh = harness_child_high;

  const uint16_t cs = pc::TrapHandler().segment;
  SetVector(pc::dos::KeyboardVector,
            {cs, dosio::Near(reinterpret_cast<const void*>(&harness_hook16))});
  SetVector(pc::dos::VideoVector,
            {cs, dosio::Near(reinterpret_cast<const void*>(&harness_hook10))});
  const pc::FarAddress old07 = Vector(NoCoprocessorVector);
  if (record.noCoprocessor != 0) {
    SetVector(NoCoprocessorVector,
              {cs, dosio::Near(reinterpret_cast<const void*>(&harness_hook07))});
    SetEmulation(true);
  }
  const uint32_t exec = dosio::Exec(programName, tail);
  if (record.noCoprocessor != 0) {
    SetEmulation(false);
    SetVector(NoCoprocessorVector, old07);
    record.x87Traps = harness_x87_traps;
  }
  SetVector(pc::dos::VideoVector, old10);
  SetVector(pc::dos::KeyboardVector, old16);
  record.execAx = static_cast<uint16_t>(exec);
  record.execFlags = static_cast<uint16_t>(exec >> 16);
  if (filler != 0) {
    pc::Regs release;
    release.ax = 0x4900;
    release.es = filler;
    pc::Interrupt(pc::dos::DosVector, release);
  }

  pc::Regs code;
  code.ax = 0x4D00;
  pc::Interrupt(pc::dos::DosVector, code);
  record.exitCode = code.ax;
  CopyScreen(record.after);
  record.vector24After = Far(Vector(pc::dos::CriticalErrorVector));
  record.vector16After = Far(Vector(pc::dos::KeyboardVector));
  record.stepsDone = currentStep;
  record.foreignPolls = harness_foreign;

  dosio::WriteFile(recordName, &record, sizeof record);
}
