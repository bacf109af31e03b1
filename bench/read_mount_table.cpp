// The floor of the growth with more mounts: reading the mount table alone,
// to its end, and nothing else. Linked statically.
#include <fcntl.h>
#include <unistd.h>

namespace {

char buffer[1 << 16];

}  // namespace

int main() {
  const int fd = open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 1;
  while (read(fd, buffer, sizeof buffer) > 0) {
  }
  close(fd);
  return 0;
}
