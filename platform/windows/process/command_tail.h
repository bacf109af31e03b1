// The command tail DOS would have given the program, from the command line
// as Windows gives it (GetCommandLineW).
#pragma once

#include <string>

namespace windows {

// What follows the program's name (quoted, or up to the first blank), as
// typed, in code page 437 ('?' for a character it lacks).
std::string CommandTailOf(const wchar_t* CommandLine);

}  // namespace windows
