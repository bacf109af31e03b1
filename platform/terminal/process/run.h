// The run as a process: its standard files, what it writes to standard
// output, the faults that fail it or end it, and the work it owes while it
// is busy.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace terminal {

// Standard input, output and error as the program finds them. One that is
// closed is held by /dev/null, read-only, so that no file the program opens
// later takes its number: input then reads as ended, and writes to output
// fail as they would have.
void HoldClosedStandardFiles();

// What the program writes to standard output outside the full screen: the
// plain pages, the page left on the normal screen. The first write that
// fails fails the run ("drivolux: write error: ...", exit code 1: see
// below) and nothing more is written.
void WriteOutput(std::string_view Text);

// Whether standard output still takes what is written, after a frame, even
// one that changed nothing: a write of no bytes asks (a terminal that has
// hung up answers EIO); one that fails fails the run as above.
void CheckOutput();

// Faults after which the run cannot go on. Output that cannot be written and
// a mount table that cannot be read fail the run: the first is kept, nothing
// more is shown, every wait ends at once, and once the terminal is given back
// the program says what it was on standard error and ends with exit code 1.
// Memory that runs out ends the program at once, the terminal given back, with
// "drivolux: out of memory" and exit code 1: nothing more can be done safely.

// What failed, a fixed text ("write error"), and the errno that says why.
void FailRun(const char* What, int Error);
bool RunFailed();
// "drivolux: write error: No space left on device" and its line break; empty
// while the run has not failed.
std::string RunFailureLine();

// From here on, memory that cannot be had ends the program (EndOutOfMemory)
// rather than throwing.
void InstallOutOfMemoryHandler();
[[noreturn]] void EndOutOfMemory();

// The terminfo library ends the program with a message of its own when it
// runs out of memory reading a terminal's entry: called before it reads one,
// this makes sure that it has room, or ends the program as out of memory.
void EnsureRoomForTheTerminalLibrary();

// Work the program owes once it has been busy a while without waiting: the
// frame on its way to the screen. The presentation that owes it sets it;
// whatever keeps the program busy for long (the space scan, waiting on its
// helpers) is handed it, wakes by then and does it.

using DueClock = std::chrono::steady_clock;

class DueWork {
 public:
  // Work to do at At, unless it is taken back first; one at a time.
  void Set(DueClock::time_point At, std::function<void()> Work);
  void Clear();
  std::optional<DueClock::time_point> At() const { return at_; }
  // Does the work if its time has come (once: it is then taken back).
  void DoIfDue();

 private:
  std::optional<DueClock::time_point> at_;
  std::function<void()> work_;
};

}  // namespace terminal
