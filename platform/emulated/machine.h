// An emulated PC with DOS, modelled on how the BIOS and DOS answer, so that the
// services cannot tell it from a real one. Memory, the BIOS data area and the
// video adapter are its own; the drives, the clock and the keys come from
// outside (scripted in tests, the real ones in the terminal build).
//
// The seam (platform/pc.h) acts on the machine bound with Machine::Bind; a
// program run is Run(machine, entry).
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/pc.h"

namespace emu {

enum class Adapter { Colour, Monochrome };

// How a critical error of a drive looks to the INT 24h handler.
struct CriticalError {
  uint8_t code = 0x02;  // the low byte of DI: 02h drive not ready
  // AH bits 3, 4, 5: fail, retry, ignore allowed (DOS 3 and later).
  bool ignoreAllowed = false;
  bool retryAllowed = true;
  bool failAllowed = true;
};

// One drive as DOS sees it. Sizes are given either as a geometry (clusters)
// or as byte counts, from which a geometry is derived.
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

struct Date {
  uint16_t year = 1990;
  uint8_t month = 1, day = 1;
  uint8_t dayOfWeek = 1;
};

struct Time {
  uint8_t hours = 0, minutes = 0, seconds = 0, hundredths = 0;
};

struct MachineConfig {
  Adapter adapter = Adapter::Colour;
  uint8_t dosMajor = 6, dosMinor = 22;
  bool enhancedKeyboard = true;
  bool mouseDriver = false;  // false leaves the INT 33h vector's segment 0
  bool extendedFreeSpace = false;  // DOS 7 and later offer 7303h
  // One floppy drive: DOS makes B: a second letter of A:. Asking about the
  // letter that does not own the drive now brings up DOS's prompt to change
  // diskettes; the drive map query (440Eh) names the owner without it.
  bool oneFloppyDrive = false;
  std::string commandTail;         // what follows the program's name
};

// The run ended through DOS function 4Ch (or an abort).
struct ProgramEnded {
  uint8_t exitCode;
  bool aborted;  // ended by an "abort" answer to a critical error
};

class Machine {
 public:
  explicit Machine(MachineConfig config = {});
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  const MachineConfig& Config() const { return config_; }

  // --- memory ---
  static constexpr uint32_t MemoryBytes = 1u << 20;
  uint8_t* Memory() { return memory_.data(); }
  uint8_t& At(uint16_t segment, uint16_t offset);
  uint16_t VideoSegment() const;
  uint16_t CrtcPort() const;
  // Page 0 of the text page, 4000 bytes, character then attribute.
  const uint8_t* TextPage() const;
  uint8_t* TextPage();
  // Cursor position (0-based row and column, as the BIOS keeps it).
  uint8_t CursorRow() const;
  uint8_t CursorColumn() const;
  uint16_t CursorShape() const;

  // --- drives ---
  // A source replaces the fixtures; without one, SetDrive's fixtures answer.
  void SetDrive(char letter, DriveFixture fixture);
  void SetDriveSource(DriveSource* source) { driveSource_ = source; }
  DriveFixture Drive(int number);

  // --- clock ---
  void SetClock(Date date, Time time);
  void SetClockSource(std::function<std::pair<Date, Time>()> source) {
    clockSource_ = std::move(source);
  }
  // Moves the scripted clock on by hundredths (carrying into the date).
  void AdvanceClock(uint32_t hundredths);
  Date CurrentDate();
  Time CurrentTime();

  // --- keyboard and mouse ---
  void PushKey(uint16_t keyWord) { keys_.push_back(keyWord); }
  size_t KeysWaiting() const { return keys_.size(); }
  // Runs on every keyboard check (INT 16h 01h or 11h) before it is answered;
  // its argument counts the checks from 0.
  std::function<void(Machine&, uint64_t poll)> onKeyboardPoll;
  // Runs on every DOS call (INT 21h) before it is answered, with AX.
  std::function<void(Machine&, uint16_t ax)> onDosCall;
  // Runs on every read of the display status port before it is answered;
  // its argument counts the reads from 0. A test can look at the interrupt
  // flag here, or throw to end a wait that would run on for too long.
  std::function<void(Machine&, uint64_t read)> onStatusRead;
  void PressMouse(int button) { mousePresses_[button & 1]++; }
  uint64_t KeyboardPolls() const { return keyboardPolls_; }

  // --- what a test looks at ---
  uint64_t StatusReads() const { return statusReads_; }
  uint64_t MouseCalls() const { return mouseCalls_; }
  bool InterruptsEnabled() const { return interruptsEnabled_; }
  bool PromptReached() const { return promptReached_; }  // DOS's own INT 24h
  // DOS's "Insert diskette for drive B:" prompt of a one-floppy machine.
  bool DiskettePromptReached() const { return diskettePromptReached_; }
  uint32_t CriticalErrors() const { return criticalErrors_; }
  pc::FarAddress DefaultCriticalHandler() const { return {0xF000, 0x0024}; }
  pc::FarAddress Vector(uint8_t number);
  uint16_t PspSegment() const { return 0x0800; }

  // Registers a host routine as the handler at a far address: INT calls whose
  // vector points there run it.
  void SetHandler(pc::FarAddress at, std::function<void(pc::Regs&)> handler);

  // --- the seam ---
  static void Bind(Machine* machine);
  static Machine& Bound();
  void Interrupt(uint8_t vector, pc::Regs& regs);
  uint8_t InPort(uint16_t port);
  void SetInterruptsEnabled(bool enabled) { interruptsEnabled_ = enabled; }

 private:
  void Int10(pc::Regs& r);
  void Int16(pc::Regs& r);
  void Int21(pc::Regs& r);
  void Int33(pc::Regs& r);
  // Raises the drive's critical error, if it has one, through the INT 24h
  // vector; true when DOS's verdict is that the call fails.
  bool FailsCritically(int drive, const std::optional<CriticalError>& error);
  // The drive a letter names, for a call that reaches the drive: on a
  // one-floppy machine A: for B: too, after the diskette prompt when the
  // letter does not own the drive now.
  int Reach(int letter);
  bool SharesTheFloppy(int letter) const;
  void Ioctl(pc::Regs& r);
  void CurrentDirectory(pc::Regs& r);
  void FreeSpace(pc::Regs& r);
  void ExtendedFreeSpace(pc::Regs& r);
  uint16_t Bda(uint16_t offset) const;

  MachineConfig config_;
  std::vector<uint8_t> memory_;
  DriveFixture drives_[27];
  int repeats_[27] = {};
  DriveSource* driveSource_ = nullptr;
  Date date_;
  Time time_;
  std::function<std::pair<Date, Time>()> clockSource_;
  std::deque<uint16_t> keys_;
  uint64_t keyboardPolls_ = 0;
  uint16_t mousePresses_[2] = {};
  uint64_t mouseCalls_ = 0;
  uint64_t statusReads_ = 0;
  bool interruptsEnabled_ = true;
  bool promptReached_ = false;
  bool diskettePromptReached_ = false;
  int floppyOwner_ = 1;  // the letter that owns a shared floppy drive now
  uint32_t criticalErrors_ = 0;
  uint16_t trapCode_ = 0;
  struct Handler {
    pc::FarAddress at;
    std::function<void(pc::Regs&)> run;
  };
  std::vector<Handler> handlers_;

  friend uint16_t pc::TrapCode();
  friend void pc::SetTrapCode(uint16_t);
};

// Binds the machine, runs entry until the program ends through DOS function
// 4Ch, and gives its exit code. Returns -1 if entry returned without ending.
int Run(Machine& machine, void (*entry)());

}  // namespace emu
