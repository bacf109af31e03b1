// An emulated PC with DOS, modelled on how the BIOS and DOS answer, so that the
// services cannot tell it from a real one. Memory, the BIOS data area and the
// video adapter are its own; the drives, the clock and the keys come from
// outside (scripted in tests, the real ones in the terminal build).
//
// The seam (platform/pc.h) acts on the machine bound with Machine::Bind; a
// program run is Run(machine, entry).
#pragma once

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos_facts.h"
#include "platform/emulated/drive_fixture.h"
#include "platform/pc.h"
#include "platform/pc_layout.h"

namespace emu {

enum class Adapter { Colour, Monochrome };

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
  bool breakOn = false;            // DOS's BREAK setting at start
  // The video mode at start: -1 is the adapter's 80 x 25 text mode (3 on
  // colour, 7 on monochrome); another number sets the BIOS data area as that
  // mode of a colour adapter does, with its columns (40 for the modes 0, 1,
  // 4, 5, 0Dh and 13h, else 80).
  int videoMode = -1;
  // The rows of the text mode: 43 or 50 after the 8 x 8 font is loaded
  // (INT 10h 1112h); the page is then rows x 160 bytes.
  uint8_t textRows = pc::TextRows;
};

// The run ended through DOS function 4Ch, or DOS ended it.
struct ProgramEnded {
  uint8_t exitCode;
  bool aborted;  // ended by an "abort" answer to a critical error
  bool byBreak = false;  // ended by DOS's own Ctrl+C handler (INT 23h)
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
  uint8_t* Memory() { return memory_.get(); }
  uint8_t& At(uint16_t segment, uint16_t offset) {
    return memory_[((static_cast<uint32_t>(segment) << 4) + offset) & (MemoryBytes - 1)];
  }
  uint16_t VideoSegment() const;
  uint16_t CrtcPort() const;
  // Page 0 of the text page, pc::TextPageBytes bytes, character then
  // attribute.
  const uint8_t* TextPage() const { return memory_.get() + textPage_; }
  uint8_t* TextPage() { return memory_.get() + textPage_; }
  // Runs after the program writes into the text page (its first
  // pc::TextCells cells) through the seam, pc::PokeByte or pc::PokeWord,
  // with the index of the cell written (row x pc::TextColumns + column): a
  // host can learn from it where the program draws what, as the program
  // cannot tell.
  std::function<void(Machine&, int cell)> onTextWrite;
  // The seam's write at segment:offset, for onTextWrite: at every byte the
  // program writes, so inline.
  void Written(uint16_t segment, uint16_t offset) {
    if (!onTextWrite) return;
    // Below the page, the difference wraps round to beyond it.
    const uint32_t byte =
        (((static_cast<uint32_t>(segment) << 4) + offset) & (MemoryBytes - 1)) - textPage_;
    if (byte < pc::TextPageBytes) onTextWrite(*this, static_cast<int>(byte / 2));
  }
  // Cursor position (0-based row and column, as the BIOS keeps it).
  uint8_t CursorRow() const;
  uint8_t CursorColumn() const;
  uint16_t CursorShape() const;

  // --- drives ---
  // A source replaces the fixtures; without one, SetDrive's fixtures answer.
  void SetDrive(char letter, DriveFixture fixture);
  void SetDriveSource(DriveSource* source) { driveSource_ = source; }
  // Runs once, when the program first asks DOS about a drive, before the
  // source is asked: the scanning notice is on the page by then, and a host
  // shows it while its source finds the drives.
  std::function<void(Machine&)> onDriveScan;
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
  // Runs when the program gives up its time slice while it waits (INT 2Fh
  // 1680h), with the most hundredths of a second it may sleep
  // (pc::NoTimeLimit: no limit). A host that can sleep until a key comes
  // does so here.
  std::function<void(Machine&, uint32_t hundredths)> onIdle;
  void PressMouse(int button) { mousePresses_[button & 1]++; }
  uint64_t KeyboardPolls() const { return keyboardPolls_; }

