/*
 * Tests the way from the kernel's mount table to lettered drives and the text shown about them.
 * ParseMountInfo makes entries of the table, SelectDriveMounts keeps those to show, FindRemovable
 * marks them from sysfs, AskForLetters gets figures through a callback and AssignLetters hands out
 * the letters. MountSource makes such a table on demand and feeds LegendOf, while LeftOutOf
 * collects mounts without figures. The tests supply strings as tables, a temporary directory as
 * sysfs and made-up figures.
 */
#include "platform/terminal/drives/mount_table.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/terminal/drives/drive_map.h"
#include "platform/terminal/drives/left_out.h"
#include "platform/terminal/drives/legend.h"

namespace {

namespace fs = std::filesystem;
using namespace terminal;

// The optional fields before the dash vary in number, here master:1 and shared:7, so type and
// source have to be found from the separator and not by a fixed count from the left.
TEST(MountInfo, FieldsByPositionWithEscapesDecoded) {
  const auto e = ParseMountInfoLine(
      "36 35 98:0 /mnt1 /mnt/My\\040Disk rw,noatime master:1 shared:7 - ext3 /dev/root\\011x "
      "rw,errors=continue\n");
  ASSERT_TRUE(e);
  EXPECT_EQ(e->id, 36);
  EXPECT_EQ(e->parentId, 35);
  EXPECT_EQ(e->major, 98u);
  EXPECT_EQ(e->minor, 0u);
  EXPECT_EQ(e->root, "/mnt1");
  EXPECT_EQ(e->mountPoint, "/mnt/My Disk");
  EXPECT_EQ(e->fsType, "ext3");
  EXPECT_EQ(e->source, "/dev/root\tx");

  // An empty source leaves two blanks in a row: the options stay options.
  const auto noSource =
      ParseMountInfoLine("50 26 0:60 / /mnt/x rw - fuse.x  rw,context=system_u:object_r:t");
  ASSERT_TRUE(noSource);
  EXPECT_EQ(noSource->fsType, "fuse.x");
  EXPECT_EQ(noSource->source, "");

  // Only a backslash with three octal digits is an escape: \134 gives a backslash and \012 a
  // newline, while \7d and the backslash at the end stay as they stand.
  EXPECT_EQ(DecodeMountEscapes("a\\134b\\012c\\7d\\"), "a\\b\nc\\7d\\");
  // A line that can't be read gives an empty result, whether it is too short, has no lone dash
  // before the type, or starts with an id that is not a number.
  EXPECT_FALSE(ParseMountInfoLine("garbage"));
  EXPECT_FALSE(ParseMountInfoLine("1 2 8:1 / /x rw shared:1 no-separator ext4 /dev/sda1 rw"));
  EXPECT_FALSE(ParseMountInfoLine("x 2 8:1 / /x rw - ext4 /dev/sda1 rw"));
}

// A sysfs of a machine with a SATA disk, a USB stick that says it is
// removable, a USB disk that says it is not, an NVMe disk behind a
// Thunderbolt port, a loop device and a device-mapper one.
class FakeSysfs {
 public:
  FakeSysfs() {
    // mkdtemp writes the unique name over the X's, so this has to be an array it can change and
    // not a pointer to a literal.
    char pattern[] = "/tmp/drivolux-sysfs-XXXXXX";
    root_ = mkdtemp(pattern);
    Disk("8:0", "devices/pci0000:00/0000:00:17.0/ata1/host0/block/sda", "0");
    Partition("8:1", "devices/pci0000:00/0000:00:17.0/ata1/host0/block/sda/sda1");
    Disk("8:16", "devices/pci0000:00/usb1/1-1/1-1:1.0/host6/block/sdb", "1");
    Partition("8:17", "devices/pci0000:00/usb1/1-1/1-1:1.0/host6/block/sdb/sdb1");
    Disk("8:32", "devices/pci0000:00/usb2/2-1/2-1:1.0/host7/block/sdc", "0");
    Partition("8:33", "devices/pci0000:00/usb2/2-1/2-1:1.0/host7/block/sdc/sdc1");
    // A disk's own file says 0 or 1, a port's says removable or fixed. Here the disk says 0, the
    // port above it removable and the device above that fixed, and the answer must still be
    // removable.
    Write("devices/pci0000:00/usb2/2-1/removable", "removable");
    Write("devices/pci0000:00/usb2/removable", "fixed");
    const std::string thunderbolt = "devices/pci0000:00/0000:00:1c.0/0000:05:00.0";
    Disk("259:0", thunderbolt + "/nvme/nvme0/block/nvme0n1", "0");
    Partition("259:1", thunderbolt + "/nvme/nvme0/block/nvme0n1/nvme0n1p1");
    Write(thunderbolt + "/removable", "removable");
    Disk("7:0", "devices/virtual/block/loop0", "0");
    Disk("254:3", "devices/virtual/block/dm-3", "0");
  }
  ~FakeSysfs() { fs::remove_all(root_); }
  const std::string& Root() const { return root_; }

