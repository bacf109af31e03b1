// A FUSE filesystem whose free-space query never answers, like a network
// mount whose server has gone: an empty root directory, and statfs blocks.
// Run as: stuck_fs MOUNTPOINT -f
#define FUSE_USE_VERSION 31
#include <fuse.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

int GetAttr(const char* path, struct stat* st, fuse_file_info*) {
  std::memset(st, 0, sizeof *st);
  if (std::strcmp(path, "/") != 0) return -ENOENT;
  st->st_mode = S_IFDIR | 0755;
  st->st_nlink = 2;
  return 0;
}

int StatFs(const char*, struct statvfs*) {
  for (;;) pause();
}

}  // namespace

int main(int argc, char** argv) {
  fuse_operations operations{};
  operations.getattr = GetAttr;
  operations.statfs = StatFs;
  return fuse_main(argc, argv, &operations, nullptr);
}
