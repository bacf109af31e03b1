// What the program writes to standard output outside the full screen: the
// plain pages, the page left on the normal screen. The first write that
// fails is remembered and nothing more is written; the program then ends
// with "drivolux: write error: ..." and exit code 1.
#pragma once

#include <string_view>

namespace terminal {

void WriteOutput(std::string_view Text);
// The errno of the first write that failed, 0 while none has.
int OutputError();

}  // namespace terminal
