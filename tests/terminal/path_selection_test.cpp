#include "platform/terminal/drives/path_selection.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace terminal;

// A machine's mount table: a bind mount of a folder of /home's disk, a mount
// hidden by a later one on the same point, a mount covered by a later one on
// the folder above it, pseudo and memory filesystems, a floppy.
constexpr const char* Table =
    "20 1 8:1 / / rw - ext4 /dev/sda1 rw\n"
    "21 20 0:5 / /proc rw - proc proc rw\n"
    "22 20 8:2 / /home rw - ext4 /dev/sda2 rw\n"
    "23 22 8:3 / /home/big rw - ext4 /dev/sda3 rw\n"
    "24 20 8:2 /srv /srv rw - ext4 /dev/sda2 rw\n"
    "25 20 0:30 / /run rw - tmpfs tmpfs rw\n"
    "26 20 8:4 / /mnt/stack rw - ext4 /dev/sda4 rw\n"
    "27 26 8:5 / /mnt/stack rw - ext4 /dev/sda5 rw\n"
    "28 20 8:6 / /mnt/a/b rw - ext4 /dev/sda6 rw\n"
    "29 20 8:7 / /mnt/a rw - ext4 /dev/sda7 rw\n"
    "31 20 2:0 / /media/floppy rw - vfat /dev/fd0 rw\n";

PathFacts At(uint64_t mountId, uint32_t mode = S_IFDIR) { return {true, 0, mountId, mode}; }

// Each path's filesystem, by the mount its lookup found: the drive that
// stands for it, or the line that says why there is none. A filesystem the
// full report leaves out for its type is added, once, in the paths' order.
TEST(PathSelection, EachPathsFilesystemOrWhyItIsNotShown) {
  const std::vector<MountEntry> entries =
      ParseMountInfo(std::string(Table) +
                     "32 20 0:31 / /dev/shm rw - tmpfs tmpfs rw\n"
                     "33 20 0:31 /x /srv/shm rw - tmpfs tmpfs rw\n");
  const std::vector<std::string> paths = {
      "/etc/passwd", "/home",           "/srv/www",        "/mnt/stack/x", "/media/floppy/f",
      "/proc/self",  "/run/user",       "/dev/shm",        "/srv/shm",     "/gone",
      "/nfs/dead",   "/proc/self/fd/0", "/proc/self/fd/9", "/x\x1b[2J"};
  const std::vector<PathFacts> facts = {At(20),
                                        At(22),
                                        At(24),
                                        At(27),
                                        At(31),
                                        At(21),
                                        At(25),
                                        At(32),
                                        At(33),
                                        {true, ENOENT, 0, 0},
                                        {false, 0, 0, 0},
                                        At(9999, S_IFIFO),
                                        At(9999, S_IFREG),
                                        {true, EACCES, 0, 0}};
  const PathsFound found = FindPathFilesystems(paths, facts, At(20), entries);
  EXPECT_EQ(found.selection.mountIds, (std::set<int>{20, 22, 27, 31, 25, 32}));
  EXPECT_EQ(
      found.selection.mountPoints,
      (std::set<std::string>{"/", "/home", "/mnt/stack", "/media/floppy", "/run", "/dev/shm"}));
  EXPECT_TRUE(found.selection.floppy);
  std::vector<std::string> added;
  for (const MountEntry& m : found.selection.added) added.push_back(m.mountPoint);
  EXPECT_EQ(added, (std::vector<std::string>{"/run", "/dev/shm"}))
      << "each once, in the paths' order";
  EXPECT_EQ(found.errors,
            (std::vector<std::string>{
                "drivolux: '/proc/self' is on a proc filesystem, which holds no space",
                "drivolux: '/gone': No such file or directory",
                "drivolux: '/nfs/dead': no answer within 2 seconds",
                "drivolux: '/proc/self/fd/0' is a pipe, which is on no filesystem",
                "drivolux: '/proc/self/fd/9' is on no mounted filesystem",
                "drivolux: '/x\\x1B[2J': Permission denied"}));
}

