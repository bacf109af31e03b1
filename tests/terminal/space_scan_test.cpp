#include "platform/terminal/drives/space_scan.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

namespace {

using namespace terminal;

bool ScriptedQuery(const char* path, SpaceFigures& figures) {
  if (std::strcmp(path, "stuck") == 0) {
    for (;;) pause();  // a filesystem that never answers
  }
  if (std::strcmp(path, "slow") == 0) usleep(100 * 1000);
  if (std::strcmp(path, "fails") == 0) return false;
  figures.totalBytes = std::strlen(path) * 1000;
  figures.freeBytes = std::strlen(path);
  return true;
}

TEST(SpaceScan, EveryMountAnswersOrIsGivenUpAtTheDeadline) {
  const std::vector<std::string> paths = {"ok", "stuck", "fails", "slow", "stuck", "last-one"};
  const auto figures = AskFreeSpace(paths, std::chrono::milliseconds(1000), ScriptedQuery);
  ASSERT_EQ(figures.size(), paths.size());
  EXPECT_TRUE(figures[0].answered);
  EXPECT_EQ(figures[0].totalBytes, 2000u);
  EXPECT_EQ(figures[0].freeBytes, 2u);
  EXPECT_FALSE(figures[1].answered);
  EXPECT_FALSE(figures[2].answered);
  EXPECT_EQ(figures[2].error, EIO) << "a failure that says nothing more";
  EXPECT_EQ(figures[1].error, 0) << "no answer is no error";
  EXPECT_TRUE(figures[3].answered) << "a slow mount within the deadline";
  EXPECT_FALSE(figures[4].answered);
  EXPECT_TRUE(figures[5].answered) << "a stuck mount holds up no other";
  EXPECT_EQ(figures[5].totalBytes, 8000u);

  // The stuck helpers were killed, not left behind.
  for (int tries = 0; tries < 100; ++tries) {
    ReapFinishedHelpers();
    if (waitpid(-1, nullptr, WNOHANG) < 0 && errno == ECHILD) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  errno = 0;
  EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
}

TEST(SpaceScan, FiguresAreThoseOfStatvfs) {
  const auto figures = AskFreeSpace({"/", "/nonexistent/path"});
  struct statvfs s;
  ASSERT_EQ(statvfs("/", &s), 0);
  ASSERT_TRUE(figures[0].answered);
  EXPECT_EQ(figures[0].totalBytes, uint64_t{s.f_blocks} * s.f_frsize);
  // Free space moves while the test runs; a megabyte either way is the same
  // filesystem.
  EXPECT_NEAR(static_cast<double>(figures[0].freeBytes),
              static_cast<double>(uint64_t{s.f_bavail} * s.f_frsize), 1e6);
  EXPECT_FALSE(figures[1].answered);
  EXPECT_EQ(figures[1].error, ENOENT);
  EXPECT_TRUE(AskFreeSpace({}).empty());
}

// A path whose own device is not its mount's was covered by a later mount;
// one whose device cannot be asked is an error, not a covering.
TEST(SpaceScan, ACoveringIsToldFromAnError) {
  struct stat root;
  ASSERT_EQ(stat("/", &root), 0);
  const auto figures = AskFreeSpace({"/", "/", "/nonexistent/path"}, ScanDeadline, StatvfsQuery,
                                    {root.st_dev, root.st_dev + 1, root.st_dev});
  EXPECT_TRUE(figures[0].answered);
  EXPECT_FALSE(figures[0].covered);
  EXPECT_TRUE(figures[1].covered);
  EXPECT_FALSE(figures[1].answered);
  EXPECT_FALSE(figures[2].covered);
  EXPECT_EQ(figures[2].error, ENOENT);
}

// Paths asked in this process: what a helper asks is seen only by the helper.
std::vector<std::string> askedHere;

bool RecordingQuery(const char* path, SpaceFigures& figures) {
  askedHere.push_back(path);
  return ScriptedQuery(path, figures);
}

// Those marked are asked by the program itself, the rest by helpers as
// ever: a stuck one among them is still given up at the deadline.
TEST(SpaceScan, PathsMarkedHereAreAskedByTheProgramItself) {
  askedHere.clear();
  const auto figures =
      AskFreeSpace({"stuck", "in-memory", "ok", "fails"}, std::chrono::milliseconds(300),
                   RecordingQuery, {}, nullptr, {false, true, false, true});
  EXPECT_EQ(askedHere, (std::vector<std::string>{"in-memory", "fails"}));
  EXPECT_FALSE(figures[0].answered);
  EXPECT_TRUE(figures[1].answered);
  EXPECT_EQ(figures[1].totalBytes, 9000u);
  EXPECT_TRUE(figures[2].answered) << "by a helper";
  EXPECT_EQ(figures[2].totalBytes, 2000u);
  EXPECT_FALSE(figures[3].answered);
  EXPECT_EQ(figures[3].error, EIO);
  ReapFinishedHelpers();
}

}  // namespace
