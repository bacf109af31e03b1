// Standard input, output and error as the program finds them. One that is
// closed is held by /dev/null, read-only, so that no file the program opens
// later takes its number: input then reads as ended, and writes to output
// fail as they would have.
#pragma once

namespace terminal {

void HoldClosedStandardFiles();

}  // namespace terminal
