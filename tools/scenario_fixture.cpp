/*
 * Turns the text of a fixture into the settings, drives and keys of a Fixture. LoadFixture reads a
 * file whole and hands it to ParseFixture, which cuts it into lines, takes off carriage returns
 * and comments and gives each line to ParseLine; that splits the line into words and chooses by
 * the first one. Drive and key lines append to lists, while the other lines write straight into
 * fields. A helper that refuses a line gives false and a reason, to which ParseFixture adds the
 * line number and LoadFixture the path. Nothing clears the Fixture first or undoes earlier lines
 * after a fault, so pass a fresh one and drop it on failure.
 */
#include "tools/scenario_fixture.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/dos_facts.h"

namespace scenario {

namespace {

// Takes Word only if all of it is one number no greater than Limit. Value is written on success
// alone, so a caller may pass a field that already holds its default.
bool ParseUnsigned(const std::string& Word, uint64_t Limit, uint64_t& Value) {
  if (Word.empty()) return false;
  // Receives how many characters stoull took. It stops quietly at the first character it cannot
  // use: "12x" gives 12 with Used at 2, and only the comparison with the word's size 3 refuses it.
  size_t Used = 0;
  // Decimal, or hexadecimal after 0x; a leading 0 is not octal ("08" is 8).
  const bool Hex = Word.size() > 2 && Word[0] == '0' && (Word[1] == 'x' || Word[1] == 'X');
  try {
    // stoull accepts a minus sign and wraps the value round, so "-1" becomes the largest 64-bit
    // number. Where Limit is UINT64_MAX the range test would let that pass; hence the test for
    // '-'.
    const unsigned long long Parsed = std::stoull(Word, &Used, Hex ? 16 : 10);
    if (Used != Word.size() || Parsed > Limit || Word[0] == '-') return false;
    Value = Parsed;
  } catch (...) {
    // stoull throws when the word has no digits at all ("abc") and when the number does not fit;
    // both are plain refusals here.
    return false;
  }
  return true;
}

// Reads Count numbers from the word at From on, all held to the same Limit. Words after them are
// left for the caller, which reads them as flags. After a refusal Values may hold the first few
// numbers, so use it only when this gives true.
bool ParseNumbers(const std::vector<std::string>& Words, size_t From, size_t Count,
                  uint64_t Limit, std::vector<uint64_t>& Values) {
  if (Words.size() < From + Count) return false;
  Values.clear();
  for (size_t Index = From; Index < From + Count; ++Index) {
    uint64_t Value = 0;
    if (!ParseUnsigned(Words[Index], Limit, Value)) return false;
    Values.push_back(Value);
  }
  return true;
}

// The flags after a drive's counts.
bool ApplyDriveFlags(const std::vector<std::string>& Words, size_t From,
                     emu::DriveFixture& Drive, std::string& Fault) {
  // Flags apply from left to right, and two that set the same error replace each other: after
  // "space-fails not-ready" the free-space error is the one from not-ready. An unknown flag stops
  // the loop with Drive half changed, which does no harm because ParseDrive then drops it.
  for (size_t Index = From; Index < Words.size(); ++Index) {
    const std::string& Flag = Words[Index];
    if (Flag == "remote") {
      Drive.remote = true;
    } else if (Flag == "kind-fails") {
      Drive.removableQueryFails = true;
    } else if (Flag == "space-fails") {
      // A critical error DOS does not let the trap ignore: the query fails.
      emu::CriticalError Error;
      Error.ignoreAllowed = false;
      Drive.errorOnFreeSpace = Error;
    } else if (Flag == "not-ready") {
      // Unlike space-fails, this keeps the error's default values, and it sets the same error on
      // the directory query too, so the drive already fails at the probe.
      emu::CriticalError Error;
      Drive.errorOnDirectory = Error;
      Drive.errorOnFreeSpace = Error;
    } else {
      Fault = "unknown drive flag '" + Flag + "'";
      return false;
    }
  }
  return true;
}

// A floppy drive without a diskette, as DOS with its own disk driver meets
// it: the current directory is answered from what DOS keeps, while the
// free-space query reaches the drive and fails ("general failure"). Told to
// ignore that, DOS goes on with the figures of an empty 1.44 MB diskette.
emu::DriveFixture NoMedium() {
  // 512 bytes x 1 sector x 2847 clusters makes 1,457,664 bytes; free equals total, so the diskette
  // is empty. Whether the drive is removable is settled afterwards by ParseDrive, from the kind
  // word.
  emu::DriveFixture Drive = emu::DriveFixture::Fixed(512, 1, 2847, 2847);
  emu::CriticalError Error;
  Error.code = 0x0C;
  Error.ignoreAllowed = true;
  Drive.errorOnFreeSpace = Error;
  return Drive;
}

// Builds the drive in a local variable and appends it only once its counts and flags have been
// accepted, so a refused line adds no drive. Each kind sets FlagsFrom to the first word it has not
// used itself.
bool ParseDrive(const std::vector<std::string>& Words, Fixture& Result, std::string& Fault) {
  if (Words.size() < 3 || Words[1].size() != 1) {
    Fault = "expected: drive LETTER KIND ...";
    return false;
  }
  // toupper is undefined for negative values, which a plain char above 127 can be; hence the cast
  // to unsigned char. Lower-case letters are accepted and stored as capitals.
  const char Letter = static_cast<char>(std::toupper(static_cast<unsigned char>(Words[1][0])));
  if (Letter < 'A' || Letter > 'Z') {
    Fault = "a drive letter is A to Z";
    return false;
  }
  const std::string& Kind = Words[2];
  emu::DriveFixture Drive;
  std::vector<uint64_t> Values;
  size_t FlagsFrom = 0;
  if (Kind == "fixed" || Kind == "removable") {
    // This kind has no counts. FlagsFrom stays on the word "not-ready" itself, so that
    // ApplyDriveFlags reads it as the flag of that name and sets the errors; further flags may
    // follow it.
    if (Words.size() >= 4 && Words[3] == "not-ready") {
      Drive.present = true;
      FlagsFrom = 3;
    } else if (Words.size() >= 4 && Words[3] == "no-medium") {
      Drive = NoMedium();
      // "no-medium" is not a flag, so ApplyDriveFlags has to start after it or it would refuse the
      // line.
      FlagsFrom = 4;
    } else if (ParseNumbers(Words, 3, 4, 0xFFFFFFFFull, Values)) {
      // The limit given to ParseNumbers is the largest 32-bit value, so these casts lose nothing.
      Drive = emu::DriveFixture::Fixed(static_cast<uint32_t>(Values[0]),
                                       static_cast<uint32_t>(Values[1]),
                                       static_cast<uint32_t>(Values[2]),
                                       static_cast<uint32_t>(Values[3]));
      // The counts are words 3 to 6. In "drive C fixed 512 8 1000 500 remote" the flag is word 7.
      FlagsFrom = 7;
    } else {
      Fault = "expected: drive L " + Kind + " BYTES/SECTOR SECTORS/CLUSTER TOTAL FREE";
      return false;
    }
    // Has to come after the branches above, since two of them replace Drive as a whole and would
    // wipe it out.
    Drive.removable = Kind == "removable";
  } else if (Kind == "bytes") {
    // Byte counts may go up to the largest signed 64-bit value, where the geometry form stops at
    // 32 bits for each count.
    if (!ParseNumbers(Words, 3, 2, 0x7FFFFFFFFFFFFFFFull, Values)) {
      Fault = "expected: drive L bytes TOTAL FREE";
      return false;
    }
    Drive = emu::DriveFixture::FromBytes(Values[0], Values[1]);
    FlagsFrom = 5;
  } else {
    Fault = "a drive is fixed, removable or bytes";
    return false;
  }
  if (!ApplyDriveFlags(Words, FlagsFrom, Drive, Fault)) return false;
  Result.drives.push_back({Letter, Drive});
  return true;
}

// The closing %c in each pattern catches anything left over: "1990-03-05" fills three fields and
// passes, while "1990-03-05x" fills four and is refused. The same holds for the time, where four
// is right and five is too many.
bool ParseClock(const std::vector<std::string>& Words, Fixture& Result, std::string& Fault) {
  unsigned Year = 0, Month = 0, Day = 0, Hours = 0, Minutes = 0, Seconds = 0, Hundredths = 0;
  char Tail = 0;
  if (Words.size() < 3 ||
      std::sscanf(Words[1].c_str(), "%4u-%2u-%2u%c", &Year, &Month, &Day, &Tail) != 3 ||
      std::sscanf(Words[2].c_str(), "%2u:%2u:%2u.%2u%c", &Hours, &Minutes, &Seconds,
                  &Hundredths, &Tail) != 4 ||
      Month < 1 || Month > 12 || Day < 1 || Day > 31 || Hours > 23 || Minutes > 59 ||
      Seconds > 59 || Hundredths > 99) {
    Fault = "expected: clock YYYY-MM-DD HH:MM:SS.hh [step HUNDREDTHS]";
    return false;
  }
  // Date and time are stored before the step is looked at, so a line with a faulty step still
  // leaves them changed.
  Result.date = emu::Date{static_cast<uint16_t>(Year), static_cast<uint8_t>(Month),
                          static_cast<uint8_t>(Day), 1};
  Result.time = emu::Time{static_cast<uint8_t>(Hours), static_cast<uint8_t>(Minutes),
                          static_cast<uint8_t>(Seconds), static_cast<uint8_t>(Hundredths)};
  if (Words.size() == 3) return true;
  uint64_t Step = 0;
  // 8640000 hundredths are 24 x 60 x 60 x 100, one whole day, the longest step accepted. A line of
  // four words, "step" without its number, is refused here too.
  if (Words.size() != 5 || Words[3] != "step" || !ParseUnsigned(Words[4], 8640000, Step)) {
    Fault = "expected: clock ... step HUNDREDTHS";
    return false;
  }
  Result.clockStep = static_cast<uint32_t>(Step);
  return true;
}

// Works in two stages: word 1 says which key, the words after it say when it arrives. The key is
// appended only if both are understood, and the list keeps the order of the lines.
bool ParseKey(const std::vector<std::string>& Words, Fixture& Result, std::string& Fault) {
  FixtureKey Key;
  uint64_t Word = 0;
  const char* Expected =
      "expected: key WORD at POLL | key WORD after POLL | key WORD at scan | key WORD before"
      " | key WORD before call N";
  // The two named keys are accepted here even when no moment follows; the second chain then
  // matches nothing and refuses the line.
  if (Words.size() >= 2 && Words[1] == "ctrl-c") {
    Key.keyWord = pc::dos::CtrlCKey;
  } else if (Words.size() >= 2 && Words[1] == "ctrl-break") {
    Key.ctrlBreak = true;
  } else if (Words.size() < 3 || !ParseUnsigned(Words[1], 0xFFFF, Word)) {
    Fault = Expected;
    return false;
  } else {
    Key.keyWord = static_cast<uint16_t>(Word);
  }
  // The number of words is part of each test, which keeps "before" apart from "before call N".
  // Calls are counted from 1, so call 0 is refused, whereas polls are counted from 0 and "at 0" is
  // valid. Key.poll holds the call number in the one case and the poll number in the others.
  if (Words.size() == 3 && Words[2] == "before") {
    Key.moment = KeyMoment::Before;
  } else if (Words.size() == 5 && Words[2] == "before" && Words[3] == "call" &&
             ParseUnsigned(Words[4], UINT64_MAX, Key.poll) && Key.poll != 0) {
    Key.moment = KeyMoment::BeforeCall;
  } else if (Words.size() == 4 && Words[2] == "at" && Words[3] == "scan") {
    Key.moment = KeyMoment::AtScan;
  } else if (Words.size() == 4 && (Words[2] == "at" || Words[2] == "after") &&
             ParseUnsigned(Words[3], UINT64_MAX, Key.poll)) {
    Key.moment = Words[2] == "at" ? KeyMoment::AtPoll : KeyMoment::AfterPoll;
  } else {
    Fault = Expected;
    return false;
  }
  Result.keys.push_back(Key);
  return true;
}

// Applies one line to Result. Words are split at any white space, so the number of blanks between
// them does not matter except in a tail; a line with no words, such as one that was only a
// comment, is accepted and changes nothing.
bool ParseLine(const std::string& Line, Fixture& Result, std::string& Fault) {
  std::istringstream Stream(Line);
  std::vector<std::string> Words;
  for (std::string Word; Stream >> Word;) Words.push_back(Word);
  if (Words.empty()) return true;
  const std::string& Keyword = Words[0];

  // The text starts five characters after the keyword's start: four for "tail" and one for the
  // blank. "tail /x" gives "/x", a second blank belongs to the tail, and "tail" alone gives an
  // empty one.
  if (Keyword == "tail") {
    // Everything after "tail " as it stands, blanks included.
    Result.config.commandTail = Line.size() > 5 ? Line.substr(Line.find("tail") + 5) : "";
    return true;
  }
  if (Keyword == "mode") {
    uint64_t Mode = 0;
    if (Words.size() == 2 && (Words[1] == "colour" || Words[1] == "color")) {
      Result.config.adapter = emu::Adapter::Colour;
    } else if (Words.size() == 2 && (Words[1] == "mono" || Words[1] == "monochrome")) {
      Result.config.adapter = emu::Adapter::Monochrome;
    } else if (Words.size() == 2 && ParseUnsigned(Words[1], 0x7F, Mode)) {
      // Mode 7 belongs to the monochrome adapter, so it selects that adapter and passes -1 in
      // place of a number. Any other mode up to 0x7F goes to the colour adapter as it stands.
      const bool Mono = Mode == 7;
      Result.config.adapter = Mono ? emu::Adapter::Monochrome : emu::Adapter::Colour;
      Result.config.videoMode = Mono ? -1 : static_cast<int>(Mode);
    } else {
      Fault = "expected: mode colour | mode mono | mode NUMBER";
      return false;
    }
    return true;
  }
  if (Keyword == "rows") {
    // Compared as text, so stoi below only meets one of these three words and cannot throw; other
    // spellings such as 0x19 are refused.
    if (Words.size() == 2 && (Words[1] == "25" || Words[1] == "43" || Words[1] == "50")) {
      Result.config.textRows = static_cast<uint8_t>(std::stoi(Words[1]));
      return true;
    }
    Fault = "expected: rows 25 | rows 43 | rows 50";
    return false;
  }
  if (Keyword == "break") {
    if (Words.size() == 2 && (Words[1] == "on" || Words[1] == "off")) {
      Result.config.breakOn = Words[1] == "on";
      return true;
    }
    Fault = "expected: break on | break off";
    return false;
  }
  if (Keyword == "dos") {
    unsigned Major = 0, Minor = 0;
    char Tail = 0;
    // Positions in the word, filled by %n just before and just after the minor number. Their
    // difference is its count of digits, which tells "3.1" (one digit, becomes 10) from "3.01"
    // (two digits, stays 1). %n does not add to sscanf's result, so 2 still means both numbers and
    // nothing after them.
    int MinorFrom = 0, MinorTo = 0;
    if (Words.size() < 2 || Words.size() > 3 ||
        std::sscanf(Words[1].c_str(), "%3u.%n%2u%n%c", &Major, &MinorFrom, &Minor, &MinorTo,
                    &Tail) != 2 ||
        Major > 255 || (Words.size() == 3 && Words[2] != "extended")) {
      Fault = "expected: dos MAJOR.MINOR [extended]";
      return false;
    }
    // The minor number is hundredths of a version: 3.1 is 3.10.
    if (MinorTo - MinorFrom == 1) Minor *= 10;
    Result.config.dosMajor = static_cast<uint8_t>(Major);
    Result.config.dosMinor = static_cast<uint8_t>(Minor);
    // Set on every dos line, so a later one without "extended" switches it off again.
    Result.config.extendedFreeSpace = Words.size() == 3;
    return true;
  }
  if (Keyword == "drive") return ParseDrive(Words, Result, Fault);
  if (Keyword == "clock") return ParseClock(Words, Result, Fault);
  if (Keyword == "key") return ParseKey(Words, Result, Fault);
  if (Keyword == "floppy-drives") {
    if (Words.size() == 2 && (Words[1] == "1" || Words[1] == "2")) {
      Result.config.oneFloppyDrive = Words[1] == "1";
      return true;
    }
    Fault = "expected: floppy-drives 1 | floppy-drives 2";
    return false;
  }
  if (Keyword == "screen") {
    if (Words.size() == 2 && Words[1] == "blank") {
      Result.screen = UserScreen::Blank;
    } else if (Words.size() == 2 && Words[1] == "pattern") {
      Result.screen = UserScreen::Pattern;
    } else {
      Fault = "expected: screen blank | screen pattern";
      return false;
    }
    return true;
  }
  if (Keyword == "polls") {
    // ParseUnsigned writes into the field directly; after a refusal the limit is still what it
    // was.
    if (Words.size() != 2 || !ParseUnsigned(Words[1], UINT64_MAX, Result.pollLimit)) {
      Fault = "expected: polls LIMIT";
      return false;
    }
    return true;
  }
  if (Keyword == "keyboard") {
    if (Words.size() == 2 && (Words[1] == "enhanced" || Words[1] == "plain")) {
      Result.config.enhancedKeyboard = Words[1] == "enhanced";
      return true;
    }
    Fault = "expected: keyboard enhanced | keyboard plain";
    return false;
  }
  // An unknown keyword is a fault rather than skipped, so a misspelt line cannot silently leave a
  // default in force.
  Fault = "unknown line '" + Keyword + "'";
  return false;
}

}  // namespace

// Stops at the first fault. Number counts blank and comment lines as well, so the message names
// the line as an editor shows it.
bool ParseFixture(std::string_view Text, Fixture& Result, std::string& Error) {
  std::istringstream Stream{std::string(Text)};
  int Number = 0;
  for (std::string Line; std::getline(Stream, Line);) {
    ++Number;
    // getline splits at the line feed only. With CR LF line ends the carriage return would
    // otherwise become the last character of a command tail.
    if (!Line.empty() && Line.back() == '\r') Line.pop_back();
    const size_t Hash = Line.find('#');
    // A comment runs to the end of the line, except inside a command tail.
    const size_t First = Line.find_first_not_of(' ');
    // On a blank line First is npos, and compare would throw for a position past the end, so that
    // test has to come first.
    const bool IsTail = First != std::string::npos && Line.compare(First, 4, "tail") == 0;
    if (Hash != std::string::npos && !IsTail) Line.erase(Hash);
    // ParseLine measures a tail line from its start. Left with its blanks, "  tail" would be six
    // characters long, pass the test for more than five, and make substr start at 7, past the end,
    // which throws.
    if (IsTail) Line.erase(0, First);
    std::string Fault;
    if (!ParseLine(Line, Result, Fault)) {
      Error = "line " + std::to_string(Number) + ": " + Fault;
      return false;
    }
  }
  return true;
}

bool LoadFixture(const std::string& Path, Fixture& Result, std::string& Error) {
  // Binary mode hands over the bytes as they are on each platform; ParseFixture takes care of the
  // carriage returns.
  std::ifstream File(Path, std::ios::binary);
  if (!File) {
    Error = "cannot read " + Path;
    return false;
  }
  std::ostringstream Text;
  Text << File.rdbuf();
  if (!ParseFixture(Text.str(), Result, Error)) {
    Error = Path + ": " + Error;
    return false;
  }
  return true;
}

// Gives a string literal, valid for the whole run and not to be freed. Nothing ties it to the
// parser: a keyword, flag, default or limit changed in ParseLine, its helpers or the Fixture
// struct has to be changed here by hand.
const char* FixtureFormatHelp() {
  return R"(Fixture format: one item per line; '#' starts a comment (except on a tail
line); blank lines are ignored. Every line is optional: without any, a
colour screen, DOS 6.22, no drive, an empty tail and a blank user's screen.
Numbers are decimal, or hexadecimal after 0x.

