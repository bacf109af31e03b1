// Questions about paths asked where a stuck filesystem cannot stop the
// program: a helper process asks the paths in turn, and one stuck in a path
// is left to it while a new helper goes on with the rest (and the stuck one
// with what is left, should it answer), all under one deadline. A helper that
// has not answered by then is killed and never waited for, so a dead network
// mount costs the deadline and no more. The free-space scan and the lookup of
// the paths on the command line both ask this way.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "platform/terminal/process/run.h"

namespace terminal {

// The errno of the first helper that could not be started (a limit on
// processes), 0 while none failed; the paths not asked do not answer.
int HelperStartError();

// Reaps the helpers that were killed or finished and have gone by now,
// without waiting: each round of questions does at its end, and the drive
// source that asked once more when it goes.
void ReapFinishedHelpers();

namespace helpers {

// The helpers answer in memory shared with the program, not through the pipe:
// waking the program for every path costs more than asking it. The pipe only
// wakes the program when a helper has run out of paths (one byte each); in
// between, the program looks at the shared memory when it wakes to watch for
// a stall.
static_assert(std::atomic<uint32_t>::is_always_lock_free &&
                  std::atomic<int64_t>::is_always_lock_free,
              "shared between processes, the atomics must not hide a lock");

// One path's answer: written first, then published by its state.
template <class Answer>
struct Slot {
  enum : uint32_t { Open, Published };
  std::atomic<uint32_t> state;
  Answer answer;
};

// What the helpers share with the program, at the start of the mapping: the
// paths are handed out in order, one at a time, to whichever helper asks
// next, so a helper stuck in a path holds that path only and a new one goes
// on with the next.
struct PathQueue {
  std::atomic<uint32_t> next;      // the first path not yet taken
  std::atomic<int64_t> lastTaken;  // when a path was last taken (steady clock)
};

// A helper that has not taken a new path by then is taken to be stuck in
// its own: a new one goes on with the next path, and the stuck one goes on
// with the rest if it answers before the deadline. A filesystem answers in
// microseconds; a slow one costs a process, not its followers' time.
constexpr std::chrono::milliseconds StallAfter{10};

// Questions may be asked from more than one thread at a time (the paths on
// the command line beside the filesystems' figures): what they share is
// kept here, under a lock.
// A helper killed, or done and on its way out: reaped once it has gone.
void Ending(pid_t Helper);
void NoteStartError(int Error);

// What a helper does before its first question: it dies with the program,
// runs none of the program's signal handlers, and keeps no descriptor of the
// program's but Out (which it may move: the one to write to is given back).
int BecomeHelper(int Out);
// Says that the helper has run out of paths and ends it.
[[noreturn]] void EndHelper(int Out, std::atomic<uint32_t>& Finished);

inline int64_t Ticks(std::chrono::steady_clock::time_point t) {
  return t.time_since_epoch().count();
}

}  // namespace helpers

// Asks Count questions (Ask(i), run in a helper, gives the answer to the
// i-th) and gives the answers in the same order; those not answered by End
// are Answer{}. While it waits it does Meanwhile's work when that falls due.
template <class Answer, class Ask>
std::vector<Answer> AskInHelpers(size_t count, std::chrono::steady_clock::time_point end,
                                 const Ask& ask, DueWork* meanwhile = nullptr) {
  static_assert(std::is_trivially_copyable_v<Answer>, "answers are copied through shared memory");
  using Clock = std::chrono::steady_clock;
  using helpers::PathQueue;
  using Slot = helpers::Slot<Answer>;
  static_assert(sizeof(PathQueue) % alignof(Slot) == 0, "the slots follow the queue");
  std::vector<Answer> answers(count);
  if (count == 0 || Clock::now() >= end) return answers;
  // Each new helper is started only while a path is left to take, and takes
  // one at least: never more helpers than paths.
  const size_t bytes =
      sizeof(PathQueue) + sizeof(Slot) * count + sizeof(std::atomic<uint32_t>) * count;
  void* shared = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (shared == MAP_FAILED) {
    if (errno == ENOMEM) EndOutOfMemory();
    helpers::NoteStartError(errno);
    return answers;
  }
  int pipeEnds[2];
  if (pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) {
    helpers::NoteStartError(errno);
    munmap(shared, bytes);
    return answers;
  }

  // The mapping comes zeroed: no path taken, every slot open, no helper
  // finished.
  PathQueue* queue = static_cast<PathQueue*>(shared);
  Slot* slots = reinterpret_cast<Slot*>(queue + 1);
  auto* finished = reinterpret_cast<std::atomic<uint32_t>*>(slots + count);
  std::vector<pid_t> started;
  auto start = [&] {
    const pid_t pid = fork();
    if (pid == 0) {
      close(pipeEnds[0]);
      const int out = helpers::BecomeHelper(pipeEnds[1]);
      for (;;) {
        const size_t i = queue->next.fetch_add(1, std::memory_order_relaxed);
        if (i >= count) break;
        queue->lastTaken.store(helpers::Ticks(Clock::now()), std::memory_order_relaxed);
        slots[i].answer = ask(i);
        slots[i].state.store(Slot::Published, std::memory_order_release);
      }
      helpers::EndHelper(out, finished[started.size()]);
    }
    if (pid < 0) {  // a limit on processes: the rest cannot be asked
      helpers::NoteStartError(errno);
      return false;
    }
    started.push_back(pid);
    return true;
  };
  bool starting = start();       // a new helper may still be started
  auto progress = Clock::now();  // when a helper was started or last took a path

  size_t answered = 0;  // the slots published, from the first on, seen so far
  std::vector<bool> seen(count, false);
  while (!started.empty()) {
    for (size_t i = answered; i < count; ++i) {
      if (seen[i] || slots[i].state.load(std::memory_order_acquire) != Slot::Published) continue;
      seen[i] = true;
      answers[i] = slots[i].answer;
    }
    while (answered < count && seen[answered]) ++answered;
    if (answered == count) break;
    const auto now = Clock::now();
    if (now >= end) break;
    if (starting) {
      const auto taken = queue->lastTaken.load(std::memory_order_relaxed);
      progress = std::max(progress, Clock::time_point(Clock::duration(taken)));
      if (queue->next.load(std::memory_order_relaxed) >= count) {
        starting = false;  // every path is taken: a new helper would find none
      } else if (now - progress >= helpers::StallAfter) {
        starting = started.size() < count && start();
        progress = now;
      }
    }
    auto wake = end;
    if (starting) wake = std::min(wake, progress + helpers::StallAfter);
    // What the program owes meanwhile (the scanning notice on the screen).
    if (const auto due = meanwhile ? meanwhile->At() : std::nullopt)
      wake = std::min(wake, std::max(*due, now));
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(wake - now);
    pollfd p{pipeEnds[0], POLLIN, 0};
    const int ready = poll(&p, 1, static_cast<int>(std::max<int64_t>(left.count(), 0)));
    if (ready > 0) {
      char drained[64];
      while (read(pipeEnds[0], drained, sizeof drained) > 0) {
      }
    }
    if (meanwhile) meanwhile->DoIfDue();
  }
  close(pipeEnds[0]);
  close(pipeEnds[1]);
  for (size_t h = 0; h < started.size(); ++h) {
    // One that has run out of paths exits by itself: reaped later, not waited for.
    if (finished[h].load(std::memory_order_acquire) == 0) kill(started[h], SIGKILL);
    helpers::Ending(started[h]);
  }
  munmap(shared, bytes);
  ReapFinishedHelpers();
  return answers;
}

}  // namespace terminal