 private:
  void Write(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(root_ + "/" + path).parent_path());
    std::ofstream(root_ + "/" + path) << text << "\n";
  }
  // The link's target is relative to dev/block, so ../../ leads back to the root of the tree; 8:1
  // becomes dev/block/8:1, pointing at the folder of sda1.
  void Link(const std::string& device, const std::string& path) {
    fs::create_directories(root_ + "/dev/block");
    fs::create_directory_symlink("../../" + path, root_ + "/dev/block/" + device);
  }
  void Disk(const std::string& device, const std::string& path, const std::string& removable) {
    Write(path + "/removable", removable);
    Link(device, path);
  }
  // Unlike Disk, it writes no removable file, so the answer for a partition has to be looked up in
  // the disk's folder, which is its parent.
  void Partition(const std::string& device, const std::string& path) {
    Write(path + "/partition", "1");
    Link(device, path);
  }
  std::string root_;
};

// The questions go by major and minor number, through the links under dev/block. 8:1 is settled by
// sda's 0 and 8:17 by sdb's 1, one folder up, while 9:9 has no link and counts as fixed.
TEST(BlockDevices, RemovableFromTheDiskOrThePortAbove) {
  FakeSysfs sysfs;
  const BlockDevices devices(sysfs.Root());
  EXPECT_FALSE(devices.Removable(8, 0));
  EXPECT_FALSE(devices.Removable(8, 1)) << "partition of a fixed disk";
  EXPECT_TRUE(devices.Removable(8, 16));
  EXPECT_TRUE(devices.Removable(8, 17)) << "partition of a removable disk";
  EXPECT_TRUE(devices.Removable(8, 33)) << "USB disk reporting 0 under a removable port";
  EXPECT_TRUE(devices.Removable(259, 1)) << "behind a removable PCI device";
  EXPECT_FALSE(devices.Removable(7, 0));
  EXPECT_FALSE(devices.Removable(254, 3));
  EXPECT_FALSE(devices.Removable(9, 9)) << "unknown device";
}

// A host with a colon or a leading // in the source makes a mount remote even where the type says
// little, as with plain fuse. A colon alone is not enough: /dev/mapper/a:b is a local path.
TEST(RemoteFilesystems, ByTypeOrSource) {
  const struct {
    const char* type;
    const char* source;
    bool remote;
  } cases[] = {
      {"nfs4", "server:/export", true},
      {"ext4", "/dev/sda1", false},
      {"cifs", "//nas/share", true},
      {"fuse.sshfs", "me@host:", true},
      {"fuse", "host:/path", true},
      {"fuse.rclone", "drive:", true},
      {"9p", "//h/s", true},
      {"fuse.gvfsd-fuse", "gvfsd-fuse", false},
      {"btrfs", "/dev/mapper/a:b", false},
      {"zfs", "rpool/home", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsRemoteFilesystem(c.type, c.source), c.remote) << c.type << " " << c.source;
  }
}

