#include "platform/windows/drives/letter_scan.h"

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "platform/windows/drives/worker_thread.h"

namespace windows {
namespace {

// Shared by the scan and its threads: a thread given up keeps it alive until
// it has answered into it.
struct Answers {
  std::mutex lock;
  std::condition_variable answered;
  std::array<host::LetterFigures, pc::dos::DriveNumbers> letters{};
  std::array<bool, pc::dos::DriveNumbers> done{};
  size_t waiting = 0;
};

// How often a scan asks whether to give up: well below what a user notices.
constexpr std::chrono::milliseconds GiveUpEvery{20};

}  // namespace

LetterScan AskLetters(const std::vector<int>& letters, const LetterQuery& query,
                      std::chrono::milliseconds deadline, const std::function<bool()>& giveUp) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  auto answers = std::make_shared<Answers>();
  std::vector<int> asked;
  for (const int letter : letters) {
    if (letter < 1 || letter > pc::dos::Letters) continue;
    {
      const std::lock_guard<std::mutex> hold(answers->lock);
      ++answers->waiting;
    }
    const bool started = StartWorker([answers, query, letter] {
      const host::LetterFigures figures = query(letter);
      const std::lock_guard<std::mutex> hold(answers->lock);
      answers->letters[static_cast<size_t>(letter)] = figures;
      answers->done[static_cast<size_t>(letter)] = true;
      --answers->waiting;
      answers->answered.notify_one();
    });
    if (!started) {
      // No thread to ask it on: the letter goes without an answer, as one
      // that gave none.
      const std::lock_guard<std::mutex> hold(answers->lock);
      --answers->waiting;
    }
    asked.push_back(letter);
  }
  LetterScan scan;
  std::unique_lock<std::mutex> hold(answers->lock);
  const auto allAnswered = [&answers] { return answers->waiting == 0; };
  if (!giveUp) {
    answers->answered.wait_until(hold, end, allAnswered);
  } else {
    // Asked between short waits: whatever ends the program need not wake this.
    while (!allAnswered() && !giveUp() && std::chrono::steady_clock::now() < end) {
      answers->answered.wait_until(
          hold, std::min(end, std::chrono::steady_clock::now() + GiveUpEvery), allAnswered);
    }
  }
  for (const int letter : asked) {
    const auto index = static_cast<size_t>(letter);
    if (answers->done[index]) {
      scan.letters[index] = answers->letters[index];
    } else {
      scan.late.push_back(letter);
    }
  }
  return scan;
}

}  // namespace windows