  mode colour | mode mono          the adapter (colour: mode 3; mono: mode 7)
  mode NUMBER                      a colour adapter in that video mode (40
                                   columns in the modes 0, 1, 4, 5, 0Dh, 13h)
  rows 25 | rows 43 | rows 50      the text mode's rows (default 25)
  break on | break off             DOS's BREAK setting at start (default off):
                                   with it on, DOS looks for Ctrl+C and a
                                   pending Ctrl+Break in every call, else only
                                   in its character calls
  dos MAJOR.MINOR [extended]       DOS version (3.1 is 3.10; below 3.10 no drive
                                   is found); 'extended' offers function 7303h.
                                   Without it drives answer through 36h, whose
                                   counts are 16-bit: a drive whose counts do
                                   not fit is reported in 32 KB clusters, at
                                   most 65535 of them (2 GB less 32 KB)
  keyboard enhanced | keyboard plain
                                   the keyboard kind (default enhanced)
  drive L fixed BPS SPC TOTAL FREE [flags]
                                   a fixed drive by geometry: bytes per sector,
                                   sectors per cluster, total and free clusters
  drive L removable BPS SPC TOTAL FREE [flags]
                                   a removable drive with a readable medium
  drive L removable not-ready      a removable drive with no medium: its probe
                                   (47h) and free-space queries raise a
                                   critical error (not ready)
  drive L removable no-medium      a floppy drive with no diskette, as DOS with
                                   its own disk driver meets it: the probe (47h)
                                   passes; the free-space queries raise a
                                   critical error (0Ch, general failure) that
                                   may be ignored, and then answer with an
                                   empty 1.44 MB diskette (512 1 2847 2847)
  drive L bytes TOTAL FREE [flags] a fixed drive by byte counts (exact through
                                   7303h; see dos)
  flags: remote                    a network drive
         kind-fails                DOS rejects the removable query (4408h)
         space-fails               the free-space query fails (a critical
                                   error that may not be ignored)
         not-ready                 as above, on any drive kind
  floppy-drives 1 | floppy-drives 2
                                   the machine's floppy drives (default 2:
                                   A: and B: are drives of their own). With 1,
                                   B: is a second letter of drive A: (a B: line
                                   is not used): both answer the drive map
                                   (440Eh) with the letter that owns the drive
                                   now (A: at start); any other query of the
                                   letter that does not own it reaches DOS's
                                   "Insert diskette" prompt, taken as answered,
                                   and that letter owns the drive from then on
  clock YYYY-MM-DD HH:MM:SS.hh [step N]
                                   the clock at start; it moves on N hundredths
                                   at every keyboard poll (default 1990-03-05
                                   14:07:10.00, step 0)
  key WORD at POLL                 a BIOS key word (scan code high, character
                                   low; 0x4400 is F10, 0x1C0D Enter) arriving
                                   at keyboard poll POLL, counted from 0
  key WORD after POLL              arriving just after keyboard poll POLL was
                                   answered: at the next DOS call or poll,
                                   whichever comes first
  key WORD at scan                 arriving during the drive scan (at the first
                                   free-space query)
  key WORD before                  already waiting when the program starts
  key WORD before call N           arriving just before DOS takes the
                                   program's DOS call N (INT 21h, counted
                                   from 1), in time for DOS to see it there
                                   WORD may be ctrl-c (0x2E03) or ctrl-break:
                                   the BIOS empties the keyboard buffer, puts
                                   0x0000 into it and calls INT 1Bh, where
                                   DOS's handler leaves a break pending
  tail TEXT                        the command tail: the rest of the line after
                                   "tail ", as typed (default empty)
  screen blank | screen pattern    the user's screen before the run: blanks in
                                   07h, or characters and attributes that change
                                   from cell to cell (to see that it comes back)
  polls N                          stop a run after N keyboard polls (default
                                   1000000)
)";
}

}  // namespace scenario
