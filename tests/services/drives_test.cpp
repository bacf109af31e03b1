#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "services/drives.h"
#include "tests/services/emulated_screen.h"

namespace {

using testpc::Bound;

constexpr pc::FarAddress UserHandler{0x1234, 0x5678};

emu::DriveFixture HardDisk() {
  return emu::DriveFixture::Fixed(512, 8, 40000, 10000);
}

emu::DriveFixture NotReadyFloppy() {
  emu::DriveFixture d = emu::DriveFixture::Fixed(512, 1, 2880, 2880);
  d.removable = true;
  d.errorOnDirectory = emu::CriticalError{};  // 02h, not ready, no ignore
  d.errorOnFreeSpace = emu::CriticalError{};
  return d;
}

struct Space {
  int16_t free = 0, total = 0, bytes = 0, sectors = 0;
};

Space DiskSpaceOf(const char* drive) {
  Space s;
  DiskSpace(drive, s.free, s.total, s.bytes, s.sectors);
  return s;
}

// Every query leaves the INT 24h vector as it found it, whatever it was.
class DriveTest : public ::testing::Test {
 protected:
  void Use(emu::MachineConfig config = {}) {
    CheckTrapGone();
    m = std::make_unique<emu::Machine>(std::move(config));
    emu::Machine::Bind(m.get());
    m->SetDrive('C', HardDisk());
    m->SetDrive('A', NotReadyFloppy());
    SetUserHandler();
  }
  void SetUserHandler() {
    pc::Regs r;
    r.ax = 0x2524;
    r.ds = UserHandler.segment;
    r.dx = UserHandler.offset;
    pc::Interrupt(0x21, r);
  }
  void CheckTrapGone() {
    if (!m) return;
    EXPECT_EQ(m->GetVector(0x24), UserHandler);
    EXPECT_FALSE(m->PromptReached());
  }
  void TearDown() override {
    CheckTrapGone();
    emu::Machine::Bind(nullptr);
  }
  std::unique_ptr<emu::Machine> m;
};

struct KindCase {
  const char* name;
  uint8_t major, minor;
  emu::DriveFixture drive;
  int16_t removable, remote, status;  // 99: left as it was
};

TEST_F(DriveTest, DriveKindByVersionAndDrive) {
  emu::DriveFixture floppy = NotReadyFloppy();
  emu::DriveFixture network = HardDisk();
  network.remote = true;
  network.removableQueryFails = true;
  const KindCase cases[] = {
      {"DOS 3.00", 3, 0, HardDisk(), 99, 99, 1},
      {"DOS 2.11", 2, 11, HardDisk(), 99, 99, 1},
      {"DOS 3.10, hard disk", 3, 10, HardDisk(), 0, 0, 0},
      {"no drive", 6, 22, emu::DriveFixture{}, -1, 99, -1},
      {"floppy", 6, 22, floppy, -1, 0, 0},
      {"network drive rejecting 4408h", 6, 22, network, -1, -1, 0},
  };
  for (const KindCase& c : cases) {
    Use({.dosMajor = c.major, .dosMinor = c.minor});
    m->SetDrive('E', c.drive);
    int16_t removable = 99, remote = 99, status = 99;
    DriveKind("E:", removable, remote, status);
    EXPECT_EQ(removable, c.removable) << c.name;
    EXPECT_EQ(remote, c.remote) << c.name;
    EXPECT_EQ(status, c.status) << c.name;
  }
}

// On a machine with one floppy drive B: is a second letter of A:; asked
// about anything but the drive map, DOS would stop at its prompt to change
// diskettes. Such a letter is left out after the drive map alone.
TEST_F(DriveTest, DriveKindLeavesOutASecondLetterOfADrive) {
  const struct {
    const char* name;
    uint8_t major, minor;
    bool oneFloppy;
    const char* drive;
    int16_t status;
    int16_t removable, remote;  // 99: left as it was
    bool diskettePrompt;
  } cases[] = {
      {"one floppy drive, A: owns it", 6, 22, true, "A:", KindAnswered, -1, 0, false},
      {"one floppy drive, B:", 6, 22, true, "B:", KindSecondLetter, 99, 99, false},
      {"one floppy drive, B:, DOS 3.20", 3, 20, true, "B:", KindSecondLetter, 99, 99, false},
      {"two floppy drives, B:", 6, 22, false, "B:", KindAnswered, -1, 0, false},
      // Before 3.20 DOS has no drive map: the letter is asked as any other.
      {"one floppy drive, B:, DOS 3.10", 3, 10, true, "B:", KindAnswered, -1, 0, true},
  };
  for (const auto& c : cases) {
    Use({.dosMajor = c.major, .dosMinor = c.minor, .oneFloppyDrive = c.oneFloppy});
    m->SetDrive('B', NotReadyFloppy());
    std::vector<uint16_t> calls;
    m->onDosCall = [&calls](emu::Machine&, uint16_t ax) { calls.push_back(ax); };
    int16_t removable = 99, remote = 99, status = 99;
    DriveKind(c.drive, removable, remote, status);
    EXPECT_EQ(status, c.status) << c.name;
    EXPECT_EQ(removable, c.removable) << c.name;
    EXPECT_EQ(remote, c.remote) << c.name;
    EXPECT_EQ(m->DiskettePromptReached(), c.diskettePrompt) << c.name;
    if (c.status == KindSecondLetter) {
      ASSERT_FALSE(calls.empty());
      EXPECT_EQ(calls.back(), 0x440E) << c.name << ": nothing asked after the map";
    }
  }

  // Once B: has been used, it owns the drive and A: is the second letter.
  Use({.oneFloppyDrive = true});
  m->SetDrive('A', emu::DriveFixture::Fixed(512, 1, 2847, 1000));
  DiskSpaceOf("B:");
  ASSERT_TRUE(m->DiskettePromptReached());
  int16_t removable = 99, remote = 99, status = 99;
  DriveKind("A:", removable, remote, status);
  EXPECT_EQ(status, KindSecondLetter);
  DriveKind("B:", removable, remote, status);
  EXPECT_EQ(status, KindAnswered);
}

// Only the first character names the drive, by its code AND 1Fh.
TEST_F(DriveTest, DriveNamesByTheirFirstCharacter) {
  Use();
  const std::string longName = "c" + std::string(200, 'x');
  const struct {
    const char* drive;
    int16_t status;
  } cases[] = {
      {"C:", 0}, {"c", 0}, {"", 0}, {"@", 0},  // the last two: current (C:)
      {"D:", 3}, {"[", 3},                     // 27: no such drive
      {longName.c_str(), 0},
  };
  for (const auto& c : cases) {
    int16_t status = 99;
    ProbeDrive(c.drive, status);
    EXPECT_EQ(status, c.status) << '"' << c.drive << '"';
  }
}

struct ProbeCase {
  const char* name;
  uint8_t code;
  bool ignoreAllowed;
  int16_t status;
};

TEST_F(DriveTest, ProbeDriveAnswersCriticalErrorsSilently) {
  const ProbeCase cases[] = {
      {"not ready", 0x02, false, 1},
      {"unreadable", 0x0C, false, 1},
      {"code 15h", 0x15, false, 2},
      {"code 5Ch", 0x5C, false, 2},
      {"ignored", 0x02, true, 0},
  };
  for (const ProbeCase& c : cases) {
    Use();
    emu::DriveFixture d = NotReadyFloppy();
    d.errorOnDirectory = emu::CriticalError{.code = c.code,
                                            .ignoreAllowed = c.ignoreAllowed};
    m->SetDrive('B', d);
    int16_t status = 99;
    ProbeDrive("B:", status);
    EXPECT_EQ(status, c.status) << c.name;
    EXPECT_GE(m->CriticalErrors(), 1u) << c.name;
    EXPECT_FALSE(m->PromptReached()) << c.name;
  }
}

TEST_F(DriveTest, ProbeDriveOnReadyAndMissingDrives) {
  Use();
  int16_t status = 99;
  ProbeDrive("C:", status);
  EXPECT_EQ(status, 0);
  ProbeDrive("Q:", status);
  EXPECT_EQ(status, 3);
  ProbeDrive("A:", status);
  EXPECT_EQ(status, 1);
  ProbeDrive("C:", status);  // a later call starts from a clean record
  EXPECT_EQ(status, 0);
}

TEST_F(DriveTest, DiskSpaceWordsAreUnsigned) {
  Use();
  m->SetDrive('D', emu::DriveFixture::Fixed(512, 64, 65535, 40000));
  const Space big = DiskSpaceOf("D:");
  EXPECT_EQ(static_cast<uint16_t>(big.total), 65535);
  EXPECT_EQ(static_cast<uint16_t>(big.free), 40000);
  EXPECT_EQ(big.bytes, 512);
  EXPECT_EQ(big.sectors, 64);

  const Space c = DiskSpaceOf("C:");
  EXPECT_EQ(c.free, 10000);
  EXPECT_EQ(c.total, 40000 - 65536);

  EXPECT_EQ(DiskSpaceOf("Q:").sectors, -1);
  EXPECT_EQ(DiskSpaceOf("A:").sectors, -1);  // not ready, failed
  EXPECT_GE(m->CriticalErrors(), 1u);
}

// A floppy drive without a diskette on a DOS with its own disk driver: the
// probe passes, the free-space query raises a critical error, and after the
// trap's Ignore DOS answers with the figures of an empty 1.44 MB diskette.
emu::DriveFixture EmptyFloppyIgnorable() {
  emu::DriveFixture d = emu::DriveFixture::Fixed(512, 1, 2847, 2847);
  d.removable = true;
  d.errorOnFreeSpace = emu::CriticalError{.code = 0x0C, .ignoreAllowed = true};
  return d;
}

TEST_F(DriveTest, DiskSpaceAfterACriticalErrorIsNoAnswer) {
  Use();
  m->SetDrive('B', EmptyFloppyIgnorable());
  int16_t probe = 99;
  ProbeDrive("B:", probe);
  EXPECT_EQ(probe, ProbeAnswered);
  const Space b = DiskSpaceOf("B:");
  EXPECT_EQ(m->CriticalErrors(), 1u);
  EXPECT_EQ(b.sectors, -1) << "the figures given after Ignore are not the drive's";
  EXPECT_EQ(DiskSpaceOf("C:").sectors, 8) << "the next query starts from a clean record";
}

struct Extended {
  uint32_t free = 7, total = 7, bytes = 7, sectors = 7;
  int16_t status = 99;
};

Extended ExtendedOf(const char* drive) {
  Extended e;
  ExtendedFreeSpace(drive, e.free, e.total, e.bytes, e.sectors, e.status);
  return e;
}

TEST_F(DriveTest, ExtendedFreeSpaceWhenOffered) {
  Use({.extendedFreeSpace = true});
  m->SetDrive('D', emu::DriveFixture::Fixed(512, 8, 3000000, 2500000));
  const Extended d = ExtendedOf("d:");
  EXPECT_EQ(d.status, 0);
  EXPECT_EQ(d.total, 3000000u);
  EXPECT_EQ(d.free, 2500000u);
  EXPECT_EQ(d.bytes, 512u);
  EXPECT_EQ(d.sectors, 8u);

  for (const char* failing : {"Q:", "A:", "["}) {
    const Extended e = ExtendedOf(failing);
    EXPECT_NE(e.status, 0) << failing;
    EXPECT_EQ(e.total, 7u) << failing;
  }
}

TEST_F(DriveTest, ExtendedFreeSpaceAfterACriticalErrorIsNoAnswer) {
  Use({.extendedFreeSpace = true});
  m->SetDrive('B', EmptyFloppyIgnorable());
  const Extended b = ExtendedOf("B:");
  EXPECT_EQ(m->CriticalErrors(), 1u);
  EXPECT_EQ(b.status, SpaceCriticalError);
  EXPECT_EQ(b.total, 7u);
  EXPECT_EQ(ExtendedOf("C:").status, SpaceAnswered);
}

TEST_F(DriveTest, ExtendedFreeSpaceNotOffered) {
  Use();  // answers 7300h, carry as the caller left it
  const Extended e = ExtendedOf("C:");
  EXPECT_NE(e.status, 0);
  EXPECT_EQ(e.free, 7u);
  EXPECT_EQ(e.sectors, 7u);
}

}  // namespace