// Real-world lines: a laptop with a USB stick, a container, odd names.
constexpr const char* Mountinfo =
    R"(21 26 0:20 / /sys rw,nosuid,nodev,noexec,relatime shared:7 - sysfs sysfs rw
22 26 0:21 / /proc rw,nosuid,nodev,noexec,relatime shared:12 - proc proc rw
23 26 0:5 / /dev rw,nosuid,relatime shared:2 - devtmpfs udev rw,size=8000000k
24 23 0:22 / /dev/pts rw,nosuid,noexec,relatime shared:3 - devpts devpts rw,gid=5,mode=620
25 26 0:23 / /run rw,nosuid,nodev,noexec,relatime shared:5 - tmpfs tmpfs rw,size=1600000k
26 1 8:2 / / rw,relatime shared:1 - ext4 /dev/sda2 rw,errors=remount-ro
27 21 0:26 / /sys/fs/cgroup rw,nosuid,nodev,noexec,relatime shared:9 - cgroup2 cgroup2 rw
28 26 0:27 / /proc/sys/fs/binfmt_misc rw,relatime shared:24 - autofs systemd-1 rw,fd=29
29 26 8:1 / /boot/efi rw,relatime shared:29 - vfat /dev/sda1 rw,fmask=0077
30 26 8:3 / /home rw,relatime shared:30 - ext4 /dev/sda3 rw
31 26 7:0 / /snap/core/1 ro,nodev,relatime shared:31 - squashfs /dev/loop0 ro
32 26 0:40 / /mnt/nas rw,relatime shared:32 - nfs4 nas:/export rw,vers=4.2
33 30 8:3 /me/shared /srv/shared rw,relatime shared:30 - ext4 /dev/sda3 rw
34 26 8:3 / /mnt/home-again rw,relatime shared:30 - ext4 /dev/sda3 rw
35 25 8:17 / /media/me/USB\040STICK rw,nosuid,nodev,relatime shared:35 - vfat /dev/sdb1 rw
36 25 0:45 / /run/user/1000/gvfs rw,nosuid,nodev,relatime shared:36 - fuse.gvfsd-fuse gvfsd-fuse rw
37 26 0:46 / /mnt/remote rw,relatime shared:37 - fuse.sshfs me@host:/data rw
38 26 0:47 / /var/lib/docker/overlay2/x/merged rw,relatime - overlay overlay rw,lowerdir=a
39 26 8:33 / /media/me/evil\033]0;pwned\007 rw,relatime shared:39 - exfat /dev/sdc1 rw
40 26 8:4 / /mnt/under rw,relatime shared:40 - ext4 /dev/sda4 rw
41 40 8:5 / /mnt/under rw,relatime shared:41 - ext4 /dev/sda5 rw
42 26 0:50 / /tmp rw,nosuid,nodev shared:42 - tmpfs tmpfs rw
43 26 0:51 / /mnt/fd rw,relatime - vfat /dev/fd0 rw
)";

