#include "platform/terminal/drives/memory_answers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace terminal;

// A machine's mount table: "/" on a disk, a home on XFS, /tmp in memory, an
// SSH filesystem, an NFS share with a disk mounted in one of its folders, a
// USB stick with a FAT, a folder automounted, a disk with project quotas,
// and a disk whose folder above was covered by a network mount after it.
constexpr const char* Table =
    "21 1 254:1 / / rw - ext4 /dev/vda1 rw\n"
    "22 21 0:20 / /proc rw - proc proc rw\n"
    "23 21 254:2 / /home rw - xfs /dev/vda2 rw\n"
    "24 21 0:30 / /tmp rw - tmpfs tmpfs rw\n"
    "25 23 0:40 / /home/ann/remote rw - fuse.sshfs ann@host:/ rw\n"
    "26 21 0:41 / /net rw - nfs4 server:/export rw\n"
    "27 26 8:17 / /net/team/disk rw - ext4 /dev/sdb1 rw\n"
    "28 21 8:33 / /media/stick rw - vfat /dev/sdc1 rw\n"
    "29 21 0:50 / /data rw - autofs systemd-1 rw\n"
    "30 29 8:49 / /data rw - ext4 /dev/sdd1 rw\n"
    "31 21 8:65 / /projects rw - xfs /dev/sde1 rw,prjquota\n"
    "32 21 8:81 / /srv/a/b rw - ext4 /dev/sdf1 rw\n"
    "33 21 0:60 / /srv/a rw - cifs //host/share rw\n"
    "34 24 8:97 / /tmp/image rw - ext2 /dev/loop0 rw\n"
    "35 21 8:113 / /home2 rw - ext4 /dev/sdg1 rw\n"
    "36 21 0:5 / /dev rw - devtmpfs udev rw\n"
    "37 36 0:31 / /dev/shm rw - tmpfs tmpfs rw\n";

TEST(MemoryAnswers, OnlyMountsReachedThroughFilesystemsThatCountInMemory) {
  const std::vector<MountEntry> entries = ParseMountInfo(Table);
  auto fromMemory = [&entries](const std::string& point) {
    for (const MountEntry& e : entries) {
      if (e.mountPoint == point && e.fsType != "autofs") return AnswersFromMemory(e, entries);
    }
    ADD_FAILURE() << point << " is not in the table";
    return false;
  };
  struct Case {
    const char* point;
    bool fromMemory;
    const char* why;
  } cases[] = {
      {"/", true, "a local disk"},
      {"/home", true, "XFS on a local disk"},
      {"/tmp/image", true, "a disk image in a folder of a memory filesystem"},
      {"/home2", true, "a name that only begins like /home"},
      {"/dev/shm", true, "a memory filesystem in the kernel's own"},
      {"/home/ann/remote", false, "FUSE"},
      {"/net", false, "NFS"},
      {"/net/team/disk", false, "a local disk, but reached through NFS"},
      {"/media/stick", false, "a FAT may count its clusters on the stick"},
      {"/data", false, "mounted over an automount point"},
      {"/projects", false, "project quotas"},
      {"/srv/a/b", false, "covered by a later network mount on a folder above"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(fromMemory(c.point), c.fromMemory) << c.point << ": " << c.why;
}

// In a chroot whose root directory lies on a filesystem the kernel does not
// list there (a FUSE or network filesystem above the chroot), the way to a
// disk mounted below it is of unknown filesystems.
TEST(MemoryAnswers, AnUnlistedRootIsNoWayThroughMemory) {
  const std::vector<MountEntry> entries = ParseMountInfo(
      "40 38 8:17 / /disk rw - ext4 /dev/sdb1 rw\n"
      "41 38 0:30 / /tmp rw - tmpfs tmpfs rw\n");
  ASSERT_EQ(entries.size(), 2u);
  for (const MountEntry& e : entries) EXPECT_FALSE(AnswersFromMemory(e, entries)) << e.mountPoint;
}

TEST(MemoryAnswers, ProjectQuotaIsReadFromTheSuperOptions) {
  const auto quota = ParseMountInfoLine("1 0 8:1 / /p rw - ext4 /dev/sda1 rw,usrquota,prjquota");
  const auto none = ParseMountInfoLine("1 0 8:1 / /p rw - ext4 /dev/sda1 rw,noprjquota_x");
  ASSERT_TRUE(quota && none);
  EXPECT_TRUE(quota->projectQuota);
  EXPECT_FALSE(none->projectQuota);
}

}  // namespace
