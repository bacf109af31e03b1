// A FUSE filesystem in trouble: an empty root directory, and a free-space
// query that answers the error it is given (EIO, EACCES, ENOSYS, ...).
// Run as: failing_fs ERRNO MOUNTPOINT -f
#include <cerrno>
#include <cstdlib>

#include "fuse_root.h"

namespace {

int error = EIO;

int StatFs(const char*, struct statvfs*) { return -error; }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  error = std::atoi(argv[1]);
  argv[1] = argv[0];
  fuse_operations operations{};
  operations.getattr = EmptyRootAttributes;
  operations.statfs = StatFs;
  return fuse_main(argc - 1, argv + 1, &operations, nullptr);
}
