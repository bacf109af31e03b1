// Which mounts the program may ask itself, without a helper process: those
// whose free space the kernel answers from its own memory, and whose mount
// point is reached from the root through such filesystems only, each listed
// in the mount table. A filesystem on a local
// disk keeps its counters in memory and never waits on the disk or a server
// to give them; the folders on the way to a mount point are held in memory
// for as long as it is mounted. Everything else (network and FUSE
// filesystems, automounts, overlays, the FAT family, which may count its free
// clusters on the disk, project quotas, which may read the quota file, and
// any type not known here) is asked by a helper, under the deadline.
#pragma once

#include <string_view>
#include <vector>

#include "platform/terminal/drives/mount_table.h"

namespace terminal {

// Whether the kernel gives this type's free space from memory.
bool CountsInMemory(std::string_view FsType);

// Whether Mount's free space comes from memory: its own type, and that of
// every mount of Entries (the whole mount table) on its mount point or on a
// folder above it (the mounts a path walk to it passes through, and those
// that cover it), count in memory, none with project quotas. The way must
// start at a mount listed at "/": a root the table does not list (a chroot
// whose root directory is a folder of a filesystem) may lie on any.
bool AnswersFromMemory(const MountEntry& Mount, const std::vector<MountEntry>& Entries);

}  // namespace terminal
