// The figures of drive letters, each asked on a worker thread of its own, all
// under one deadline: a drive that keeps its thread waiting (a network share
// whose server has gone, a drive that spins up) is given up at the deadline
// and its thread left to finish on its own, so it never holds the window for
// longer. Asking is what the host's query does (volume_query.h on Windows; a
// test's own anywhere).
#pragma once

#include <array>
#include <chrono>
#include <functional>
#include <vector>

#include "platform/dos_facts.h"
#include "platform/host/drive_answers.h"
#include "platform/host/unanswered.h"

namespace windows {

// Asks one letter (1 is A:, pc::dos::Letters Z:). Runs on a worker thread, perhaps
// beside others, and perhaps after the scan that started it has ended.
using LetterQuery = std::function<host::LetterFigures(int Letter)>;

struct LetterScan {
  // By drive number, 1 for A:; the late ones not present.
  std::array<host::LetterFigures, pc::dos::DriveNumbers> letters{};
  std::vector<int> late;  // asked and not answered by the deadline
};

// GiveUp, when given, is asked while the scan waits: true gives up at once
// what has not answered (the program is to end now).
LetterScan AskLetters(const std::vector<int>& Letters, const LetterQuery& Query,
                      std::chrono::milliseconds Deadline = host::ScanDeadline,
                      const std::function<bool()>& GiveUp = {});

}  // namespace windows
