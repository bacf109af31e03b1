// A FUSE filesystem in trouble: an empty root directory, and a free-space
// query that answers the error it is given (EIO, EACCES, ENOSYS, ...).
// Run as: failing_fs ERRNO MOUNTPOINT -f
#define FUSE_USE_VERSION 31
#include <fuse.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

int error = EIO;

int GetAttr(const char* path, struct stat* st, fuse_file_info*) {
  std::memset(st, 0, sizeof *st);
  if (std::strcmp(path, "/") != 0) return -ENOENT;
  st->st_mode = S_IFDIR | 0755;
  st->st_nlink = 2;
  return 0;
}

int StatFs(const char*, struct statvfs*) { return -error; }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  error = std::atoi(argv[1]);
  argv[1] = argv[0];
  fuse_operations operations{};
  operations.getattr = GetAttr;
  operations.statfs = StatFs;
  return fuse_main(argc - 1, argv + 1, &operations, nullptr);
}
