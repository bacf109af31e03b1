// A scenario fixture: the emulated PC a whole run of Drivolux starts on, and
// what happens to it while the program runs. The format is line-based and
// small enough to write by hand; FixtureFormatHelp() describes it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/emulated/machine.h"

namespace scenario {

struct FixtureDrive {
  char letter = 'C';
  emu::DriveFixture drive;
};

// When a key arrives: already waiting at start, at the drive scan's first
// free-space query, at a keyboard poll (before it is answered), just after a
// poll was answered (at the next DOS call or poll, whichever comes first: DOS
// sees it before the program when the program calls DOS first), or just
// before DOS takes the program's call number N (counted from 1).
enum class KeyMoment { Before, AtScan, AtPoll, AfterPoll, BeforeCall };

struct FixtureKey {
  uint16_t keyWord = 0;
  bool ctrlBreak = false;  // Ctrl+Break, as the BIOS takes it, not a key word
  KeyMoment moment = KeyMoment::AtPoll;
  uint64_t poll = 0;  // for AtPoll and AfterPoll; the call for BeforeCall
};

enum class UserScreen { Blank, Pattern };

struct Fixture {
  emu::MachineConfig config;
  std::vector<FixtureDrive> drives;
  emu::Date date{1990, 3, 5, 1};
  emu::Time time{14, 7, 10, 0};
  uint32_t clockStep = 0;  // hundredths the clock moves on per keyboard poll
  std::vector<FixtureKey> keys;
  UserScreen screen = UserScreen::Blank;
  uint64_t pollLimit = 1'000'000;
};

// Parses Text into Fixture (which starts from its defaults). On a fault gives
// false and a message naming the line.
bool ParseFixture(std::string_view Text, Fixture& Result, std::string& Error);

// Reads and parses a fixture file.
bool LoadFixture(const std::string& Path, Fixture& Result, std::string& Error);

// The fixture format, for --help.
const char* FixtureFormatHelp();

}  // namespace scenario