// Of the table's 23 lines ten are shown; the kernel's own filesystems, the tmpfs mounts, the
// squashfs image and the docker overlay are among those dropped. Devices 8:17 and 8:33 meet the
// FakeSysfs partitions of the same numbers, which makes the two mounts under /media/me removable.
TEST(DriveMounts, ShownFilesystemsInMountTableOrder) {
  FakeSysfs sysfs;
  std::vector<MountEntry> drives = SelectDriveMounts(ParseMountInfo(Mountinfo));
  FindRemovable(drives, BlockDevices(sysfs.Root()));
  const struct {
    const char* mountPoint;
    bool removable, remote, root;
    // Number of the floppy drive, 0 for /dev/fd0, or -1 for a mount that is not a floppy. The
    // floppy is removable without sysfs, since FakeSysfs has no device 0:51.
    int floppy;
  } expected[] = {
      {"/", false, false, true, -1},
      {"/boot/efi", false, false, false, -1},
      {"/home", false, false, false, -1},  // the bind mount and the repeat are not
      {"/mnt/nas", false, true, false, -1},
      {"/media/me/USB STICK", true, false, false, -1},
      {"/run/user/1000/gvfs", false, false, false, -1},
      {"/mnt/remote", false, true, false, -1},
      {"/media/me/evil\033]0;pwned\007", true, false, false, -1},
      {"/mnt/under", false, false, false, -1},  // the one on top
      {"/mnt/fd", true, false, false, 0},
  };
  ASSERT_EQ(drives.size(), std::size(expected));
  for (size_t i = 0; i < drives.size(); ++i) {
    EXPECT_EQ(drives[i].mountPoint, expected[i].mountPoint) << i;
    EXPECT_EQ(drives[i].removable, expected[i].removable) << drives[i].mountPoint;
    EXPECT_EQ(drives[i].remote, expected[i].remote) << drives[i].mountPoint;
    EXPECT_EQ(drives[i].isRoot, expected[i].root) << drives[i].mountPoint;
    EXPECT_EQ(drives[i].floppy, expected[i].floppy) << drives[i].mountPoint;
  }
  // Both mounts at /mnt/under have the same mount point, so only the source shows that the upper
  // one, number 41 in the table, was kept.
  EXPECT_EQ(drives[8].source, "/dev/sda5");
  // A mount that answered is shown the same, removable or not: sysfs is
  // asked only about those that did not; a floppy stays one.
  drives[4].figures.answered = drives[9].figures.answered = true;
  // The second pass has to clear the mark as well as set it: the answered stick at 4 loses it, 7
  // has no answer and is looked up again, and 9 keeps it as a floppy.
  FindRemovable(drives, BlockDevices(sysfs.Root()));
  EXPECT_FALSE(drives[4].removable);
  EXPECT_TRUE(drives[7].removable);
  EXPECT_TRUE(drives[9].removable);
}

TEST(DriveMounts, RootFirstWhateverItsTypeAndItsDeviceTakenFirst) {
  // Root stands second in the table and is an overlay, a type dropped from the laptop's table, yet
  // it comes first. /data goes because it repeats device 254:1, and /scratch2 because of its
  // source /dev/vdb, since its number 0:79 differs from 0:78.
  const auto drives = SelectDriveMounts(
      ParseMountInfo("600 500 254:1 / /etc/hosts rw - ext4 /dev/vda1 rw\n"
                     "500 400 0:77 / / rw,relatime - overlay overlay rw,lowerdir=l\n"
                     "601 500 254:1 /x /data rw - ext4 /dev/vda1 rw\n"
                     "602 500 0:78 / /scratch rw - btrfs /dev/vdb rw,subvol=/a\n"
                     "603 500 0:79 / /scratch2 rw - btrfs /dev/vdb rw,subvol=/b\n"));
  ASSERT_EQ(drives.size(), 3u);
  EXPECT_EQ(drives[0].mountPoint, "/");
  EXPECT_TRUE(drives[0].isRoot);
  EXPECT_EQ(drives[1].mountPoint, "/etc/hosts");
  EXPECT_EQ(drives[2].mountPoint, "/scratch") << "same device, other subvolume";
}

// Figures of a mount that answered. The default SpaceFigures, which Mount takes when none are
// given, stands for one that did not.
SpaceFigures Answer(uint64_t total, uint64_t free) { return {true, total, free}; }

// A floppy number of 0 or more also marks the mount removable, so the two fields can't contradict
// each other.
MountEntry Mount(const char* point, SpaceFigures figures = {}, bool root = false, int floppy = -1,
                 bool removable = false) {
  MountEntry m;
  m.mountPoint = point;
  m.isRoot = root;
  m.floppy = floppy;
  m.removable = removable || floppy >= 0;
  m.figures = figures;
  return m;
}

