// Faults after which the run cannot go on. Output that cannot be written and
// a mount table that cannot be read fail the run: the first is kept, nothing
// more is shown, every wait ends at once, and once the terminal is given back
// the program says what it was on standard error and ends with exit code 1.
// Memory that runs out ends the program at once, the terminal given back, with
// "drivolux: out of memory" and exit code 1: nothing more can be done safely.
#pragma once

#include <string>

namespace terminal {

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

}  // namespace terminal
