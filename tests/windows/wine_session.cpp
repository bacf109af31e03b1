/*
 * Gives a wine test drives with exact total and free figures, then runs a console script against
 * them. AddDrive mounts a filesystem of the asked size, holds back its surplus free blocks, checks
 * the result with statvfs and only then links the drive letter to the mount point. Directories,
 * mounts, links and the run itself go through world_, so drives are added before the script that
 * reads them is run.
 */
#include "tests/windows/wine_session.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>

#include "tests/terminal/terminal_session.h"

namespace wine {
namespace {

namespace fs = std::filesystem;

const std::string Prefix = DRIVOLUX_WINE_PREFIX;
const std::string Harness = DRIVOLUX_WINDOWS_TESTS_DIR "/console_harness.exe";
constexpr uint64_t BlockBytes = 4096;

using e2e::HaveCommand;

std::string Trimmed(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  return s;
}

}  // namespace

// Returns the first unmet requirement as a message with its remedy, or an empty string when the
// tests can run.
std::string Missing() {
  if (!HaveCommand("wine") || !HaveCommand("wineserver")) {
    return "wine is missing: apt-get install wine wine64";
  }
  if (!fs::exists(DRIVOLUX_WINDOWS_EXE) || !fs::exists(Harness)) {
    return std::string("drivolux.exe was not built (") + DRIVOLUX_WINDOWS_EXE +
           "): apt-get install g++-mingw-w64-x86-64-posix";
  }
  if (!fs::exists(Prefix + "/.drivolux-ready")) {
    return "no wine prefix in " + Prefix + ": the windows_wine_prefix test makes it";
  }
  const std::pair<const char*, const char*> tools[] = {
      {"mkfs.ext4", "e2fsprogs"}, {"losetup", "mount"}, {"timeout", "coreutils"}};
  for (const auto& [command, package] : tools) {
    if (!HaveCommand(command))
      return std::string(command) + " is missing: apt-get install " + package;
  }
  return "";
}

// The process id keeps the directories of separate runs of the same test apart.
Session::Session(const std::string& name)
    : world_(Prefix,
             std::string(DRIVOLUX_WINE_RUNS) + "/" + name + "-" + std::to_string(getpid())) {}

// A failed ASSERT returns from this method only, before the letter is linked; the calling test
// goes on.
void Session::AddDrive(char letter, uint64_t total, uint64_t free) {
  ASSERT_EQ(total % BlockBytes, 0u);
  ASSERT_EQ(free % BlockBytes, 0u);
  const std::string name = std::string("drive-") + static_cast<char>(std::tolower(letter));
  const std::string point = world_.MakeDir(name);
  std::string loop;
  // An empty tmpfs has all its blocks free, which ext4 cannot offer because its metadata takes
  // some.
  if (free == total) {
    ASSERT_EQ(world_.Mount("tmpfs", point, "tmpfs", 0, "size=" + std::to_string(total)), "");
  } else {
    const std::string image = world_.Dir() + "/" + name + ".img";
    std::ofstream(image).close();
    fs::resize_file(image, total);
    // No journal and few inodes: a small image keeps most of its blocks.
    ASSERT_EQ(Trimmed(Shell("mkfs.ext4 -q -F -b 4096 -m 0 -N 16 -O ^has_journal,^resize_inode "
                            "-E lazy_itable_init=1 " +
                            image)),
              "");
    // minixdf: the size is every block of the image, its metadata too.
    ASSERT_EQ(Trimmed(Shell("mount -t ext4 -o loop,minixdf " + image + " " + point)), "");
    // This mount was made by a shell command, not by world_.Mount, so world_ has to be told of it.
    world_.Mounted(point);
    loop = Shell("losetup -j " + image);
    loop = loop.substr(0, loop.find(':'));
    ASSERT_EQ(loop.rfind("/dev/loop", 0), 0u) << loop;
  }
  // C: holds wine's own folders, from the prefix; mounted over folders of the
  // drive's own, so that the drive's figures stay its own.
  std::vector<std::string> binds;
  if (std::tolower(letter) == 'c') {
    // The folders are made before the figures are read, so the blocks they take count as used.
    for (const auto& entry : fs::directory_iterator(Prefix + "/drive_c")) {
      fs::create_directory(point + "/" + entry.path().filename().string());
      binds.push_back(entry.path().string());
    }
  }
  struct statvfs figures {};
  ASSERT_EQ(statvfs(point.c_str(), &figures), 0);
  if (!loop.empty()) {
    // The clusters the filesystem keeps back are not free to the user.
    ASSERT_GE(figures.f_bfree, free / BlockBytes) << name << " has too little room";
    // With 1900 blocks free and 4096000 bytes wanted (1000 blocks), 900 are reserved. The
    // temporary stream closes at the end of the statement, so the value is written before statvfs
    // reads again.
    std::ofstream("/sys/fs/ext4/" + fs::path(loop).filename().string() + "/reserved_clusters")
        << figures.f_bfree - free / BlockBytes;
    ASSERT_EQ(statvfs(point.c_str(), &figures), 0);
  }
  ASSERT_EQ(figures.f_blocks * figures.f_frsize, total) << name;
  ASSERT_EQ(figures.f_bavail * figures.f_frsize, free) << name;
  for (const std::string& from : binds) {
    ASSERT_EQ(
        world_.Mount(from, point + "/" + fs::path(from).filename().string(), nullptr, MS_BIND, ""),
        "");
  }
  world_.Link(letter, point);
}

// Nothing is created or mounted here for the path the letter points to.
void Session::AddEmpty(char letter) {
  world_.Link(letter, world_.Dir() + "/no-medium-" + std::string(1, letter));
}

HarnessRun Session::Run(const std::string& script, std::chrono::seconds limit) {
  return world_.Run(Harness, script, limit);
}

}  // namespace wine
