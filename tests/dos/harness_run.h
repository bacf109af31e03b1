// The host's side of a HARNESS.COM run under any DOS: the script it reads,
// the record it writes, and where the DOS programs were built.
#pragma once

#include <string>
#include <vector>

#include "tests/dos/harness_record.h"

namespace harness {

// The script: the program, its command tail, then one step a line
// ("K 1 4400"), with DOS's line ends.
std::string Script(const std::string& program, const std::string& tail,
                   const std::vector<std::string>& steps);

// The record from the bytes of RECORD.BIN; false when they are not one.
bool ParseRecord(const std::string& bytes, Record& record);

// Reads a whole file; empty when it cannot.
std::string ReadText(const std::string& path);

// Where the test programs and DRIVOLUX.COM were built.
std::string ProgramPath(const std::string& file);

}  // namespace harness
