// Reading a small file whole, with plain system calls: the mount table and
// sysfs attributes are read once a run, and a stream library costs more to
// set up than the reading does.
#pragma once

#include <optional>
#include <string>

namespace terminal {

// The whole content of Path; none when it cannot be opened or read, and
// errno says why.
std::optional<std::string> ReadFileText(const char* Path);

}  // namespace terminal