  // --- breaks ---
  // Ctrl+Break as the BIOS takes it: the keyboard buffer emptied, the 0000h
  // entry put into it, the BIOS's break flag set, and INT 1Bh called, where
  // DOS's own handler leaves a break pending. This DOS takes either for a
  // pending break at its next look for one, as DOSes do between them. Ctrl+C
  // is a key (PushKey of pc::dos::CtrlCKey); DOS looks for it in its calls,
  // as for a pending break: in every call with BREAK ON, in the character
  // calls always.
  void PressCtrlBreak();
  bool BreakOn() const { return breakOn_; }
  bool BreakPending() const;
  // The breaks DOS found in its calls ("^C" written, INT 23h called).
  uint32_t BreaksCaught() const { return breaksCaught_; }
  // DOS's own handlers of the two break vectors.
  pc::FarAddress DefaultCtrlBreakHandler() const { return {0x0070, 0x001B}; }
  pc::FarAddress DefaultCtrlCHandler() const { return {0x0070, 0x0023}; }
  // What the program's own INT 23h handler (pc::CtrlCHandler) has counted.
  uint16_t CtrlCCount() const { return ctrlCCount_; }
  void SetCtrlCCount(uint16_t count) { ctrlCCount_ = count; }
  bool EndedByBreak() const { return endedByBreak_; }
  // The text the program wrote through DOS (functions 02h and 09h).
  const std::string& DosOutput() const { return dosOutput_; }

  // --- what a test looks at ---
  uint64_t StatusReads() const { return statusReads_; }
  uint64_t MouseCalls() const { return mouseCalls_; }
  bool InterruptsEnabled() const { return interruptsEnabled_; }
  bool PromptReached() const { return promptReached_; }  // DOS's own INT 24h
  // DOS's "Insert diskette for drive B:" prompt of a one-floppy machine.
  bool DiskettePromptReached() const { return diskettePromptReached_; }
  uint32_t CriticalErrors() const { return criticalErrors_; }
  pc::FarAddress DefaultCriticalHandler() const { return {0xF000, 0x0024}; }
  uint16_t PspSegment() const { return 0x0800; }

  // --- the interrupt vector table ---
  pc::FarAddress GetVector(uint8_t number);
  void SetVector(uint8_t number, pc::FarAddress handler);

  // Registers a host routine as the handler at a far address: INT calls whose
  // vector points there run it.
  void SetHandler(pc::FarAddress at, std::function<void(pc::Regs&)> handler);

  // --- the seam ---
  static void Bind(Machine* machine) { bound_ = machine; }
  // The seam asks for it at every byte it reads or writes.
  static Machine& Bound() {
    if (bound_ == nullptr) NoneBound();
    return *bound_;
  }
  // INT vector through the vector table. Only the vectors the seam issues
  // (pc::IssuedVector) are taken; any other calls nothing and sets the carry
  // flag, as the DOS build's seam does.
  void Interrupt(uint8_t vector, pc::Regs& regs);
  uint8_t InPort(uint16_t port);
  void SetInterruptsEnabled(bool enabled) { interruptsEnabled_ = enabled; }
  // What the program's own critical-error handler (pc::TrapHandler) last
  // recorded: DI of the last critical error it answered.
  uint16_t TrapCode() const { return trapCode_; }
  void SetTrapCode(uint16_t code) { trapCode_ = code; }

 private:
  // A DOS function's answer in AX, and whether it failed (the carry flag).
  struct DosAnswer {
    uint16_t ax = 0;
    bool failed = false;
  };
  // What function 36h reports of a drive.
  struct ClusterCounts {
    uint16_t sectorsPerCluster = 0, freeClusters = 0;
    uint16_t bytesPerSector = 0, totalClusters = 0;
  };