TEST(LetterTable, RootIsCTheRestFromDAndFloppiesAOrB) {
  std::vector<MountEntry> mounts = {
      Mount("/boot", Answer(100, 50)),      Mount("/", Answer(1000, 10), true),
      Mount("/empty", Answer(0, 0)),        Mount("/dead"),
      Mount("/stick", {}, false, -1, true), Mount("/floppy", Answer(1474560, 1000), false, 1)};
  for (int i = 0; i < 30; ++i) {
    mounts.push_back(Mount(("/m" + std::to_string(i)).c_str(), Answer(4096, 0)));
  }
  const LetterTable letters = AssignLetters(mounts, {true, true});
  // Index 1 is A, so C is 3 and Z is 26. value() throws for a letter without a mount, which fails
  // the test instead of reading an empty slot.
  auto at = [&letters](char letter) -> const MountEntry& {
    return letters.mounts[static_cast<size_t>(letter - 'A' + 1)].value();
  };
  EXPECT_EQ(at('C').mountPoint, "/");
  EXPECT_EQ(at('D').mountPoint, "/boot");
  EXPECT_EQ(at('E').mountPoint, "/dead") << "a size of 0 takes no letter";
  EXPECT_FALSE(at('E').figures.answered);
  EXPECT_EQ(at('F').mountPoint, "/stick");
  EXPECT_EQ(at('G').mountPoint, "/m0");
  // C to F are taken, so G to Z leave 20 places: /m0 to /m19 fill them and /m20 to /m29 go
  // without.
  EXPECT_EQ(at('Z').mountPoint, "/m19") << "the rest get no letter";
  EXPECT_EQ(at('B').mountPoint, "/floppy");
  EXPECT_FALSE(letters.mounts[1]);
  EXPECT_TRUE(letters.drives[1].present) << "A: a floppy drive without a medium";

  // How the emulated DOS sees them.
  auto answer = [&letters](char letter) {
    return host::AnswerOf(letters.drives[static_cast<size_t>(letter - 'A' + 1)]);
  };
  const emu::DriveFixture c = answer('C');
  EXPECT_TRUE(c.present);
  EXPECT_FALSE(c.errorOnDirectory);
  // The product of sector size, sectors per cluster and cluster count must give the bytes exactly,
  // even for 1000, which is no multiple of 512. Widening the first factor keeps the multiplication
  // in 64 bits.
  EXPECT_EQ(uint64_t{c.bytesPerSector} * c.sectorsPerCluster * c.totalClusters, 1000u);
  EXPECT_EQ(uint64_t{c.bytesPerSector} * c.sectorsPerCluster * c.freeClusters, 10u);
  EXPECT_FALSE(answer('E').present) << "dead fixed mount: no drive";
  EXPECT_TRUE(answer('F').present);
  EXPECT_TRUE(answer('F').errorOnDirectory) << "dead removable mount fails the probe";
  EXPECT_TRUE(answer('A').errorOnDirectory) << "floppy drive without a medium";
  EXPECT_TRUE(answer('B').removable);
  EXPECT_TRUE(answer('Y').present);
  EXPECT_FALSE(host::AnswerOf(letters.drives[0]).present);
}

TEST(LetterTable, LargeDrivesKeepExactByteCounts) {
  // The total is 10,737,430,528 and the free space 6,442,455,040: both are beyond 32 bits, so a
  // figure cut to that width would show as a wrong byte count.
  const uint64_t total = (uint64_t{5} << 31) + 4096 * 3, free = (uint64_t{3} << 31) + 4096;
  const LetterTable letters = AssignLetters({Mount("/", Answer(total, free), true)}, {});
  const emu::DriveFixture c = host::AnswerOf(letters.drives[3]);
  const uint64_t cluster = uint64_t{c.bytesPerSector} * c.sectorsPerCluster;
  EXPECT_EQ(cluster * c.totalClusters, total);
  EXPECT_EQ(cluster * c.freeClusters, free);
}

