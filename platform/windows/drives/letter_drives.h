// The drives of the Windows build: the machine's own letters, every one that
// the system names, with what the worker threads found there. The emulated
// DOS asks for a drive whenever a call needs one; the first question asks the
// system for that letter and every one after it at once (the scan goes up the
// alphabet, so without /F A: and B: are never touched), while the scanning
// notice is on the screen.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/dos_facts.h"
#include "platform/emulated/drive_fixture.h"
#include "platform/host/drive_answers.h"
#include "platform/windows/drives/letter_scan.h"

namespace windows {

class LetterDrives : public emu::DriveSource {
 public:
  // LogicalDrives: the letters there are, bit 0 for A: (GetLogicalDrives).
  LetterDrives(std::function<uint32_t()> LogicalDrives, LetterQuery Query,
               std::chrono::milliseconds Deadline = host::ScanDeadline);

  // Asked while the scan waits: true gives up what has not answered.
  void GiveUpWhen(std::function<bool()> GiveUp) { giveUp_ = std::move(GiveUp); }

  emu::DriveFixture Drive(int Number) override;

  // The letters asked that did not answer by the deadline, in letter order.
  std::vector<int> Late() const;

 private:
  void AskFrom(int Number);

  std::function<uint32_t()> logicalDrives_;
  LetterQuery query_;
  std::chrono::milliseconds deadline_;
  std::function<bool()> giveUp_;
  bool started_ = false;
  uint32_t present_ = 0;
  std::array<bool, pc::dos::DriveNumbers> asked_{};
  std::array<bool, pc::dos::DriveNumbers> late_{};
  std::array<host::LetterFigures, pc::dos::DriveNumbers> letters_{};
};

// "E:" for 5.
std::string LetterName(int Number);

}  // namespace windows
