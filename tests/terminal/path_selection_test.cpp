#include "platform/terminal/drives/path_selection.h"

#include <gtest/gtest.h>
#include <sys/sysmacros.h>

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

// Each path's filesystem, found by the mount table and the path's own
// device, and the drive that stands for it ("" for none).
TEST(PathSelection, APathsFilesystemIsTheDeepestMountAboveItOfItsDevice) {
  const std::vector<MountEntry> entries = ParseMountInfo(Table);
  const std::vector<MountEntry> shown = SelectDriveMounts(entries);
  const struct {
    const char* path;
    unsigned major, minor;
    int holding;
    const char* drive;
  } cases[] = {
      {"/", 8, 1, 20, "/"},
      {"/etc/passwd", 8, 1, 20, "/"},
      {"/home", 8, 2, 22, "/home"},
      {"/homework", 8, 1, 20, "/"},  // a folder's name, not under /home
      {"/home/big/x", 8, 3, 23, "/home/big"},
      {"/srv/www", 8, 2, 24, "/home"},           // the bind mount is /home's filesystem
      {"/mnt/stack/x", 8, 5, 27, "/mnt/stack"},  // the later mount on the point
      {"/mnt/a/b/x", 8, 7, 29, "/mnt/a"},        // /mnt/a/b was covered by /mnt/a
      {"/mnt/a/b/x", 0, 99, 28, "/mnt/a/b"},     // no mount of its device: the deepest
      {"/media/floppy/f", 2, 0, 31, "/media/floppy"},
      {"/proc/self", 0, 5, 21, ""},
      {"/run/user", 0, 30, 25, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const MountEntry* holding = HoldingMount(entries, c.path, makedev(c.major, c.minor));
    ASSERT_NE(holding, nullptr);
    EXPECT_EQ(holding->id, c.holding);
    const MountEntry* drive = ShownMountOf(shown, *holding);
    EXPECT_EQ(drive != nullptr ? drive->mountPoint : "", c.drive);
  }
  EXPECT_EQ(HoldingMount(ParseMountInfo("22 20 8:2 / /home rw - ext4 /dev/sda2 rw\n"), "/x",
                         makedev(8, 2)),
            nullptr)
      << "no mount at /";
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
  scan.leftOut.withoutLetter = 3;

  PathSelection selection;
  selection.mountIds = {3, 4, 6, 7};  // 7: one of those beyond Z:
  selection.mountPoints = {"/srv", "/dead", "/covered", "/late"};
  KeepSelected(scan, selection);
  std::string lettered;
  for (int n = 1; n <= 26; ++n) {
    const LetterSlot& d = scan.letters[static_cast<size_t>(n)];
    EXPECT_FALSE(d.floppyDevice) << n;
    if (d.mounted) lettered += std::string(1, static_cast<char>('A' + n - 1)) + d.mount.mountPoint;
  }
  EXPECT_EQ(lettered, "E/srvF/dead") << "under their letters of the whole report";
  EXPECT_EQ(scan.leftOut.unanswered, std::vector<std::string>{"/dead"});
  EXPECT_EQ(scan.leftOut.covered, std::vector<std::string>{"/covered"});
  EXPECT_EQ(scan.leftOut.withoutLetter, 1u);
}

}  // namespace
