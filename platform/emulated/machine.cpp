// The emulated PC's memory, BIOS data area, clock, ports and the run itself.
#include "platform/emulated/machine.h"

#include <stdexcept>

namespace emu {

namespace {

Machine* bound = nullptr;

// BIOS data area offsets (segment 0040h).
constexpr uint16_t BdaSegment = 0x0040;
constexpr uint16_t BdaMode = 0x49;
constexpr uint16_t BdaColumns = 0x4A;
constexpr uint16_t BdaPageLength = 0x4C;
constexpr uint16_t BdaCursorPositions = 0x50;
constexpr uint16_t BdaCursorShape = 0x60;
constexpr uint16_t BdaActivePage = 0x62;
constexpr uint16_t BdaCrtcPort = 0x63;
constexpr uint16_t BdaRows = 0x84;
constexpr uint16_t BdaKeyboardFlags3 = 0x96;

// Where the emulated BIOS and DOS keep their own routines. Only the vectors
// that something looks at need an address; the rest point at a dummy IRET.
constexpr pc::FarAddress BiosRoutine{0xF000, 0xFF53};
constexpr pc::FarAddress MouseDriver{0xC800, 0x0033};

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
    : config_(std::move(config)), memory_(MemoryBytes, 0) {
  const bool mono = config_.adapter == Adapter::Monochrome;
  auto setWord = [&](uint16_t off, uint16_t v) {
    At(BdaSegment, off) = pc::Low(v);
    At(BdaSegment, static_cast<uint16_t>(off + 1)) = pc::High(v);
  };
  At(BdaSegment, BdaMode) = mono ? 7 : 3;
  setWord(BdaColumns, 80);
  setWord(BdaPageLength, 4096);
  setWord(BdaCursorShape, mono ? 0x0B0C : 0x0607);  // end line low, start high
  At(BdaSegment, BdaActivePage) = 0;
  setWord(BdaCrtcPort, mono ? 0x3B4 : 0x3D4);
  At(BdaSegment, BdaRows) = 24;
  At(BdaSegment, BdaKeyboardFlags3) = config_.enhancedKeyboard ? 0x10 : 0x00;

  // Every vector points somewhere harmless; the mouse vector only with a driver.
  for (int v = 0; v < 256; ++v) {
    At(0, static_cast<uint16_t>(v * 4)) = pc::Low(BiosRoutine.offset);
    At(0, static_cast<uint16_t>(v * 4 + 1)) = pc::High(BiosRoutine.offset);
    At(0, static_cast<uint16_t>(v * 4 + 2)) = pc::Low(BiosRoutine.segment);
    At(0, static_cast<uint16_t>(v * 4 + 3)) = pc::High(BiosRoutine.segment);
  }
  auto setVector = [&](uint8_t v, pc::FarAddress a) {
    At(0, static_cast<uint16_t>(v * 4)) = pc::Low(a.offset);
    At(0, static_cast<uint16_t>(v * 4 + 1)) = pc::High(a.offset);
    At(0, static_cast<uint16_t>(v * 4 + 2)) = pc::Low(a.segment);
    At(0, static_cast<uint16_t>(v * 4 + 3)) = pc::High(a.segment);
  };
  setVector(0x24, DefaultCriticalHandler());
  setVector(0x33, config_.mouseDriver ? MouseDriver : pc::FarAddress{0, 0});

  // The text page starts blank in light grey, as after a mode set.
  uint8_t* page = TextPage();
  for (int i = 0; i < 4000; i += 2) {
    page[i] = ' ';
    page[i + 1] = 0x07;
  }

  // The program segment prefix: the command tail at 81h, its length at 80h.
  const std::string& tail = config_.commandTail;
  const size_t length = tail.size() < 126 ? tail.size() : 126;
  At(PspSegment(), 0x80) = static_cast<uint8_t>(length);
  for (size_t i = 0; i < length; ++i)
    At(PspSegment(), static_cast<uint16_t>(0x81 + i)) =
        static_cast<uint8_t>(tail[i]);
  At(PspSegment(), static_cast<uint16_t>(0x81 + length)) = 0x0D;

  for (auto& d : drives_) d = DriveFixture{};
}

Machine::~Machine() {
  if (bound == this) bound = nullptr;
}

uint8_t& Machine::At(uint16_t segment, uint16_t offset) {
  return memory_[((static_cast<uint32_t>(segment) << 4) + offset) &
                 (MemoryBytes - 1)];
}

uint16_t Machine::Bda(uint16_t offset) const {
  const uint32_t a = (static_cast<uint32_t>(BdaSegment) << 4) + offset;
  return static_cast<uint16_t>(memory_[a] | (memory_[a + 1] << 8));
}

uint16_t Machine::CrtcPort() const { return Bda(BdaCrtcPort); }

uint16_t Machine::VideoSegment() const {
  return config_.adapter == Adapter::Monochrome ? 0xB000 : 0xB800;
}

const uint8_t* Machine::TextPage() const {
  return memory_.data() + (static_cast<uint32_t>(VideoSegment()) << 4);
}

uint8_t* Machine::TextPage() {
  return memory_.data() + (static_cast<uint32_t>(VideoSegment()) << 4);
}

uint8_t Machine::CursorRow() const {
  return pc::High(Bda(BdaCursorPositions));
}

uint8_t Machine::CursorColumn() const {
  return pc::Low(Bda(BdaCursorPositions));
}

uint16_t Machine::CursorShape() const { return Bda(BdaCursorShape); }

pc::FarAddress Machine::Vector(uint8_t number) {
  const uint16_t base = static_cast<uint16_t>(number * 4);
  return {static_cast<uint16_t>(At(0, base + 2) | (At(0, base + 3) << 8)),
          static_cast<uint16_t>(At(0, base) | (At(0, base + 1) << 8))};
}

void Machine::SetHandler(pc::FarAddress at,
                         std::function<void(pc::Regs&)> handler) {
  handlers_.push_back({at, std::move(handler)});
}

// --- drives ---

void Machine::SetDrive(char letter, DriveFixture fixture) {
  const int number = (letter & 0x1F);
  if (number >= 1 && number <= 26) {
    drives_[number] = std::move(fixture);
    repeats_[number] = 0;
  }
}

DriveFixture Machine::Drive(int number) {
  if (number < 1 || number > 26) return DriveFixture{};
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
  if (port == CrtcPort() + 6) {
    // Bit 0 toggles on every read: each wait for a level ends within two reads.
    if (onStatusRead) onStatusRead(*this, statusReads_);
    ++statusReads_;
    return static_cast<uint8_t>(statusReads_ & 1);
  }
  return 0xFF;
}

// --- the seam ---

void Machine::Bind(Machine* machine) { bound = machine; }

Machine& Machine::Bound() {
  if (bound == nullptr) throw std::logic_error("no emulated PC is bound");
  return *bound;
}

void Machine::Interrupt(uint8_t vector, pc::Regs& regs) {
  const pc::FarAddress target = Vector(vector);
  for (auto& h : handlers_) {
    if (h.at.segment == target.segment && h.at.offset == target.offset) {
      h.run(regs);
      return;
    }
  }
  switch (vector) {
    case 0x10: Int10(regs); break;
    case 0x16: Int16(regs); break;
    case 0x21: Int21(regs); break;
    case 0x33:
      // With the vector's segment 0 there is no driver to call: nothing happens.
      if (target.segment != 0) Int33(regs);
      break;
    default: break;
  }
}

int Run(Machine& machine, void (*entry)()) {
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
