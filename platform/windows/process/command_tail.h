// The command tail DOS would have given the program, from the command line
// as Windows gives it (GetCommandLineW).
#pragma once

#include <string>

namespace windows {

// What follows the program's name (quoted, or up to the first blank), as
// typed, in code page 437 ('?' for a character it lacks). One longer than a
// DOS tail holds (126 bytes) becomes a short one with the same switches, so
// that the program takes them from the whole command line.
std::string CommandTailOf(const wchar_t* CommandLine);

}  // namespace windows