  // INT 10h, one function each; rows, columns and pages as the BIOS counts.
  void Int10(pc::Regs& r);
  void SetCursorShape(uint16_t lines);
  void SetCursorPosition(uint8_t page, uint8_t row, uint8_t column);
  void GetCursorPosition(uint8_t page, uint8_t& row, uint8_t& column);
  void Scroll(bool up, uint8_t lines, uint8_t attr, uint8_t top, uint8_t left,
              uint8_t bottom, uint8_t right);
  uint16_t ReadCell(uint8_t page);
  void WriteCells(uint8_t page, uint8_t character, const uint8_t* attr,
                  uint16_t count);
  void Teletype(uint8_t character);
  uint8_t* PageBase(uint8_t page);
  uint16_t CursorSlot(uint8_t page) const;

  // INT 16h, INT 2Fh and INT 33h.
  void Int16(pc::Regs& r);
  void Int2F(pc::Regs& r);
  uint16_t ReadKey(bool plain);
  bool CheckKey(bool plain, uint16_t& key);
  bool KeyWaiting(bool plain);
  void Int33(pc::Regs& r);

  // INT 21h, one function each.
  void Int21(pc::Regs& r);
  void WriteDosText(pc::FarAddress text);
  void WriteDosCharacter(uint8_t character);
  void BreakSetting(pc::Regs& r);
  // DOS's look for a break on entry to a call, and the call of INT 23h on
  // one it finds.
  void CheckBreak();
  void RaiseCtrlC();
  DosAnswer Ioctl(uint8_t function, uint8_t driveCode, uint16_t& dx);
  DosAnswer CurrentDirectory(uint8_t driveCode, pc::FarAddress buffer);
  std::optional<ClusterCounts> FreeSpace(uint8_t driveCode);
  DosAnswer ExtendedFreeSpace(pc::FarAddress path, uint16_t length,
                              pc::FarAddress buffer);
  // Raises the drive's critical error, if it has one, through the INT 24h
  // vector; true when DOS's verdict is that the call fails.
  bool FailsCritically(int drive, const std::optional<CriticalError>& error);
  // The drive a letter names, for a call that reaches the drive: on a
  // one-floppy machine A: for B: too, after the diskette prompt when the
  // letter does not own the drive now.
  int Reach(int letter);
  bool SharesTheFloppy(int letter) const;
  // Runs the host routine registered at a far address; false when none is.
  bool RunHandler(pc::FarAddress at, pc::Regs& regs);
  uint8_t& BdaByte(uint16_t offset) { return At(pc::bda::Segment, offset); }
  // The text mode's shape as the BIOS data area holds it.
  int ScreenRows() const;
  int ScreenColumns() const;
  uint16_t Bda(uint16_t offset) const;
  void SetBda(uint16_t offset, uint16_t value);

  [[noreturn]] static void NoneBound();
  static inline Machine* bound_ = nullptr;

  MachineConfig config_;
  uint32_t textPage_ = 0;  // where the text page starts (VideoSegment())
  // From calloc: a block this large comes straight from the kernel as zero
  // pages, so the megabyte costs nothing until it is touched (a run touches
  // a few pages). The first machine's block is kept until the process ends,
  // which gives it back anyway: a program's one machine ends as the program
  // does, and unmapping it then was a system call of its own.
  struct FreeMemory {
    void operator()(uint8_t* block) const;
  };
  std::unique_ptr<uint8_t[], FreeMemory> memory_;
  DriveFixture drives_[pc::dos::DriveNumbers];
  int repeats_[pc::dos::DriveNumbers] = {};
  DriveSource* driveSource_ = nullptr;
  bool driveScanStarted_ = false;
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
  bool breakOn_ = false;
  bool breakPending_ = false;
  uint32_t breaksCaught_ = 0;
  uint16_t ctrlCCount_ = 0;
  bool endedByBreak_ = false;
  std::string dosOutput_;
  struct Handler {
    pc::FarAddress at;
    std::function<void(pc::Regs&)> run;
  };
  std::vector<Handler> handlers_;
};

// Binds the machine, runs entry until the program ends through DOS function
// 4Ch, and gives its exit code. Returns -1 if entry returned without ending.
int Run(Machine& machine, const std::function<void()>& entry);

}  // namespace emu
