// A FUSE filesystem whose lookups stop answering on a signal, like a network
// filesystem whose server goes away once a chroot on it is in use: folders
// of the names given (one per path component, anywhere), of which the stuck
// ones block every lookup after SIGUSR1; its free space answers at once.
// Run as: stuck_lookups_fs FOLDERS STUCK_FOLDERS MOUNTPOINT -f (names comma
// separated)
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <set>
#include <sstream>
#include <string>

#include "fuse_root.h"

namespace {

std::set<std::string> folders, stuckFolders;
std::atomic<bool> stuck{false};

std::set<std::string> Names(const char* list) {
  std::set<std::string> names;
  std::istringstream in(list);
  for (std::string name; std::getline(in, name, ',');) names.insert(name);
  return names;
}

int Attributes(const char* path, struct stat* st, fuse_file_info* info) {
  if (EmptyRootAttributes(path, st, info) == 0) return 0;
  const std::string name = std::string(path).substr(std::string(path).rfind('/') + 1);
  if (stuckFolders.count(name) != 0) {
    while (stuck) pause();
  } else if (folders.count(name) == 0) {
    return -ENOENT;
  }
  st->st_mode = S_IFDIR | 0755;
  st->st_nlink = 2;
  return 0;
}

int StatFs(const char*, struct statvfs* s) {
  *s = {};
  s->f_bsize = s->f_frsize = 4096;
  s->f_blocks = 1000;
  s->f_bfree = s->f_bavail = 500;
  s->f_namemax = 255;
  return 0;
}

void Stop(int) { stuck = true; }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return 2;
  folders = Names(argv[1]);
  stuckFolders = Names(argv[2]);
  struct sigaction stop {};
  stop.sa_handler = Stop;
  sigaction(SIGUSR1, &stop, nullptr);
  argv[2] = argv[0];
  fuse_operations operations{};
  operations.getattr = Attributes;
  operations.statfs = StatFs;
  return fuse_main(argc - 2, argv + 2, &operations, nullptr);
}
