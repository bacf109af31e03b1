// Many FUSE filesystems served by one process, for a mount table far longer
// than the drive letters: COUNT mounts at DIR/0 to DIR/COUNT-1, each an
// empty root directory of 4,096,000 bytes, half free. Prints "ready" once
// all are mounted, then serves them until killed.
// Run as root: many_fs COUNT DIR
#include <fcntl.h>
#include <linux/fuse.h>
#include <poll.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Header and body go out in one write because /dev/fuse takes each write as one complete reply.
// The error comes in positive and is negated for the protocol; the body may be at most 496 bytes,
// as the header takes 16 of the 512.
void Reply(int fd, uint64_t unique, int error, const void* body, size_t size) {
  char buffer[512];
  fuse_out_header header{};
  header.len = static_cast<uint32_t>(sizeof header + size);
  header.error = -error;
  header.unique = unique;
  std::memcpy(buffer, &header, sizeof header);
  if (size > 0) std::memcpy(buffer + sizeof header, body, size);
  if (write(fd, buffer, header.len) < 0) return;  // the mount has gone
}

void Serve(int fd) {
  // The kernel refuses a read into less than FUSE_MIN_READ_BUFFER. One static buffer serves all
  // mounts, which works because a single thread handles one request at a time.
  static std::vector<char> request(FUSE_MIN_READ_BUFFER + 65536);
  const ssize_t got = read(fd, request.data(), request.size());
  if (got < static_cast<ssize_t>(sizeof(fuse_in_header))) return;
  fuse_in_header in;
  std::memcpy(&in, request.data(), sizeof in);
  switch (in.opcode) {
    case FUSE_INIT: {
      fuse_init_out out{};
      out.major = FUSE_KERNEL_VERSION;
      out.minor = 26;
      out.max_readahead = 65536;
      out.max_write = 4096;
      Reply(fd, in.unique, 0, &out, FUSE_COMPAT_22_INIT_OUT_SIZE);
      break;
    }
    case FUSE_STATFS: {
      fuse_statfs_out out{};
      out.st.blocks = 1000;
      out.st.bfree = 500;
      out.st.bavail = 500;
      out.st.bsize = 4096;
      out.st.frsize = 4096;
      out.st.namelen = 255;
      Reply(fd, in.unique, 0, &out, sizeof out);
      break;
    }
    case FUSE_GETATTR: {
      fuse_attr_out out{};
      // Lets the kernel keep the attributes for an hour instead of asking again.
      out.attr_valid = 3600;
      out.attr.ino = in.nodeid;
      out.attr.mode = S_IFDIR | 0755;
      out.attr.nlink = 2;
      Reply(fd, in.unique, 0, &out, sizeof out);
      break;
    }
    // The protocol expects no reply to a forget, so these are read and dropped.
    case FUSE_FORGET:
    case FUSE_BATCH_FORGET:
    case FUSE_INTERRUPT:
      break;
    default:
      Reply(fd, in.unique, ENOSYS, nullptr, 0);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const int count = std::atoi(argv[1]);
  const std::string dir = argv[2];
  // Each mount keeps a descriptor open, so 8000 mounts need a limit of 8064 with the spare 64.
  rlimit files{static_cast<rlim_t>(count + 64), static_cast<rlim_t>(count + 64)};
  setrlimit(RLIMIT_NOFILE, &files);
  std::vector<pollfd> fds;
  for (int i = 0; i < count; ++i) {
    const std::string point = dir + "/" + std::to_string(i);
    mkdir(point.c_str(), 0755);
    const int fd = open("/dev/fuse", O_RDWR | O_CLOEXEC);
    if (fd < 0) return 1;
    // The kernel reads rootmode as octal: 40000 is a directory.
    const std::string options =
        "fd=" + std::to_string(fd) + ",rootmode=40000,user_id=0,group_id=0";
    if (mount("many", point.c_str(), "fuse.many", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
      std::perror("mount");
      return 1;
    }
    fds.push_back(pollfd{fd, POLLIN, 0});
  }
  std::printf("ready\n");
  // Into a pipe, stdout is fully buffered, and the endless loop below would never flush it.
  std::fflush(stdout);
  for (;;) {
    if (poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR) return 1;
    for (pollfd& p : fds) {
      if ((p.revents & POLLIN) != 0) Serve(p.fd);
      // poll skips negative descriptors; left in place, a dead mount would wake it at once, over
      // and over.
      if ((p.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) p.fd = -1;
    }
  }
}