// A root that the mount table does not list (a chroot whose root directory
// is a folder of a filesystem) is the first drive, and holds the paths that
// are on its mount.
TEST(PathSelection, AnUnlistedRootHoldsThePathsOfItsMount) {
  const std::vector<MountEntry> entries = ParseMountInfo(
      "40 38 0:5 / /proc rw - proc proc rw\n"
      "41 38 8:17 / /disk rw - ext4 /dev/sdb1 rw\n");
  const std::vector<MountEntry> shown = SelectDriveMounts(entries);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].id, UnlistedRootId);
  EXPECT_TRUE(shown[0].isRoot);
  EXPECT_EQ(shown[0].mountPoint, "/");
  const PathsFound found =
      FindPathFilesystems({"/", "/etc", "/disk/x"}, {At(7), At(7), At(41)}, At(7), entries);
  EXPECT_EQ(found.selection.mountIds, (std::set<int>{UnlistedRootId, 41}));
  EXPECT_TRUE(found.errors.empty());
}

// The program's own descriptors and files, as a helper reaches them.
TEST(PathSelection, TheProgramsOwnFilesAreReachedByItsProcessId) {
  const struct {
    const char *path, *seen;
  } cases[] = {
      {"/proc/self/fd/0", "/proc/77/fd/0"}, {"/proc/thread-self/fd/3", "/proc/77/fd/3"},
      {"/dev/fd/4", "/proc/77/fd/4"},       {"/dev/stdin", "/proc/77/fd/0"},
      {"/dev/stderr", "/proc/77/fd/2"},     {"/proc/selfish", "/proc/selfish"},
      {"/dev/stdinx", "/dev/stdinx"},       {"/home/proc/self", "/home/proc/self"},
  };
  for (const auto& c : cases) EXPECT_EQ(AsSeenByTheProgram(c.path, 77), c.seen) << c.path;
}

MountEntry Mount(int id, const char* point, bool answered = true, bool root = false) {
  MountEntry m;
  m.id = id;
  m.mountPoint = point;
  m.isRoot = root;
  m.figures = {answered, 4096, 1024};
  return m;
}

// The chosen filesystems keep the letters of the whole report, the others
// are no drives; of what was left out, only the chosen ones' stays.
TEST(PathSelection, OnlyTheChosenKeepTheirLettersAndOmissions) {
  MountEntry covered = Mount(6, "/covered", false);
  covered.figures.covered = true;
  ScanOutcome scan(AssignLetters({Mount(1, "/", true, true), Mount(2, "/home"), Mount(3, "/srv"),
                                  Mount(4, "/dead", false), Mount(5, "/nas", false), covered},
                                 {true, false}));
  scan.leftOut.unanswered = {"/dead", "/nas"};
  scan.leftOut.covered = {"/covered"};
  scan.leftOut.failed = {{EIO, "/srv"}, {EIO, "/home"}};
  scan.emptyMounts = {"/ramfs", "/gvfs"};
  scan.leftOut.withoutLetter = 3;

  PathSelection selection;
  selection.mountIds = {3, 4, 6, 7, 8};  // 7: one of those beyond Z:; 8 of size 0
  selection.mountPoints = {"/srv", "/dead", "/covered", "/late", "/ramfs"};
  KeepSelected(scan, selection);
  std::string lettered;
  for (int n = 1; n <= 26; ++n) {
    const std::optional<MountEntry>& mount = scan.letters.mounts[static_cast<size_t>(n)];
    EXPECT_FALSE(!mount && scan.letters.drives[static_cast<size_t>(n)].present)
        << n << ": no floppy drive";
    if (mount) lettered += std::string(1, static_cast<char>('A' + n - 1)) + mount->mountPoint;
  }
  EXPECT_EQ(lettered, "E/srvF/dead") << "under their letters of the whole report";
  EXPECT_EQ(scan.leftOut.unanswered, std::vector<std::string>{"/dead"});
  EXPECT_EQ(scan.leftOut.covered, std::vector<std::string>{"/covered"});
  ASSERT_EQ(scan.leftOut.failed.size(), 1u);
  EXPECT_EQ(scan.leftOut.failed[0].mountPoint, "/srv");
  EXPECT_EQ(scan.leftOut.empty, std::vector<std::string>{"/ramfs"})
      << "of size 0 is news only when asked for";
  EXPECT_EQ(scan.leftOut.withoutLetter, 1u);
}

}  // namespace