// Only mounts that can get a letter are asked; one that answers with a size
// of 0 leaves its letter to the next.
TEST(LetterTable, OnlyMountsThatCanGetALetterAreAsked) {
  std::vector<MountEntry> mounts = {Mount("/empty0"), Mount("/", {}, true),
                                    Mount("/floppy", {}, false, 0)};
  for (int i = 0; i < 8000; ++i) mounts.push_back(Mount(("/m" + std::to_string(i)).c_str()));
  mounts.push_back(Mount("/late-floppy", {}, false, 1));
  std::vector<std::string> asked;
  int rounds = 0;
  // The callback plays the filesystems. It returns one answer for each mount of the round, in the
  // round's order, because nothing else ties an answer to its mount.
  const AskedMounts result = AskForLetters(
      mounts, [&](const std::vector<const MountEntry*>& round, std::chrono::milliseconds) {
        ++rounds;
        std::vector<SpaceFigures> figures;
        for (const MountEntry* m : round) {
          const std::string& p = m->mountPoint;
          asked.push_back(p);
          const bool empty = p == "/empty0" || p == "/m3";
          figures.push_back(empty ? Answer(0, 0) : Answer(4096, 1024));
        }
        return figures;
      });
  // The first round asks the two floppies, / and 23 candidates for D: to Z:, which are /empty0 and
  // /m0 to /m21. /empty0 and /m3 turn out empty, so the second asks /m22 and /m23: 28 mounts out
  // of 8004.
  EXPECT_EQ(rounds, 2);
  EXPECT_EQ(asked.size(), 3u + 23u + 2u) << "the floppies, /, D: to Z: and two more for the empty";
  const LetterTable letters = AssignLetters(result.mounts, {});
  EXPECT_EQ(letters.mounts[4].value().mountPoint, "/m0");
  EXPECT_EQ(letters.mounts[6].value().mountPoint, "/m2");
  EXPECT_EQ(letters.mounts[7].value().mountPoint, "/m4") << "E: of the empty mount goes on";
  EXPECT_EQ(letters.mounts[26].value().mountPoint, "/m23");
  EXPECT_EQ(letters.mounts[1].value().mountPoint, "/floppy");
  EXPECT_EQ(letters.mounts[2].value().mountPoint, "/late-floppy");
}

TEST(DriveSource, ScansOnceAtTheFirstQuestionAndListsWhatWasAsked) {
  int scans = 0;
  // The scan is handed over as a function and must not run until a drive is asked for; later
  // questions, a repeated one too, are answered without another scan.
  MountSource drives([&scans]() {
    ++scans;
    return AssignLetters(
        {Mount("/", Answer(10, 5), true), Mount("/home", Answer(20, 5)), Mount("/dead")},
        {true, false});
  });
  EXPECT_FALSE(drives.Scanned());
  for (int n = 3; n <= 26; ++n) drives.Drive(n);
  drives.Drive(4);
  EXPECT_EQ(scans, 1);
  EXPECT_EQ(drives.Listed(), (std::vector<int>{3, 4})) << "A: was never asked; F: is dead";
}

