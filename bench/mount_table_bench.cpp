// How long reading a long mount table takes: 100,000 lines of mountinfo
// (60,000 tmpfs mounts stacked on a few points, each hiding the one below,
// and 40,000 bind mounts of one disk), parsed and turned into drives.
// Usage: mount_table_bench [lines]   (default 100000; medians of 5 runs)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/terminal/drives/mount_table.h"

namespace {

std::string MountInfo(int lines) {
  std::string text = "1 0 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n";
  const int stacked = lines * 6 / 10;
  for (int i = 0; i < lines - 1; ++i) {
    const int id = i + 2;
    if (i < stacked) {
      // Each tmpfs on the same point as the one before it, its parent.
      const int parent = i % 1000 == 0 ? 1 : id - 1;
      text += std::to_string(id) + " " + std::to_string(parent) + " 0:" +
              std::to_string(100 + i) + " / /run/stack" + std::to_string(i / 1000) +
              " rw shared:2 - tmpfs tmpfs rw\n";
    } else {
      text += std::to_string(id) + " 1 8:1 /data /srv/bind" + std::to_string(i) +
              " rw shared:3 - ext4 /dev/sda1 rw\n";
    }
  }
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  const int lines = argc > 1 ? std::atoi(argv[1]) : 100000;
  const std::string text = MountInfo(lines);
  std::vector<double> seconds;
  size_t drives = 0;
  for (int run = 0; run < 5; ++run) {
    const auto start = std::chrono::steady_clock::now();
    drives = terminal::SelectDriveMounts(terminal::ParseMountInfo(text)).size();
    seconds.push_back(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(seconds.begin(), seconds.end());
  std::printf("mount table of %d lines: %.3f s to read into %zu drive(s) (median of 5)\n", lines,
              seconds[2], drives);
  return 0;
}
