// drivolux at a Windows console: the program on the emulated PC, whose drives
// are the machine's own letters, whose screen is the console (or plain text
// when output is a file or a pipe) and whose keyboard is the console's.
#pragma once

#include "platform/windows/drives/letter_scan.h"

namespace windows {

// The whole run, with Query asking the drive letters (AskVolume, or a test's
// own); gives the exit code.
int RunProgram(const LetterQuery& Query);

}  // namespace windows