// The legend names the drives whose rows the page shows, each on its row:
// where the program wrote a drive's letter and colon, of a drive listed,
// and the page still shows them.
TEST(Legend, ALineForEachDriveRowOfThePage) {
  MountSource drives([]() {
    return AssignLetters({Mount("/", Answer(10, 5), true), Mount("/home", Answer(20, 5)),
                          Mount("/srv", Answer(20, 5)), Mount("/dead")},
                         {false, false});
  });
  std::vector<uint8_t> page(pc::TextPageBytes, 0);
  // As the program writes its page: cell by cell, each told to the source.
  auto put = [&page, &drives](int row, int column, const char* text) {
    for (int i = 0; text[i] != 0; ++i) {
      page[pc::CellOffset(row, column + i)] = text[i];
      // The byte is stored before the source is told, and the source gets the cell's number, not
      // its byte offset: on 80 columns, row 5 and column 3 make cell 403.
      drives.Written(page.data(), row * pc::TextColumns + column + i);
    }
  };
  put(5, 3, "C:");
  EXPECT_TRUE(LegendOf(page.data(), drives).empty()) << "nothing before the scan";
  for (int n = 3; n <= 26; ++n) drives.Drive(n);
  put(5, 3, "  ");           // the first page's row cleared
  put(6, 3, "E: \xFE\xFE");  // a later page: E: alone
  put(7, 3, "F: ");          // did not answer: not listed
  put(8, 3, "D ");           // no colon
  put(9, 4, "D");            // a colon beside it later is no drive's
  put(9, 5, "-");
  put(9, 5, ":");
  EXPECT_EQ(LegendOf(page.data(), drives), (std::vector<LegendLine>{{6, "E: /srv"}}));
  put(5, 3, "C:");
  put(8, 3, "D:");
  // The lines follow the rows of the page and not the alphabet, so E: in row 6 comes before D: in
  // row 8.
  EXPECT_EQ(LegendOf(page.data(), drives),
            (std::vector<LegendLine>{{5, "C: /"}, {6, "E: /srv"}, {8, "D: /home"}}));
  // The two blanks cover columns 2 and 3: the D is gone while its colon in column 4 stays, and
  // that is enough to drop the line.
  put(8, 2, "  ");  // drawn over (a window on the page): gone from the legend
  EXPECT_EQ(LegendOf(page.data(), drives), (std::vector<LegendLine>{{5, "C: /"}, {6, "E: /srv"}}));
}

// Each mount asked that gave no figures is named with what kept it out: an
// error its filesystem answered (one line for each error, in the order they
// came), a mount point that cannot be reached, a covering. Only one that
// answered nothing at all is one that did not answer in time.
TEST(LeftOut, EachMountIsNamedWithWhatKeptItOut) {
  SpaceFigures eio, eacces, far, covered;
  eio.error = EIO;
  eacces.error = EACCES;
  // This error means that the path is too long to use, so the mount is listed as unreachable and
  // not under the error's own text.
  far.error = ENAMETOOLONG;
  covered.covered = true;
  // /a and /c have /b between them and still share the line of their error. /slow has neither an
  // error nor the covered flag, which is what makes it a missing answer; / and /fine answered and
  // are not named.
  LeftOut l = LeftOutOf({Mount("/", Answer(10, 5), true), Mount("/a", eio), Mount("/slow"),
                         Mount("/b", eacces), Mount("/far", far), Mount("/c", eio),
                         Mount("/under", covered), Mount("/fine", Answer(10, 5))});
  l.withoutLetter = 1;
  EXPECT_EQ(LeftOutLines(l),
            (std::vector<std::string>{
                "drivolux: left out, no answer within 2 seconds: /slow",
                "drivolux: left out, Input/output error: /a, /c",
                "drivolux: left out, Permission denied: /b",
                "drivolux: left out, mount point cannot be reached: /far",
                "drivolux: left out, mount point covered by a later mount: /under",
                "drivolux: left out, 1 filesystem without a drive letter: all 24 from C: to Z: "
                "were taken"}));
  EXPECT_TRUE(LeftOutLines(LeftOutOf({Mount("/", Answer(10, 5), true)})).empty());
}

