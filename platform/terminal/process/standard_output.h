// What the program writes to standard output outside the full screen: the
// plain pages, the page left on the normal screen. The first write that
// fails fails the run ("drivolux: write error: ...", exit code 1: see
// run.h) and nothing more is written.
#pragma once

#include <string_view>

namespace terminal {

void WriteOutput(std::string_view Text);

// Whether standard output still takes what is written, after a frame, even
// one that changed nothing: a write of no bytes asks (a terminal that has
// hung up answers EIO); one that fails fails the run as above.
void CheckOutput();

}  // namespace terminal
