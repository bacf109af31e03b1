// The emulated PC answers as the BIOS and DOS do.
#include <gtest/gtest.h>

#include <vector>

#include "platform/dos_facts.h"
#include "platform/emulated/machine.h"
#include "platform/pc.h"
#include "platform/pc_layout.h"
#include "tests/page_cells.h"

namespace {

struct Bound {
  explicit Bound(emu::MachineConfig config = {}) : m(std::move(config)) {
    emu::Machine::Bind(&m);
  }
  ~Bound() { emu::Machine::Bind(nullptr); }
  emu::Machine m;
};

pc::Regs Call(uint8_t vector, uint16_t ax, uint16_t bx = 0, uint16_t dx = 0) {
  pc::Regs r;
  r.ax = ax;
  r.bx = bx;
  r.dx = dx;
  pc::Interrupt(vector, r);
  return r;
}

bool Carry(const pc::Regs& r) { return (r.flags & pc::CarryFlag) != 0; }

TEST(EmulatedPc, AdapterSetsBiosDataAndVideoSegment) {
  for (auto adapter : {emu::Adapter::Colour, emu::Adapter::Monochrome}) {
    emu::MachineConfig c;
    c.adapter = adapter;
    Bound b(c);
    const bool mono = adapter == emu::Adapter::Monochrome;
    EXPECT_EQ(pc::PeekByte(pc::bda::Segment, pc::bda::VideoMode), mono ? 7 : 3);
    EXPECT_EQ(pc::PeekWord(pc::bda::Segment, pc::bda::Columns), 80);
    EXPECT_EQ(pc::PeekWord(pc::bda::Segment, pc::bda::PageLength), 4096);
    EXPECT_EQ(pc::PeekWord(pc::bda::Segment, pc::bda::CrtcPort), mono ? 0x3B4 : 0x3D4);
    pc::Regs r = Call(0x10, 0x0F00);
    EXPECT_EQ(r.ax, mono ? 0x5007 : 0x5003);
    pc::PokeByte(mono ? pc::MonoTextSegment : pc::ColourTextSegment, 0, 'X');
    EXPECT_EQ(b.m.TextPage()[0], 'X');
    // The status port goes through retraces, and the reads are counted.
    const uint16_t status = static_cast<uint16_t>(b.m.CrtcPort() + pc::StatusPortOffset);
    const uint8_t first = pc::InPort(status) & 1;
    EXPECT_NE(first, pc::InPort(status) & 1);
    EXPECT_EQ(b.m.StatusReads(), 2u);
  }
}

// A host learns where the program draws from the cells it writes through
// the seam: those of the text page, whichever adapter holds it, and no
// others.
TEST(EmulatedPc, TextPageWritesAreTold) {
  for (auto adapter : {emu::Adapter::Colour, emu::Adapter::Monochrome}) {
    emu::MachineConfig c;
    c.adapter = adapter;
    Bound b(c);
    std::vector<int> cells;
    b.m.onTextWrite = [&cells](emu::Machine&, int cell) { cells.push_back(cell); };
    const uint16_t text = b.m.VideoSegment();
    pc::PokeWord(text, pc::CellOffset(2, 3), 0x1F41);
    pc::PokeByte(text, pc::CellOffset(2, 4) + 1, 0x1F);  // an attribute alone
    pc::PokeWord(text, pc::TextPageBytes - 2, 0x0720);
    pc::PokeWord(text, pc::TextPageBytes, 0x0720);  // past the 25 rows
    pc::PokeWord(pc::bda::Segment, pc::bda::Columns, 80);
    pc::PokeWord(static_cast<uint16_t>(text - 1), 0x0E, 0x0720);  // just below the page
    EXPECT_EQ(cells, (std::vector<int>{2 * 80 + 3, 2 * 80 + 4, pc::TextCells - 1}));
    EXPECT_EQ(b.m.TextPage()[pc::CellOffset(2, 3)], 'A');
  }
}

TEST(EmulatedPc, VideoBiosCursorAndClear) {
  Bound b;
  Call(0x10, 0x0100);
  pc::Regs shape;
  shape.ax = 0x0100;
  shape.cx = 0x2707;
  pc::Interrupt(0x10, shape);
  EXPECT_EQ(b.m.CursorShape(), 0x2707);
  Call(0x10, 0x0200, 0, 0x0504);  // row 5, column 4 (0-based)
  EXPECT_EQ(b.m.CursorRow(), 5);
  EXPECT_EQ(b.m.CursorColumn(), 4);
  pc::Regs w;
  w.ax = 0x0941;  // 'A'
  w.bx = 0x001E;
  w.cx = 3;
  pc::Interrupt(0x10, w);
  EXPECT_EQ(b.m.TextPage()[pc::CellOffset(5, 6)], 'A');
  EXPECT_EQ(b.m.TextPage()[pc::CellOffset(5, 6) + 1], 0x1E);
  EXPECT_EQ(b.m.CursorColumn(), 4);  // 09h does not move the cursor
  // Clearing rows 1 to 24 leaves row 25.
  b.m.TextPage()[pc::CellOffset(24, 0)] = 'Z';
  pc::Regs clear;
  clear.ax = 0x0600;
  clear.bx = 0x0700;
  clear.cx = 0x0000;
  clear.dx = 0x174F;
  pc::Interrupt(0x10, clear);
  EXPECT_EQ(b.m.TextPage()[pc::CellOffset(5, 6)], ' ');
  EXPECT_EQ(b.m.TextPage()[pc::CellOffset(24, 0)], 'Z');
}

TEST(EmulatedPc, KeyboardPlainAndEnhancedFunctions) {
  struct Case {
    uint16_t pushed;
    uint8_t check;
    bool seen;
    uint16_t read;
  } cases[] = {
      {0x4800 | 0xE0, 0x11, true, 0x48E0},  // grey Up, enhanced: E0h kept
      {0x4800 | 0xE0, 0x01, true, 0x4800},  // plain: looks like the keypad key
      {0xE00D, 0x01, true, 0x1C0D},         // keypad Enter, plain
      {0xE00D, 0x11, true, 0xE00D},
      {0x8500, 0x01, false, 0},  // F11 never reaches the plain functions
      {0x8500, 0x11, true, 0x8500},
      {0x00E0, 0x01, true, 0x00E0},  // Alt+224 is a character
  };
  for (const Case& c : cases) {
    Bound b;
    b.m.PushKey(c.pushed);
    pc::Regs r = Call(0x16, static_cast<uint16_t>(c.check << 8));
    EXPECT_EQ((r.flags & pc::ZeroFlag) == 0, c.seen) << std::hex << c.pushed;
    if (!c.seen) continue;
    EXPECT_EQ(r.ax, c.read);
    EXPECT_EQ(b.m.KeysWaiting(), 1u);  // a check takes nothing
    r = Call(0x16, static_cast<uint16_t>((c.check - 1) << 8));
    EXPECT_EQ(r.ax, c.read);
    EXPECT_EQ(b.m.KeysWaiting(), 0u);
  }
}

TEST(EmulatedPc, KeyboardPollHookCanDeliverKeys) {
  Bound b;
  std::vector<uint64_t> polls;
  b.m.onKeyboardPoll = [&](emu::Machine& m, uint64_t poll) {
    polls.push_back(poll);
    if (poll == 2) m.PushKey(0x1C0D);
  };
  int checks = 0;
  while (Call(0x16, 0x1100).flags & pc::ZeroFlag) ++checks;
  EXPECT_EQ(checks, 2);
  EXPECT_EQ(polls, (std::vector<uint64_t>{0, 1, 2}));
  EXPECT_EQ(b.m.KeyboardPolls(), 3u);
}

TEST(EmulatedPc, MouseDriverCountsPressesAndResetsOnReading) {
  emu::MachineConfig c;
  c.mouseDriver = true;
  Bound b(c);
  EXPECT_NE(b.m.GetVector(0x33).segment, 0);
  EXPECT_EQ(Call(0x33, 0x0015).bx, 0x01F0);
  b.m.PressMouse(1);
  b.m.PressMouse(1);
  EXPECT_EQ(Call(0x33, 0x0005, 0).bx, 0);
  EXPECT_EQ(Call(0x33, 0x0005, 1).bx, 2);
  EXPECT_EQ(Call(0x33, 0x0005, 1).bx, 0);

  Bound none;
  EXPECT_EQ(none.m.GetVector(0x33).segment, 0);
  EXPECT_EQ(Call(0x33, 0x0015).bx, 0);  // nothing answers
  EXPECT_EQ(none.m.MouseCalls(), 0u);
}

TEST(EmulatedPc, AVectorWithoutACallSetsTheCarryAndCallsNothing) {
  // As the DOS build's seam, which has a call only for 10h, 16h, 21h, 2Fh and
  // 33h, even when something is hooked there.
  Bound b;
  int calls = 0;
  b.m.SetHandler(b.m.GetVector(0x2A), [&](pc::Regs&) { ++calls; });
  b.m.SetHandler(b.m.GetVector(0x24), [&](pc::Regs&) { ++calls; });
  for (uint8_t vector : {0x2A, 0x24, 0x13}) {
    pc::Regs r = Call(vector, 0x1234, 0x5678);
    EXPECT_TRUE(Carry(r)) << int{vector};
    EXPECT_EQ(r.ax, 0x1234);
    EXPECT_EQ(r.bx, 0x5678);
  }
  EXPECT_EQ(calls, 0);
}

// Release time slice: the host's idle routine gets BX:CX, the longest sleep,
// and AL 0 says the call was taken; without one AL stays 80h. Other
// multiplex calls are nobody's.
TEST(EmulatedPc, ReleaseTimeSliceReachesTheHostsIdleRoutine) {
  Bound b;
  const auto release = [](uint16_t ax, uint16_t bx, uint16_t cx) {
    pc::Regs r;
    r.ax = ax;
    r.bx = bx;
    r.cx = cx;
    pc::Interrupt(0x2F, r);
    return r.ax;
  };
  EXPECT_EQ(release(0x1680, 0, 5), 0x1680);
  std::vector<uint32_t> sleeps;
  b.m.onIdle = [&](emu::Machine&, uint32_t hundredths) { sleeps.push_back(hundredths); };
  EXPECT_EQ(release(0x1680, 0x0001, 0x86A0), 0x1600);
  EXPECT_EQ(release(0x1680, 0xFFFF, 0xFFFF), 0x1600);
  EXPECT_EQ(release(0x1600, 0, 5), 0x1600);
  EXPECT_EQ(sleeps, (std::vector<uint32_t>{100000, 0xFFFFFFFF}));
}

TEST(EmulatedPc, DosVersionVectorsClockAndEnd) {
  emu::MachineConfig c;
  c.dosMajor = 3;
  c.dosMinor = 10;
  Bound b(c);
  EXPECT_EQ(Call(0x21, 0x3000).ax, 0x0A03);
  pc::Regs set;
  set.ax = 0x2560;
  set.ds = 0x1234;
  set.dx = 0x5678;
  pc::Interrupt(0x21, set);
  pc::Regs get = Call(0x21, 0x3560);
  EXPECT_EQ(get.es, 0x1234);
  EXPECT_EQ(get.bx, 0x5678);

  b.m.SetClock({1990, 12, 31, 1}, {23, 59, 59, 95});
  b.m.AdvanceClock(10);
  pc::Regs date = Call(0x21, 0x2A00);
  pc::Regs time = Call(0x21, 0x2C00);
  EXPECT_EQ(date.cx, 1991);
  EXPECT_EQ(date.dx, 0x0101);
  EXPECT_EQ(time.cx, 0x0000);
  EXPECT_EQ(time.dx, 0x0005);

  EXPECT_EQ(emu::Run(b.m, [] { Call(0x21, 0x4C07); }), 7);
  EXPECT_EQ(emu::Run(b.m, [] {}), -1);
}

TEST(EmulatedPc, CommandTailStandsInTheProgramSegmentPrefix) {
  emu::MachineConfig c;
  c.commandTail = " /F /T 45";
  Bound b(c);
  const uint16_t psp = Call(0x21, 0x6200).bx;
  EXPECT_EQ(pc::PeekByte(psp, 0x80), 9);
  EXPECT_EQ(pc::PeekByte(psp, 0x81), ' ');
  EXPECT_EQ(pc::PeekByte(psp, 0x89), '5');
  EXPECT_EQ(pc::PeekByte(psp, 0x8A), 0x0D);
}

TEST(EmulatedPc, DriveIoctlAndFreeSpace) {
  Bound b;
  b.m.SetDrive('C', emu::DriveFixture::Fixed(512, 8, 65535, 100));
  emu::DriveFixture net = emu::DriveFixture::Fixed(512, 8, 10, 5);
  net.remote = true;
  net.removableQueryFails = true;
  b.m.SetDrive('N', net);

  EXPECT_EQ(Call(0x21, 0x4408, 3).ax, 1);
  EXPECT_FALSE(Carry(Call(0x21, 0x4409, 3)));
  pc::Regs rem = Call(0x21, 0x4408, 14);
  EXPECT_TRUE(Carry(rem));
  EXPECT_EQ(Call(0x21, 0x4409, 14).dx & 0x1000, 0x1000);
  EXPECT_EQ(Call(0x21, 0x4409, 5).ax, 0x0F);

  pc::Regs fs = Call(0x21, 0x3600, 0, 3);
  EXPECT_EQ(fs.ax, 8);
  EXPECT_EQ(fs.bx, 100);
  EXPECT_EQ(fs.cx, 512);
  EXPECT_EQ(fs.dx, 65535);
  pc::Regs none;
  none.ax = 0x3600;
  none.bx = 0x1111;
  none.dx = 0x0005;
  pc::Interrupt(0x21, none);
  EXPECT_EQ(none.ax, 0xFFFF);
  EXPECT_EQ(none.bx, 0x1111);

  // A drive beyond 16-bit counts is capped at 2 GB less 32 KB.
  b.m.SetDrive('D', emu::DriveFixture::FromBytes(8'000'000'000ull, 3'000'000'000ull));
  pc::Regs big = Call(0x21, 0x3600, 0, 4);
  EXPECT_EQ(big.ax * big.cx, 32768);
  EXPECT_EQ(big.dx, 0xFFFF);
  EXPECT_EQ(big.bx, 0xFFFF);
}

// The host hears of the scan once, before its drive source is first asked,
// so that the scanning notice can be shown while the source finds drives.
TEST(EmulatedPc, TheDriveScanIsAnnouncedOnceBeforeTheSourceIsAsked) {
  struct Source : emu::DriveSource {
    std::vector<int> asked;
    emu::DriveFixture Drive(int number) override {
      asked.push_back(number);
      return emu::DriveFixture::Fixed(512, 8, 100, 50);
    }
  } source;
  Bound b;
  b.m.SetDriveSource(&source);
  std::vector<size_t> announced;  // how many questions the source had then
  b.m.onDriveScan = [&](emu::Machine&) { announced.push_back(source.asked.size()); };
  EXPECT_TRUE(announced.empty()) << "nothing asked yet";
  Call(0x21, 0x4408, 3);
  Call(0x21, 0x3600, 0, 4);
  Call(0x21, 0x4409, 5);
  EXPECT_EQ(announced, std::vector<size_t>{0});
  EXPECT_FALSE(source.asked.empty());
}

TEST(EmulatedPc, ExtendedFreeSpaceOfferedOrNot) {
  for (bool offered : {false, true}) {
    emu::MachineConfig c;
    c.extendedFreeSpace = offered;
    Bound b(c);
    b.m.SetDrive('D', emu::DriveFixture::FromBytes(8'000'000'000ull, 3'000'000'000ull));
    const pc::FarAddress s = pc::ScratchArea();
    const char* path = "D:\\";
    for (int i = 0; i < 4; ++i)
      pc::PokeByte(s.segment, static_cast<uint16_t>(s.offset + i),
                   static_cast<uint8_t>(path[i]));
    pc::Regs r;
    r.ax = 0x7303;
    r.ds = r.es = s.segment;
    r.dx = s.offset;
    r.di = static_cast<uint16_t>(s.offset + 16);
    r.cx = 44;
    r.flags = pc::CarryFlag;
    pc::Interrupt(0x21, r);
    if (!offered) {
      EXPECT_EQ(r.ax, 0x7300);
      EXPECT_TRUE(Carry(r));  // left as the caller set it
      continue;
    }
    EXPECT_FALSE(Carry(r));
    auto dword = [&](int at) {
      return static_cast<uint64_t>(pc::PeekWord(s.segment, static_cast<uint16_t>(r.di + at))) |
             static_cast<uint64_t>(pc::PeekWord(s.segment, static_cast<uint16_t>(r.di + at + 2))) << 16;
    };
    EXPECT_EQ(pc::PeekWord(s.segment, r.di), 44);
    EXPECT_EQ(dword(4) * dword(8) * dword(0x10), 8'000'000'000ull);
    EXPECT_EQ(dword(4) * dword(8) * dword(0x0C), 3'000'000'000ull);
  }
}

// A not-ready floppy: what DOS makes of each answer of the INT 24h handler.
TEST(EmulatedPc, CriticalErrorsGoThroughTheVector) {
  auto floppy = [](bool ignoreAllowed, int repeats) {
    emu::DriveFixture d = emu::DriveFixture::Fixed(512, 1, 2880, 2880);
    d.removable = true;
    emu::CriticalError e;
    e.code = 0x02;
    e.ignoreAllowed = ignoreAllowed;
    d.errorOnDirectory = e;
    d.criticalRepeats = repeats;
    return d;
  };
  auto probe = []() {
    pc::Regs r;
    r.ax = 0x4700;
    r.dx = 1;
    r.ds = pc::ScratchArea().segment;
    r.si = pc::ScratchArea().offset;
    pc::Interrupt(0x21, r);
    return r;
  };
  const pc::FarAddress custom{0x2000, 0x0010};
  auto answer = [&](emu::Machine& m, uint8_t al, int* calls) {
    m.SetHandler(custom, [al, calls](pc::Regs& r) {
      ++*calls;
      EXPECT_EQ(pc::Low(r.ax), 0);  // drive A:
      EXPECT_EQ(r.di, 0x02);
      r.ax = pc::Word(pc::High(r.ax), al);
    });
    pc::Regs set;
    set.ax = 0x2524;
    set.ds = custom.segment;
    set.dx = custom.offset;
    pc::Interrupt(0x21, set);
  };
  {  // DOS's own handler is the prompt; the user answers Fail.
    Bound b;
    b.m.SetDrive('A', floppy(false, -1));
    EXPECT_TRUE(Carry(probe()));
    EXPECT_TRUE(b.m.PromptReached());
  }
  {  // The trap: records DI, answers ignore; ignore not allowed becomes fail.
    Bound b;
    b.m.SetDrive('A', floppy(false, -1));
    pc::Regs set;
    set.ax = 0x2524;
    set.ds = pc::TrapHandler().segment;
    set.dx = pc::TrapHandler().offset;
    pc::Interrupt(0x21, set);
    pc::Regs r = probe();
    EXPECT_TRUE(Carry(r));
    EXPECT_NE(pc::Low(r.ax), 0);
    EXPECT_EQ(pc::TrapCode(), 0x02);
    EXPECT_FALSE(b.m.PromptReached());
  }
  {  // Ignore, where allowed, lets the call succeed.
    Bound b;
    b.m.SetDrive('A', floppy(true, -1));
    int calls = 0;
    answer(b.m, 0, &calls);
    EXPECT_FALSE(Carry(probe()));
    EXPECT_EQ(calls, 1);
  }
  {  // Retry until the drive is ready.
    Bound b;
    b.m.SetDrive('A', floppy(false, 3));
    int calls = 0;
    answer(b.m, 1, &calls);
    EXPECT_FALSE(Carry(probe()));
    EXPECT_EQ(calls, 3);
  }
  {  // Abort ends the program.
    Bound b;
    b.m.SetDrive('A', floppy(false, -1));
    int calls = 0;
    answer(b.m, 2, &calls);
    EXPECT_THROW(probe(), emu::ProgramEnded);
  }
}

// DOS looks for a break in every call with BREAK ON and in its character
// calls always: a Ctrl+C at the head of the keyboard buffer (taken out), or
// the break that its INT 1Bh handler left pending. It writes "^C" and a new
// line at the cursor and calls INT 23h, whose default ends the program.
TEST(EmulatedPc, BreaksAsDosTakesThem) {
  // A DOS call as a whole run, which unbinds the machine at its end.
  auto ends = [](emu::Machine& m, uint16_t ax) {
    const bool byBreak = emu::Run(m, [ax] { Call(0x21, ax); }) == 0 && m.EndedByBreak();
    emu::Machine::Bind(&m);
    return byBreak;
  };
  {  // BREAK OFF: the clock call passes a Ctrl+C by, a character call takes it.
    Bound b;
    EXPECT_EQ(pc::Low(Call(0x21, 0x3300).dx), 0);
    b.m.PushKey(pc::dos::CtrlCKey);
    b.m.PushKey(0x1C0D);
    EXPECT_FALSE(ends(b.m, 0x2C00));
    EXPECT_EQ(b.m.KeysWaiting(), 2u);
    EXPECT_TRUE(ends(b.m, 0x0B00));
    EXPECT_EQ(b.m.KeysWaiting(), 1u) << "the Ctrl+C is taken out, the Enter stays";
    EXPECT_EQ(testpage::TextAt(b.m.TextPage(), 1, 1, 3), "^C ");
    EXPECT_EQ(b.m.CursorRow(), 1);
    EXPECT_EQ(b.m.CursorColumn(), 0);
  }
  {  // BREAK ON, set through 33h: every call looks, but a key at the head
     // that is not Ctrl+C hides one behind it.
    Bound b;
    pc::Regs on;
    on.ax = 0x3301;
    on.dx = 1;
    pc::Interrupt(0x21, on);
    EXPECT_TRUE(b.m.BreakOn());
    b.m.PushKey(0x1C0D);
    b.m.PushKey(pc::dos::CtrlCKey);
    EXPECT_FALSE(ends(b.m, 0x2C00));
    Call(0x16, 0x1000);
    EXPECT_TRUE(ends(b.m, 0x2C00));
    EXPECT_EQ(b.m.BreaksCaught(), 1u);
  }
  {  // Ctrl+Break: the buffer emptied but for 0000h; DOS's INT 1Bh handler
     // leaves a break pending, which even BREAK OFF's character calls find.
    Bound b;
    b.m.PushKey(0x1C0D);
    b.m.PressCtrlBreak();
    EXPECT_EQ(b.m.KeysWaiting(), 1u);
    EXPECT_EQ(Call(0x16, 0x1000).ax, pc::dos::CtrlBreakKey);
    EXPECT_TRUE(b.m.BreakPending());
    EXPECT_FALSE(ends(b.m, 0x3000));
    EXPECT_TRUE(ends(b.m, 0x0B00));
    EXPECT_FALSE(b.m.BreakPending());
  }
  {  // The program's handlers: Ctrl+Break leaves nothing pending; a caught
     // Ctrl+C is counted, and the call goes on.
    Bound b;
    b.m.SetVector(pc::dos::CtrlBreakVector, pc::CtrlBreakHandler());
    b.m.SetVector(pc::dos::CtrlCVector, pc::CtrlCHandler());
    b.m.PressCtrlBreak();
    EXPECT_FALSE(b.m.BreakPending());
    EXPECT_EQ(Call(0x16, 0x1000).ax, pc::dos::CtrlBreakKey);
    b.m.PushKey(pc::dos::CtrlCKey);
    EXPECT_FALSE(ends(b.m, 0x0B00));
    EXPECT_EQ(pc::CtrlCCount(), 1);
    EXPECT_EQ(b.m.BreaksCaught(), 1u);
  }
}

TEST(EmulatedPc, TextThroughDosAndOtherVideoModes) {
  {  // Function 09h writes up to the '$' at the cursor, as teletype output.
    Bound b;
    const pc::FarAddress at = pc::ScratchArea();
    const char text[] = "Line\r\n$";
    for (uint16_t i = 0; i < sizeof text; ++i)
      pc::PokeByte(at.segment, static_cast<uint16_t>(at.offset + i), static_cast<uint8_t>(text[i]));
    pc::Regs r;
    r.ax = 0x0900;
    r.ds = at.segment;
    r.dx = at.offset;
    pc::Interrupt(0x21, r);
    EXPECT_EQ(b.m.DosOutput(), "Line\r\n");
    EXPECT_EQ(testpage::TextAt(b.m.TextPage(), 1, 1, 5), "Line ");
    EXPECT_EQ(b.m.CursorRow(), 1);
  }
  struct Case {
    int mode;
    uint8_t rows;
    uint16_t state;  // INT 10h 0Fh: AH columns, AL mode
    uint16_t pageLength;
  };
  for (const Case& c : {Case{1, 25, 0x2801, 2048}, Case{0x13, 25, 0x2813, 2048},
                        Case{0x12, 25, 0x5012, 4096}, Case{-1, 50, 0x5003, 8000},
                        Case{-1, 43, 0x5003, 6880}}) {
    emu::MachineConfig config;
    config.videoMode = c.mode;
    config.textRows = c.rows;
    Bound b(config);
    EXPECT_EQ(Call(0x10, 0x0F00).ax, c.state) << c.mode;
    EXPECT_EQ(pc::PeekWord(pc::bda::Segment, pc::bda::PageLength), c.pageLength) << c.mode;
    EXPECT_EQ(pc::PeekByte(pc::bda::Segment, pc::bda::LastRow), c.rows - 1) << c.mode;
  }
}

// With one floppy drive, B: is a second letter of A:. The drive map names the
// letter that owns the drive now, without a prompt; anything else asked of
// the other letter brings up DOS's prompt to change diskettes.
TEST(EmulatedPc, OneFloppyDriveAnswersUnderTwoLetters) {
  emu::MachineConfig c;
  c.oneFloppyDrive = true;
  Bound b(c);
  emu::DriveFixture floppy = emu::DriveFixture::Fixed(512, 1, 2847, 1000);
  floppy.removable = true;
  b.m.SetDrive('A', floppy);
  b.m.SetDrive('C', emu::DriveFixture::Fixed(512, 8, 100, 50));
  auto map = [](uint8_t drive) { return Call(0x21, 0x440E, drive); };
  EXPECT_FALSE(Carry(map(1)));
  EXPECT_EQ(pc::Low(map(1).ax), 1);
  EXPECT_EQ(pc::Low(map(2).ax), 1);
  EXPECT_EQ(pc::Low(map(3).ax), 0) << "a drive with one letter";
  EXPECT_EQ(pc::Low(map(0).ax), 0) << "the current drive, C:";
  EXPECT_TRUE(Carry(map(5)));
  EXPECT_EQ(map(5).ax, 0x0F);
  EXPECT_FALSE(b.m.DiskettePromptReached());

  EXPECT_EQ(Call(0x21, 0x3600, 0, 1).bx, 1000);
  EXPECT_FALSE(b.m.DiskettePromptReached()) << "A: owns the drive";
  EXPECT_EQ(Call(0x21, 0x4408, 2).ax, 0);
  EXPECT_TRUE(b.m.DiskettePromptReached());
  EXPECT_EQ(pc::Low(map(1).ax), 2) << "B: owns the drive now";
  EXPECT_EQ(pc::Low(map(2).ax), 2);
  EXPECT_EQ(Call(0x21, 0x3600, 0, 2).bx, 1000) << "the same diskette";
}

TEST(EmulatedPc, DriveMapByDosVersionAndFloppyDrives) {
  struct Case {
    const char* name;
    uint8_t major, minor;
    bool oneFloppy, floppyA;
    uint8_t drive;
    bool carry;
    uint16_t ax;  // AL alone when the carry is clear
  } cases[] = {
      {"DOS 3.10 lacks it", 3, 10, true, true, 1, true, 0x01},
      {"DOS 3.20 has it", 3, 20, true, true, 2, false, 0x01},
      {"two floppy drives", 6, 22, false, true, 1, false, 0x00},
      {"B: of two, no drive", 6, 22, false, true, 2, true, 0x0F},
      {"one floppy drive, none in A:", 6, 22, true, false, 2, true, 0x0F},
  };
  for (const Case& k : cases) {
    emu::MachineConfig c;
    c.dosMajor = k.major;
    c.dosMinor = k.minor;
    c.oneFloppyDrive = k.oneFloppy;
    Bound b(c);
    if (k.floppyA) b.m.SetDrive('A', emu::DriveFixture::Fixed(512, 1, 2847, 2847));
    const pc::Regs r = Call(0x21, 0x440E, k.drive);
    EXPECT_EQ(Carry(r), k.carry) << k.name;
    EXPECT_EQ(k.carry ? r.ax : pc::Low(r.ax), k.ax) << k.name;
  }
}

TEST(EmulatedPc, FromBytesKeepsCountsExact) {
  struct Case {
    uint64_t total, free;
  } cases[] = {{0, 0}, {1'234'550, 1'000}, {2'147'483'648ull, 0},
               {10'000'000'000'000ull, 7'000'000'000'000ull}, {999'994'999, 3}};
  for (const Case& c : cases) {
    const emu::DriveFixture d = emu::DriveFixture::FromBytes(c.total, c.free);
    const uint64_t cluster = static_cast<uint64_t>(d.bytesPerSector) * d.sectorsPerCluster;
    EXPECT_EQ(cluster * d.totalClusters, c.total) << c.total;
    EXPECT_EQ(cluster * d.freeClusters, c.free) << c.total;
  }
}

}  // namespace
