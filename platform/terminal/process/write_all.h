// Writing a whole text to a file descriptor, again after an interrupt or a
// short write. Safe in a signal handler.
#pragma once

#include <cstddef>

namespace terminal {

// True when all Length bytes were written; otherwise errno says why.
bool WriteAll(int Fd, const char* Bytes, size_t Length);

}  // namespace terminal
