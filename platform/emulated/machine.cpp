// The emulated PC's memory, BIOS data area, clock, ports and the run itself.
#include "platform/emulated/machine.h"

#include <atomic>
#include <new>
#include <stdexcept>

#include "platform/dos_facts.h"

namespace emu {

namespace {

// The first machine's memory (see FreeMemory), kept until the process ends.
std::atomic<uint8_t*> firstMemory{nullptr};

uint8_t* TakeMemory() {
  auto* block = static_cast<uint8_t*>(std::calloc(Machine::MemoryBytes, 1));
  uint8_t* none = nullptr;
  firstMemory.compare_exchange_strong(none, block);
  return block;
}

// Where the emulated BIOS and DOS keep their own routines. Only the vectors
// that something looks at need an address; the rest point at a dummy IRET.
constexpr pc::FarAddress BiosRoutine{0xF000, 0xFF53};
constexpr pc::FarAddress MouseDriver{0xC800, 0x0033};

// The columns of a video mode of a colour adapter: the text modes 0 to 3 and
// the graphics modes after them.
uint8_t ColumnsOf(int mode) {
  switch (mode) {
    case 0x00: case 0x01: case 0x04: case 0x05: case 0x0D: case 0x13:
      return 40;
    default:
      return pc::TextColumns;
  }
}

bool IsLeap(unsigned year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

uint8_t DaysIn(unsigned year, unsigned month) {
  static const uint8_t days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2 && IsLeap(year)) return 29;
  return days[(month - 1) % 12];
}

}  // namespace

Machine::Machine(MachineConfig config)
    : config_(std::move(config)), memory_(TakeMemory()) {
  if (!memory_) throw std::bad_alloc();
  textPage_ = static_cast<uint32_t>(VideoSegment()) << 4;
  const bool mono = config_.adapter == Adapter::Monochrome;
  const int mode = mono ? 7 : config_.videoMode < 0 ? 3 : config_.videoMode;
  const uint8_t columns = ColumnsOf(mode);
  const uint8_t rows = config_.textRows;
  BdaByte(pc::bda::VideoMode) = static_cast<uint8_t>(mode);
  SetBda(pc::bda::Columns, columns);
  SetBda(pc::bda::PageLength,
         rows == pc::TextRows ? static_cast<uint16_t>(pc::VideoPageBytes * columns / pc::TextColumns)
                              : static_cast<uint16_t>(rows * columns * 2));
  SetBda(pc::bda::CursorShape, mono ? 0x0B0C : 0x0607);
  BdaByte(pc::bda::ActivePage) = 0;
  SetBda(pc::bda::CrtcPort, mono ? pc::MonoCrtcPort : pc::ColourCrtcPort);
  BdaByte(pc::bda::LastRow) = static_cast<uint8_t>(rows - 1);
  breakOn_ = config_.breakOn;
  BdaByte(pc::bda::KeyboardFlags) =
      config_.enhancedKeyboard ? pc::bda::EnhancedKeyboardBit : 0x00;

  // Every vector points somewhere harmless; the mouse vector only with a driver.
  for (int v = 0; v < 256; ++v) SetVector(static_cast<uint8_t>(v), BiosRoutine);
  SetVector(pc::dos::CriticalErrorVector, DefaultCriticalHandler());
  SetVector(pc::dos::CtrlBreakVector, DefaultCtrlBreakHandler());
  SetVector(pc::dos::CtrlCVector, DefaultCtrlCHandler());
  SetVector(pc::dos::MouseVector, config_.mouseDriver ? MouseDriver : pc::FarAddress{0, 0});

  // The text page starts blank in light grey, as after a mode set.
  uint8_t* page = TextPage();
  for (int i = 0; i < rows * columns * 2; i += 2) {
    page[i] = ' ';
    page[i + 1] = 0x07;
  }

  // The program segment prefix: the command tail, its length and its end.
  namespace psp = pc::dos::psp;
  const std::string& tail = config_.commandTail;
  const size_t longest = psp::TailBytes - 1;
  const size_t length = tail.size() < longest ? tail.size() : longest;
  At(PspSegment(), psp::TailLength) = static_cast<uint8_t>(length);
  for (size_t i = 0; i < length; ++i)
    At(PspSegment(), static_cast<uint16_t>(psp::Tail + i)) = static_cast<uint8_t>(tail[i]);
  At(PspSegment(), static_cast<uint16_t>(psp::Tail + length)) = psp::TailEnd;

  for (auto& d : drives_) d = DriveFixture{};
}

Machine::~Machine() {
  if (bound_ == this) bound_ = nullptr;
}

void Machine::FreeMemory::operator()(uint8_t* block) const {
  if (block != firstMemory.load()) std::free(block);
}

uint16_t Machine::Bda(uint16_t offset) const {
  const uint32_t a = (static_cast<uint32_t>(pc::bda::Segment) << 4) + offset;
  return static_cast<uint16_t>(memory_[a] | (memory_[a + 1] << 8));
}

void Machine::SetBda(uint16_t offset, uint16_t value) {
  BdaByte(offset) = pc::Low(value);
  BdaByte(static_cast<uint16_t>(offset + 1)) = pc::High(value);
}

uint16_t Machine::CrtcPort() const { return Bda(pc::bda::CrtcPort); }

int Machine::ScreenRows() const { return pc::Low(Bda(pc::bda::LastRow)) + 1; }

int Machine::ScreenColumns() const { return pc::Low(Bda(pc::bda::Columns)); }

uint16_t Machine::VideoSegment() const {
  return config_.adapter == Adapter::Monochrome ? pc::MonoTextSegment
                                                : pc::ColourTextSegment;
}


uint8_t Machine::CursorRow() const {
  return pc::High(Bda(pc::bda::CursorPositions));
}

uint8_t Machine::CursorColumn() const {
  return pc::Low(Bda(pc::bda::CursorPositions));
}

uint16_t Machine::CursorShape() const { return Bda(pc::bda::CursorShape); }

// The table at 0000:0000, four bytes a vector: the offset, then the segment.
pc::FarAddress Machine::GetVector(uint8_t number) {
  const uint16_t base = static_cast<uint16_t>(number * 4);
  return {static_cast<uint16_t>(At(0, base + 2) | (At(0, base + 3) << 8)),
          static_cast<uint16_t>(At(0, base) | (At(0, base + 1) << 8))};
}

void Machine::SetVector(uint8_t number, pc::FarAddress handler) {
  const uint16_t base = static_cast<uint16_t>(number * 4);
  At(0, base) = pc::Low(handler.offset);
  At(0, static_cast<uint16_t>(base + 1)) = pc::High(handler.offset);
  At(0, static_cast<uint16_t>(base + 2)) = pc::Low(handler.segment);
  At(0, static_cast<uint16_t>(base + 3)) = pc::High(handler.segment);
}

void Machine::SetHandler(pc::FarAddress at,
                         std::function<void(pc::Regs&)> handler) {
  handlers_.push_back({at, std::move(handler)});
}

bool Machine::RunHandler(pc::FarAddress at, pc::Regs& regs) {
  for (auto& h : handlers_) {
    if (h.at == at) {
      h.run(regs);
      return true;
    }
  }
  return false;
}

// --- drives ---

void Machine::SetDrive(char letter, DriveFixture fixture) {
  const int number = (letter & 0x1F);
  if (number >= 1 && number <= pc::dos::Letters) {
    drives_[number] = std::move(fixture);
    repeats_[number] = 0;
  }
}

DriveFixture Machine::Drive(int number) {
  if (number < 1 || number > pc::dos::Letters) return DriveFixture{};
  if (!driveScanStarted_) {
    driveScanStarted_ = true;
    if (onDriveScan) onDriveScan(*this);
  }
  if (driveSource_ != nullptr) return driveSource_->Drive(number);
  return drives_[number];
}

// --- clock ---

void Machine::SetClock(Date date, Time time) {
  date_ = date;
  time_ = time;
}

void Machine::AdvanceClock(uint32_t hundredths) {
  uint64_t t = ((static_cast<uint64_t>(time_.hours) * 60 + time_.minutes) * 60 +
                time_.seconds) * 100 + time_.hundredths + hundredths;
  constexpr uint64_t Day = 24ull * 60 * 60 * 100;
  while (t >= Day) {
    t -= Day;
    date_.dayOfWeek = static_cast<uint8_t>((date_.dayOfWeek + 1) % 7);
    if (++date_.day > DaysIn(date_.year, date_.month)) {
      date_.day = 1;
      if (++date_.month > 12) {
        date_.month = 1;
        ++date_.year;
      }
    }
  }
  time_.hundredths = static_cast<uint8_t>(t % 100);
  time_.seconds = static_cast<uint8_t>(t / 100 % 60);
  time_.minutes = static_cast<uint8_t>(t / 6000 % 60);
  time_.hours = static_cast<uint8_t>(t / 360000);
}

Date Machine::CurrentDate() {
  return clockSource_ ? clockSource_().first : date_;
}

Time Machine::CurrentTime() {
  return clockSource_ ? clockSource_().second : time_;
}

// --- ports ---

uint8_t Machine::InPort(uint16_t port) {
  if (port == CrtcPort() + pc::StatusPortOffset) {
    // Bit 0 toggles on every read: each wait for a level ends within two reads.
    if (onStatusRead) onStatusRead(*this, statusReads_);
    ++statusReads_;
    return static_cast<uint8_t>(statusReads_ & pc::RetraceBit);
  }
  return 0xFF;
}

// --- the seam ---

void Machine::NoneBound() { throw std::logic_error("no emulated PC is bound"); }

void Machine::Interrupt(uint8_t vector, pc::Regs& regs) {
  if (!pc::IssuedVector(vector)) {
    regs.flags = static_cast<uint16_t>(regs.flags | pc::CarryFlag);
    return;
  }
  const pc::FarAddress target = GetVector(vector);
  if (RunHandler(target, regs)) return;
  switch (vector) {
    case pc::dos::VideoVector: Int10(regs); break;
    case pc::dos::KeyboardVector: Int16(regs); break;
    case pc::dos::DosVector: Int21(regs); break;
    case pc::dos::MultiplexVector: Int2F(regs); break;
    default:
      // With the vector's segment 0 there is no driver to call: nothing happens.
      if (target.segment != 0) Int33(regs);
      break;
  }
}

int Run(Machine& machine, const std::function<void()>& entry) {
  Machine::Bind(&machine);
  int code = -1;
  try {
    entry();
  } catch (const ProgramEnded& ended) {
    code = ended.exitCode;
  } catch (...) {
    Machine::Bind(nullptr);
    throw;
  }
  Machine::Bind(nullptr);
  return code;
}

}  // namespace emu
