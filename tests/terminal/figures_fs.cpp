// A FUSE filesystem that gives whatever free-space figures it is told, real
// drives or not: an empty root directory, and statfs answering BLOCKS,
// AVAILABLE (both in units of FRSIZE bytes) and FRSIZE.
// Run as: figures_fs BLOCKS AVAILABLE FRSIZE MOUNTPOINT -f
#include <sys/statvfs.h>

#include <cstdlib>
#include <cstring>

#include "fuse_root.h"

namespace {

unsigned long long blocks = 0, available = 0, frsize = 4096;

int StatFs(const char*, struct statvfs* s) {
  std::memset(s, 0, sizeof *s);
  s->f_bsize = static_cast<unsigned long>(frsize);
  s->f_frsize = static_cast<unsigned long>(frsize);
  s->f_blocks = blocks;
  s->f_bfree = available;
  s->f_bavail = available;
  s->f_namemax = 255;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) return 2;
  blocks = std::strtoull(argv[1], nullptr, 0);
  available = std::strtoull(argv[2], nullptr, 0);
  frsize = std::strtoull(argv[3], nullptr, 0);
  argv[3] = argv[0];
  fuse_operations operations{};
  operations.getattr = EmptyRootAttributes;
  operations.statfs = StatFs;
  return fuse_main(argc - 3, argv + 3, &operations, nullptr);
}
