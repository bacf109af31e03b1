#include "platform/terminal/drives/file_text.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace terminal {

std::optional<std::string> ReadFileText(const char* path) {
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string text;
  size_t have = 0;
  for (;;) {
    // Files of /proc and /sys tell no size: the buffer grows as they fill it.
    if (text.size() - have < 4096) text.resize(text.empty() ? 4096 : text.size() * 2);
    const ssize_t got = read(fd, text.data() + have, text.size() - have);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      const int error = errno;
      close(fd);
      errno = error;
      return std::nullopt;
    }
    if (got == 0) break;
    have += static_cast<size_t>(got);
  }
  close(fd);
  text.resize(have);
  return text;
}

}  // namespace terminal
