#include "platform/terminal/drives/mount_table.h"

#include <fcntl.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "platform/terminal/drives/file_text.h"

namespace terminal {
namespace {

bool IsOctal(char c) { return c >= '0' && c <= '7'; }

// One blank between fields, always: an empty field (a mount without a
// source) shows as two blanks in a row and keeps its place. Fields is
// reused from line to line.
void SplitFields(std::string_view line, std::vector<std::string_view>& fields) {
  fields.clear();
  if (line.empty()) return;
  size_t start = 0;
  for (;;) {
    const size_t blank = line.find(' ', start);
    fields.push_back(line.substr(start, blank == std::string_view::npos ? blank : blank - start));
    if (blank == std::string_view::npos) break;
    start = blank + 1;
  }
}

bool ParseNumber(std::string_view text, long& value) {
  if (text.empty() || text.size() > 10) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// Whether Option is one of the comma-separated Options.
bool HasOption(std::string_view options, std::string_view option) {
  while (!options.empty()) {
    const size_t comma = options.find(',');
    if (options.substr(0, comma) == option) return true;
    if (comma == std::string_view::npos) break;
    options.remove_prefix(comma + 1);
  }
  return false;
}

const std::unordered_set<std::string_view>& HiddenTypes() {
  static const std::unordered_set<std::string_view> types = {
      "proc",     "sysfs",   "devpts",     "devtmpfs",  "tmpfs",     "ramfs",
      "cgroup",   "cgroup2", "mqueue",     "debugfs",   "tracefs",   "securityfs",
      "pstore",   "bpf",     "configfs",   "fusectl",   "hugetlbfs", "binfmt_misc",
      "efivarfs", "nsfs",    "rpc_pipefs", "selinuxfs", "autofs",    "overlay",
      "squashfs", "erofs",   "rootfs",     "nfsd",      "cpuset",
  };
  return types;
}

// Filesystems on disks that show a device number of their own (0:N) rather
// than the disk's.
bool IsDiskWithoutDeviceNumber(std::string_view type) {
  return type == "btrfs" || type == "zfs" || type == "bcachefs";
}

bool IsFuse(std::string_view type) {
  return type == "fuse" || type == "fuseblk" || StartsWith(type, "fuse.");
}

int FloppyOf(const MountEntry& e) {
  if (e.source == "/dev/fd0" || (e.major == 2 && e.minor == 0)) return 0;
  if (e.source == "/dev/fd1" || (e.major == 2 && e.minor == 1)) return 1;
  return -1;
}

std::string ParentOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos || slash == 0) return "/";
  return path.substr(0, slash);
}

// The folder a symbolic link in Folder names by Target, ".." and "." taken
// away: sysfs links lead to real folders, so no further link is followed.
std::string LinkTarget(const std::string& folder, std::string_view target) {
  std::vector<std::string_view> parts;
  auto walk = [&parts](std::string_view path) {
    size_t start = 0;
    while (start <= path.size()) {
      size_t slash = path.find('/', start);
      if (slash == std::string_view::npos) slash = path.size();
      const std::string_view part = path.substr(start, slash - start);
      if (part == "..") {
        if (!parts.empty()) parts.pop_back();
      } else if (!part.empty() && part != ".") {
        parts.push_back(part);
      }
      start = slash + 1;
    }
  };
  if (!StartsWith(target, "/")) walk(folder);
  walk(target);
  std::string path;
  for (std::string_view part : parts) (path += '/') += part;
  return path.empty() ? "/" : path;
}

}  // namespace

