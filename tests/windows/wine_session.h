// drivolux.exe under wine, as the Windows tests run it: a world of the
// test's own (wine_world.h) with drive letters of chosen figures: ext4
// images on loop devices, folders, letters with no medium.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "tests/windows/wine_world.h"

namespace wine {

// What the tests need that is not there, with the package that has it; empty
// when all is there.
std::string Missing();

class Session {
 public:
  // As root; the test's world is named Name.
  explicit Session(const std::string& Name);

  // A drive of exactly Total bytes of which Free are free, both multiples of
  // 4,096 (wine counts in those): an ext4 image on a loop device whose free
  // count is set by its reserved clusters, or a tmpfs when all of it is free.
  void AddDrive(char Letter, uint64_t Total, uint64_t Free);
  // A letter whose drive has no medium: its link leads nowhere.
  void AddEmpty(char Letter);

  // Runs the harness with Script for at most Limit.
  HarnessRun Run(const std::string& Script, std::chrono::seconds Limit = std::chrono::seconds(30));
  const std::string& Dir() const { return world_.Dir(); }

 private:
  World world_;
};

}  // namespace wine
