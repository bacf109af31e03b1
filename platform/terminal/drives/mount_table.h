// The mount table as drives: which mounted filesystems stand for drive
// letters, in which order, and with which flags. Everything here is decided
// from /proc/self/mountinfo and sysfs alone; no mount point is touched.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/drives/space_scan.h"

namespace terminal {

// A mounted filesystem on its way from the mount table to a drive letter:
// one line of /proc/self/mountinfo (its escapes, \040 and the like, decoded),
// then what is decided about it as a drive, then its figures.
struct MountEntry {
  // --- the mount table's line ---
  int id = 0;
  int parentId = 0;
  unsigned major = 0;
  unsigned minor = 0;
  std::string root;
  std::string mountPoint;
  std::string fsType;
  std::string source;
  // Its super options enforce project quotas: its free space is then that of
  // a folder's project, which may come from the quota file on the disk.
  bool projectQuota = false;
  // --- as a drive (SelectDriveMounts, FindRemovable) ---
  bool removable = false;
  bool remote = false;
  bool isRoot = false;  // mounted at "/": drive C:
  // The device its mount point must reach (stat), 0 where that tells
  // nothing: "/", and filesystems whose folders have devices of their own.
  uint64_t device = 0;
  int floppy = -1;  // 0 or 1 for /dev/fd0 and /dev/fd1: A: and B:
  // --- its figures, once asked (AskForLetters) ---
  SpaceFigures figures;
};

// Turns the octal escapes \ooo into their bytes; anything else stays.
std::string DecodeMountEscapes(std::string_view Text);

// Splits one line by the field positions of mountinfo: ID, parent ID,
// major:minor, root, mount point, options, optional fields up to "-", then
// type, source, super options. Empty when the line does not have them.
std::optional<MountEntry> ParseMountInfoLine(std::string_view Line);
std::vector<MountEntry> ParseMountInfo(std::string_view Text);

// Asks sysfs whether a block device, or the disk it is a partition of, is
// removable, or sits below a port that is (USB disks that report 0). Devices
// that never are (loop, RAID and the like) are not looked up.
class BlockDevices {
 public:
  explicit BlockDevices(std::string SysfsRoot = "/sys");
  bool Removable(unsigned Major, unsigned Minor) const;

 private:
  std::string root_;
  // Root with its links resolved, once a device is looked up; empty when it
  // is not there.
  mutable bool resolved_ = false;
  mutable std::string top_;
};

bool IsRemoteFilesystem(std::string_view FsType, std::string_view Source);

// The ID of the drive that stands for "/" when the mount table lists no mount
// there: in a chroot whose root directory is a folder of a filesystem, not
// its root, the kernel lists only the mounts below it.
constexpr int UnlistedRootId = -1;

// The filesystems shown, in mount table order: on block devices, network and
// FUSE filesystems; not pseudo or memory filesystems, not overlay (unless it
// is "/"), squashfs or erofs images, not mounts hidden under a later mount on
// the same point, and not further mounts of a device already taken (the
// device of "/" is taken first). Only the floppies are known to be removable
// yet: FindRemovable asks sysfs, for the mounts that get a letter and did
// not answer.
std::vector<MountEntry> SelectDriveMounts(const std::vector<MountEntry>& Entries);

// Entry as a drive: its floppy number, device, remoteness.
MountEntry AsDrive(const MountEntry& Entry);

// Filesystems that hold no space at all (proc, sysfs and the like), as
// against those the report leaves out for their type but that do (tmpfs,
// overlay and the like).
bool HoldsNoSpace(std::string_view FsType);

// Marks the mounts whose devices are removable: the floppies, and of the
// mounts that did not answer those that sysfs (Devices) says are.
void FindRemovable(std::vector<MountEntry>& Mounts, const BlockDevices& Devices);

}  // namespace terminal