std::string DecodeMountEscapes(std::string_view text) {
  // Most fields have no escape: they are taken whole.
  size_t i = text.find('\\');
  if (i == std::string_view::npos) return std::string(text);
  std::string out;
  out.reserve(text.size());
  out.append(text.substr(0, i));
  for (; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 3 < text.size() && IsOctal(text[i + 1]) && IsOctal(text[i + 2]) &&
        IsOctal(text[i + 3])) {
      const int value = (text[i + 1] - '0') * 64 + (text[i + 2] - '0') * 8 + (text[i + 3] - '0');
      if (value <= 0xFF) {
        out.push_back(static_cast<char>(value));
        i += 3;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

namespace {

std::optional<MountEntry> ParseLine(std::string_view line, std::vector<std::string_view>& f) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  SplitFields(line, f);
  enum { Id, ParentId, MajorMinor, Root, MountPoint, Options, FirstOptional };
  if (f.size() < FirstOptional + 3) return std::nullopt;
  size_t dash = FirstOptional;
  while (dash < f.size() && f[dash] != "-") ++dash;
  // after the separator: type, source, super options (the source may be
  // missing on some old kernels, the options never)
  if (dash + 1 >= f.size()) return std::nullopt;
  MountEntry e;
  long id = 0, parent = 0, major = 0, minor = 0;
  const size_t colon = f[MajorMinor].find(':');
  if (!ParseNumber(f[Id], id) || !ParseNumber(f[ParentId], parent) ||
      colon == std::string_view::npos || !ParseNumber(f[MajorMinor].substr(0, colon), major) ||
      !ParseNumber(f[MajorMinor].substr(colon + 1), minor)) {
    return std::nullopt;
  }
  e.id = static_cast<int>(id);
  e.parentId = static_cast<int>(parent);
  e.major = static_cast<unsigned>(major);
  e.minor = static_cast<unsigned>(minor);
  e.root = DecodeMountEscapes(f[Root]);
  e.mountPoint = DecodeMountEscapes(f[MountPoint]);
  e.fsType = DecodeMountEscapes(f[dash + 1]);
  if (dash + 2 < f.size()) e.source = DecodeMountEscapes(f[dash + 2]);
  if (dash + 3 < f.size()) e.projectQuota = HasOption(f[dash + 3], "prjquota");
  return e;
}

}  // namespace

std::optional<MountEntry> ParseMountInfoLine(std::string_view line) {
  std::vector<std::string_view> fields;
  return ParseLine(line, fields);
}

std::vector<MountEntry> ParseMountInfo(std::string_view text) {
  std::vector<MountEntry> entries;
  // A line a mount: room for all of them at once, and one list of fields
  // for every line.
  size_t lines = 1;
  for (size_t at = text.find('\n'); at != std::string_view::npos; at = text.find('\n', at + 1)) {
    ++lines;
  }
  entries.reserve(lines);
  std::vector<std::string_view> fields;
  fields.reserve(16);
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    if (auto e = ParseLine(text.substr(start, end - start), fields)) {
      entries.push_back(std::move(*e));
    }
    start = end + 1;
  }
  return entries;
}

BlockDevices::BlockDevices(std::string sysfsRoot) : root_(std::move(sysfsRoot)) {}

namespace {

// Devices of these majors are never removable, and sysfs is not asked about
// them: RAM disks, loop devices, software RAID, network block devices, DRBD.
// The others made in the machine itself (device mapper, zram) have majors
// given at boot: their place in sysfs says what they are.
bool NeverRemovable(unsigned major) {
  return major == 1 || major == 7 || major == 9 || major == 43 || major == 147;
}

// The first word of a small sysfs file, without the heap.
std::optional<std::string> ReadWord(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  char text[16];
  const ssize_t got = read(fd, text, sizeof text);
  close(fd);
  if (got < 0) return std::nullopt;
  std::string_view word(text, static_cast<size_t>(got));
  return std::string(word.substr(0, word.find('\n')));
}

std::string_view NameOf(std::string_view path) { return path.substr(path.rfind('/') + 1); }

// A PCI function's folder: domain:bus:device.function, as 0000:00:14.0.
bool IsPciFunction(std::string_view name) {
  return name.size() == 12 && name[4] == ':' && name[7] == ':' && name[10] == '.';
}

}  // namespace

bool BlockDevices::Removable(unsigned major, unsigned minor) const {
  if (NeverRemovable(major)) return false;
  if (!resolved_) {
    resolved_ = true;
    char top[PATH_MAX];
    if (realpath(root_.c_str(), top) != nullptr) top_ = top;
  }
  if (top_.empty()) return false;
  const std::string& sysfs = top_;
  const std::string links = sysfs + "/dev/block";
  const std::string link = links + '/' + std::to_string(major) + ':' + std::to_string(minor);
  char target[PATH_MAX];
  const ssize_t length = readlink(link.c_str(), target, sizeof target);
  if (length <= 0 || static_cast<size_t>(length) >= sizeof target) return false;
  std::string device = LinkTarget(links, std::string_view(target, static_cast<size_t>(length)));
  if (!StartsWith(device, sysfs + "/")) return false;
  // A virtual device (loop, device mapper, RAID) hangs from no port.
  const std::string stop = sysfs + "/devices";
  if (StartsWith(device, stop + "/virtual/")) return false;

  // A disk stands in its parent's "block" folder; a partition in its disk's,
  // and has no removable attribute of its own.
  std::string parent = ParentOf(device);
  if (NameOf(parent) != "block") {
    device = parent;
    parent = ParentOf(device);
  }
  if (const auto flag = ReadWord(device + "/removable"); flag && *flag == "1") return true;

  // USB disks often say 0; the port they hang from says "removable". A PCI
  // device's attribute already tells of the PCI devices above it, and above
  // the PCI root there is no port: the walk ends there.
  for (std::string dir = ParentOf(parent); StartsWith(dir, stop + "/"); dir = ParentOf(dir)) {
    const std::string_view name = NameOf(dir);
    if (StartsWith(name, "pci") && !IsPciFunction(name)) break;
    if (auto port = ReadWord(dir + "/removable"); port && *port == "removable") return true;
    if (IsPciFunction(name)) break;
  }
  return false;
}

bool IsRemoteFilesystem(std::string_view type, std::string_view source) {
  static const std::unordered_set<std::string_view> network = {
      "nfs",         "nfs4",         "cifs",           "smb3",           "smbfs",
      "ncpfs",       "afs",          "ceph",           "glusterfs",      "lustre",
      "sshfs",       "davfs",        "coda",           "fuse.sshfs",     "fuse.rclone",
      "fuse.s3fs",   "fuse.gcsfuse", "fuse.glusterfs", "fuse.ceph-fuse", "fuse.curlftpfs",
      "fuse.davfs2", "fuse.goofys",  "fuse.juicefs",
  };
  if (network.count(type) != 0) return true;
  if (StartsWith(source, "//")) return true;
  // host:path
  const size_t colon = source.find(':');
  if (colon == std::string_view::npos || colon == 0 || StartsWith(source, "/")) return false;
  return source.substr(0, colon).find('/') == std::string_view::npos;
}

std::vector<MountEntry> SelectDriveMounts(const std::vector<MountEntry>& entries) {
  // A mount on the same point as an earlier one, below it, hides it: what the
  // path shows is the later one.
  std::unordered_map<int, const MountEntry*> byId;
  byId.reserve(entries.size());
  for (const MountEntry& e : entries) byId.emplace(e.id, &e);
  std::unordered_set<int> hidden;
  hidden.reserve(entries.size());
  for (const MountEntry& upper : entries) {
    const auto lower = byId.find(upper.parentId);
    if (lower != byId.end() && lower->second->mountPoint == upper.mountPoint &&
        lower->second->id != upper.id) {
      hidden.insert(lower->second->id);
    }
  }
  auto visible = [&hidden](const MountEntry& e) { return hidden.count(e.id) == 0; };

  // By device number, and by the name of the device file (the entries
  // outlive the sets).
  std::unordered_set<uint64_t> devicesTaken;
  devicesTaken.reserve(entries.size());
  std::unordered_set<std::string_view> sourcesTaken;
  sourcesTaken.reserve(entries.size());
  auto take = [&](const MountEntry& e) {
    devicesTaken.insert(makedev(e.major, e.minor));
    if (StartsWith(e.source, "/dev/")) sourcesTaken.insert(e.source);
  };
  auto taken = [&](const MountEntry& e) {
    return devicesTaken.count(makedev(e.major, e.minor)) != 0 ||
           (StartsWith(e.source, "/dev/") && sourcesTaken.count(e.source) != 0);
  };

  std::vector<MountEntry> drives;
  const MountEntry* root = nullptr;
  for (const MountEntry& e : entries) {
    if (e.mountPoint == "/" && visible(e) && e.fsType != "autofs") root = &e;
  }
  if (root != nullptr) {
    MountEntry d = AsDrive(*root);
    d.isRoot = true;
    d.device = 0;
    drives.push_back(d);
    take(*root);
  } else {
    MountEntry d;
    d.id = UnlistedRootId;
    d.mountPoint = "/";
    d.isRoot = true;
    drives.push_back(d);
  }
  for (const MountEntry& e : entries) {
    if (&e == root || !visible(e) || e.mountPoint == "/") continue;
    if (HiddenTypes().count(e.fsType) != 0) continue;
    const bool shown = e.major != 0 || StartsWith(e.source, "/dev/") || IsFuse(e.fsType) ||
                       IsDiskWithoutDeviceNumber(e.fsType) ||
                       IsRemoteFilesystem(e.fsType, e.source);
    if (!shown || taken(e)) continue;
    take(e);
    drives.push_back(AsDrive(e));
  }
  return drives;
}

MountEntry AsDrive(const MountEntry& e) {
  MountEntry d = e;
  d.floppy = FloppyOf(e);
  if (!IsDiskWithoutDeviceNumber(e.fsType)) d.device = makedev(e.major, e.minor);
  d.remote = IsRemoteFilesystem(e.fsType, e.source);
  d.removable = d.floppy >= 0;
  return d;
}

bool HoldsNoSpace(std::string_view type) {
  // Of the types never shown, those with a size of their own stay out.
  static const std::set<std::string_view> holdSpace = {
      "devtmpfs", "tmpfs",    "ramfs", "hugetlbfs", "efivarfs",
      "overlay",  "squashfs", "erofs", "rootfs",
  };
  return HiddenTypes().count(type) != 0 && holdSpace.count(type) == 0;
}

void FindRemovable(std::vector<MountEntry>& mounts, const BlockDevices& devices) {
  // A mount that answered is shown with its figures, removable or not; only
  // one that did not answer becomes a drive without a medium when it is
  // removable, so sysfs is asked about those alone.
  for (MountEntry& m : mounts) {
    m.removable = m.floppy >= 0 || (!m.figures.answered && m.major != 0 &&
                                    devices.Removable(m.major, m.minor));
  }
}

}  // namespace terminal
