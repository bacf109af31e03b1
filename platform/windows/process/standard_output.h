// Standard output and error of the Windows build, written straight with
// WriteFile: the pages as plain UTF-8 text when output is a file or a pipe,
// and the lines for the user after the run; every line ends in CR LF, as
// text on Windows does.
#pragma once

#include <cstdint>
#include <string>

namespace windows {

// Writes Text to standard output; after the first error, nothing more.
void WriteOutput(const std::string& Text);
// The system's error code of the first failed write, 0 while none failed.
uint32_t OutputError();

// One line on standard error.
void WriteErrorLine(const std::string& Line);

// The system's text for an error code ("There is not enough space on the
// disk."), without its line end.
std::string ErrorText(uint32_t Code);

}  // namespace windows
