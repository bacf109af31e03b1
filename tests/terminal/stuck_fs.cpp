// A FUSE filesystem whose free-space query never answers, like a network
// mount whose server has gone: an empty root directory, and statfs blocks.
// Run as: stuck_fs MOUNTPOINT -f
#include <unistd.h>

#include "fuse_root.h"

namespace {

int StatFs(const char*, struct statvfs*) {
  for (;;) pause();
}

}  // namespace

int main(int argc, char** argv) {
  fuse_operations operations{};
  operations.getattr = EmptyRootAttributes;
  operations.statfs = StatFs;
  return fuse_main(argc, argv, &operations, nullptr);
}