// What can't be shown as it is becomes \xNN, one escape for each byte, so U+202E gives three. A
// backslash in the name is doubled, which keeps a name holding the four characters \x41 apart from
// an escape.
TEST(Legend, NamesAreMadeSafeToShow) {
  const struct {
    // These are std::string because one name contains a NUL byte; that case passes its length, 6,
    // since a plain literal would end at the NUL.
    std::string name, shown;
  } cases[] = {
      {"/home", "/home"},
      {"/media/USB STICK", "/media/USB STICK"},
      {"/media/caf\xc3\xa9", "/media/caf\xc3\xa9"},
      {"/x\x1b]0;title\x07", "/x\\x1B]0;title\\x07"},
      {"/tab\there", "/tab\\x09here"},
      {"/nl\nx", "/nl\\x0Ax"},
      {"/del\x7f", "/del\\x7F"},
      {"/c1\xc2\x9b"
       "31m",
       "/c1\\xC2\\x9B31m"},
      {"/raw-csi\x9b", "/raw-csi\\x9B"},
      {"/latin1\xe9t\xe9", "/latin1\\xE9t\\xE9"},
      {"/overlong\xc0\xaf", "/overlong\\xC0\\xAF"},
      {"/surrogate\xed\xa0\x80", "/surrogate\\xED\\xA0\\x80"},
      {"/cut\xe2\x82", "/cut\\xE2\\x82"},
      {"/emoji\xf0\x9f\x92\xbe", "/emoji\xf0\x9f\x92\xbe"},
      {std::string("/nul\0x", 6), "/nul\\x00x"},
      // What would turn, hide or break a name: bidirectional controls, the
      // separators, zero-width characters; and a backslash of its own.
      {"/a\u202Egnp.exe", "/a\\xE2\\x80\\xAEgnp.exe"},
      {"/iso\u2066x\u2069", "/iso\\xE2\\x81\\xA6x\\xE2\\x81\\xA9"},
      {"/mark\u200E\u200F", "/mark\\xE2\\x80\\x8E\\xE2\\x80\\x8F"},
      {"/line\u2028para\u2029", "/line\\xE2\\x80\\xA8para\\xE2\\x80\\xA9"},
      {"/zero\u200Bwidth\u200D\uFEFF", "/zero\\xE2\\x80\\x8Bwidth\\xE2\\x80\\x8D\\xEF\\xBB\\xBF"},
      {"/back\\slash\\x41", "/back\\\\slash\\\\x41"},
      {"/soft\u00ADhyphen", "/soft\\xC2\\xADhyphen"},
      {"/tag\U000E0041", "/tag\\xF3\\xA0\\x81\\x81"},
      // What looks like another name: blanks other than U+0020, blanks at
      // the end; an inner blank stays.
      {"/nb\u00A0sp", "/nb\\xC2\\xA0sp"},
      {"/ideo\u3000sp", "/ideo\\xE3\\x80\\x80sp"},
      {"/thin\u2009sp", "/thin\\xE2\\x80\\x89sp"},
      {"/filler\u3164", "/filler\\xE3\\x85\\xA4"},
      {"/sp ace ", "/sp ace\\x20"},
      {"/two  ", "/two\\x20\\x20"},
      {"   ", "\\x20\\x20\\x20"},
      // Combining marks: on their glyph they stay, two at most; with no
      // glyph of the name before them (at the start, after "/", a blank or
      // an escape) they are escaped, so as not to sit on what is not theirs.
      {"/cafe\u0301", "/cafe\u0301"},
      {"/vie\u0323\u0302t", "/vie\u0323\u0302t"},
      {"/\u0301start", "/\\xCC\\x81start"},
      {"\u0301", "\\xCC\\x81"},
      {"/a \u0301b", "/a \\xCC\\x81b"},
      {"/esc\x01\u0301", "/esc\\x01\\xCC\\x81"},
      {"/pile\u0301\u0302\u0303\u0304x\u0305", "/pile\u0301\u0302\\xCC\\x83\\xCC\\x84x\u0305"},
  };
  for (const auto& c : cases) EXPECT_EQ(SanitiseName(c.name), c.shown) << c.shown;
  // A long run of marks keeps two on its glyph.
  std::string pile = "/z", shown = "/z\u0301\u0301";
  // Of the 30 marks on the z two stay, and the other 28 come out as CC 81, the bytes of U+0301, so
  // the second loop starts at 2.
  for (int i = 0; i < 30; ++i) pile += "\u0301";
  for (int i = 2; i < 30; ++i) shown += "\\xCC\\x81";
  EXPECT_EQ(SanitiseName(pile), shown);
}

}  // namespace
