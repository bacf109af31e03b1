// The Windows host's parts that need no Windows: console key events into key
// words, the drive letters asked under the deadline, the console's cells from
// the page, the command tail.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "app/main_sequence.h"
#include "platform/emulated/machine.h"
#include "platform/pc_layout.h"
#include "platform/text/cp437.h"
#include "platform/windows/drives/letter_drives.h"
#include "platform/windows/keys/key_event.h"
#include "platform/windows/process/command_tail.h"
#include "platform/windows/screen/console_cells.h"

namespace {

using namespace std::chrono_literals;
using windows::ConsoleKey;
namespace control = windows::control;

// One console key event and the key word it must give; the name is printed when the two differ.
struct KeyCase {
  const char* name;
  ConsoleKey key;
  // Scan code in the high byte, character in the low one: 0x1E61 is scan 0x1E with 'a' (0x61). 0
  // means that the event gives no key.
  uint16_t word;
};

// Leaves the down flag at ConsoleKey's default, so the cases count on that default being a press.
ConsoleKey Down(uint16_t virtualKey, uint16_t scan, char16_t character, uint32_t state = 0) {
  ConsoleKey key;
  key.virtualKey = virtualKey;
  key.scanCode = scan;
  key.character = character;
  key.controlState = state;
  return key;
}

// Pairs of cases differ in one input to pin what decides the word. Up at scan 0x48 gives 0x48E0
// with the enhanced flag and 0x4800 without it; Alt+x drops its character (0x2D00), but AltGr+q,
// which arrives as right Alt with left Ctrl, keeps '@' (0x1040).
TEST(WindowsKeys, KeyWordsAsThePcGivesThem) {
  // The same event as the "a" case except for the flag, so the expected 0 can come from nothing
  // else.
  ConsoleKey up = Down('A', 0x1E, u'a');
  up.down = false;
  const KeyCase cases[] = {
      {"F10", Down(0x79, 0x44, 0), 0x4400},
      {"Shift+F10", Down(0x79, 0x44, 0, control::Shift), 0x5D00},
      {"Ctrl+F10", Down(0x79, 0x44, 0, control::LeftCtrl), 0x6700},
      {"Alt+F10", Down(0x79, 0x44, 0, control::LeftAlt), 0x7100},
      {"F12", Down(0x7B, 0x58, 0), 0x8600},
      {"grey Up", Down(0x26, 0x48, 0, control::EnhancedKey), 0x48E0},
      {"Ctrl+grey Right", Down(0x27, 0x4D, 0, control::EnhancedKey | control::RightCtrl), 0x74E0},
      {"keypad Up", Down(0x26, 0x48, 0), 0x4800},
      {"keypad 8 with NumLock", Down(0x68, 0x48, u'8'), 0x4838},
      {"keypad 5", Down(0x0C, 0x4C, 0), 0x4C00},
      {"Enter", Down(0x0D, 0x1C, u'\r'), 0x1C0D},
      {"keypad Enter", Down(0x0D, 0x1C, u'\r', control::EnhancedKey), 0xE00D},
      {"Ctrl+Enter", Down(0x0D, 0x1C, u'\n', control::LeftCtrl), 0x1C0A},
      {"Esc", Down(0x1B, 0x01, 0x1B), 0x011B},
      {"Esc without its character (wine)", Down(0x1B, 0x01, 0), 0x011B},
      {"Tab", Down(0x09, 0x0F, u'\t'), 0x0F09},
      {"Shift+Tab", Down(0x09, 0x0F, u'\t', control::Shift), 0x0F00},
      {"Backspace", Down(0x08, 0x0E, 0x08), 0x0E08},
      {"a", Down('A', 0x1E, u'a'), 0x1E61},
      {"Shift+a", Down('A', 0x1E, u'A', control::Shift), 0x1E41},
      {"Ctrl+C", Down('C', 0x2E, 0x03, control::LeftCtrl), 0x2E03},
      {"Ctrl+C without its character", Down('C', 0x2E, 0, control::RightCtrl), 0x2E03},
      {"Alt+x", Down('X', 0x2D, u'x', control::LeftAlt), 0x2D00},
      {"Alt+1", Down('1', 0x02, u'1', control::LeftAlt), 0x7800},
      {"AltGr+q for @", Down('Q', 0x10, u'@', control::RightAlt | control::LeftCtrl), 0x1040},
      {"e acute", Down(0xBA, 0x1A, u'\u00E9'), 0x1A82},
      {"a character code page 437 lacks", Down(0xBA, 0x1A, u'\u20AC'), 0},
      {"Shift alone", Down(0x10, 0x2A, 0, control::Shift), 0},
      {"a key going up", up, 0},
  };
  // EXPECT rather than ASSERT, so that one wrong key does not hide the cases after it.
  for (const KeyCase& c : cases) {
    EXPECT_EQ(windows::KeyWordOf(c.key), c.word) << c.name;
  }
}

// A query whose letters answer at once, after a delay, or when the test lets
// them; it notes what it was asked. What its threads use is theirs too, so
// that one given up may end after the test.
class ScriptedLetters {
 public:
  ScriptedLetters() : state_(std::make_shared<State>()) {}
  // Lets a stuck query go, which would otherwise wait for good. The flag is set under the lock so
  // that a thread between its check and its wait cannot miss the notification.
  ~ScriptedLetters() {
    {
      const std::lock_guard<std::mutex> hold(state_->lock);
      state_->release = true;
    }
    state_->released.notify_all();
  }

  // The query holds its own reference to the state, not a pointer to this object, so it stays
  // valid after the script is destroyed.
  windows::LetterQuery Query() {
    return [state = state_](int letter) {
      // Noted before any delay, so that a letter that is slow or stuck still counts as asked.
      state->asked[static_cast<size_t>(letter)] = true;
      if (letter == state->slow) std::this_thread::sleep_for(200ms);
      if (letter == state->stuck) {
        std::unique_lock<std::mutex> hold(state->lock);
        // The predicate covers both a wake without cause and a release that came before the wait
        // began.
        state->released.wait(hold, [&state] { return state->release; });
      }
      host::LetterFigures figures;
      figures.present = true;
      // The letter without a medium is there but has no answer, and it alone is removable.
      figures.answered = letter != state->noMedium;
      figures.removable = letter == state->noMedium;
      // A different size for each letter, so that figures given to the wrong one show: C: has
      // 3,000,000 bytes, D: 4,000,000.
      figures.totalBytes = uint64_t{1000000} * static_cast<uint64_t>(letter);
      figures.freeBytes = 250000;
      return figures;
    };
  }
  bool Asked(int letter) const { return state_->asked[static_cast<size_t>(letter)]; }
  void Slow(int letter) { state_->slow = letter; }
  void Stuck(int letter) { state_->stuck = letter; }
  void NoMedium(int letter) { state_->noMedium = letter; }

 private:
  struct State {
    // Letters count from 1 (A:), so the initial 0 matches none of them.
    std::atomic<int> slow{0}, stuck{0}, noMedium{0};
    // Written by the query's threads and read by the test's, hence atomic. Index 0 goes unused, as
    // letters run from 1 to 26.
    std::array<std::atomic<bool>, 27> asked{};
    std::mutex lock;
    std::condition_variable released;
    // Guarded by lock, as the wait on released requires.
    bool release = false;
  };
  std::shared_ptr<State> state_;
};

// Bit 0 is A:, one less than the letter numbers used elsewhere: A, C, D and F give 1 + 4 + 8 + 32
// = 0x2D.
constexpr uint32_t Letters(std::initializer_list<char> letters) {
  uint32_t mask = 0;
  for (const char l : letters) mask |= 1u << (l - 'A');
  return mask;
}

TEST(WindowsDrives, FirstQuestionAsksThatLetterAndTheRestAtOnce) {
  ScriptedLetters script;
  windows::LetterDrives drives([] { return Letters({'A', 'C', 'D', 'F'}); }, script.Query(), 1s);
  EXPECT_TRUE(drives.Drive(3).present);
  EXPECT_FALSE(script.Asked(1)) << "A: is not touched by a scan from C:";
  // Can be checked without a wait of its own because the first question returns once the letters
  // it started have answered or the deadline has passed.
  EXPECT_TRUE(script.Asked(4) && script.Asked(6));
  EXPECT_FALSE(script.Asked(5)) << "E: is no drive";
  EXPECT_FALSE(drives.Drive(5).present);
  const emu::DriveFixture d = drives.Drive(4);
  // Widened first so that the product is formed in 64 bits. It must come back to D:'s 4 *
  // 1,000,000 bytes exactly, with nothing lost to rounding.
  EXPECT_EQ(uint64_t{d.bytesPerSector} * d.sectorsPerCluster * d.totalClusters, 4000000u);
  // A later question for A: asks it then.
  EXPECT_TRUE(drives.Drive(1).present);
  EXPECT_TRUE(script.Asked(1));
  EXPECT_TRUE(drives.Late().empty());
}

TEST(WindowsDrives, SlowLetterListedStuckOneLeftOutAtTheDeadline) {
  ScriptedLetters script;
  script.Slow(4);
  // E: is released by the script's destructor, which runs after that of drives, declared later.
  // Destroying drives must therefore not wait for the stuck query, or the test would hang.
  script.Stuck(5);
  windows::LetterDrives drives([] { return Letters({'C', 'D', 'E', 'F'}); }, script.Query(), 600ms);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(drives.Drive(3).present);
  const auto took = std::chrono::steady_clock::now() - start;
  // C: answers at once, yet its question lasts the whole deadline because E: is still out. The
  // upper bound leaves room for a busy machine.
  EXPECT_GE(took, 600ms);
  EXPECT_LT(took, 1500ms);
  EXPECT_TRUE(drives.Drive(4).present) << "slow, within the deadline";
  EXPECT_FALSE(drives.Drive(5).present) << "stuck";
  // F: comes after the stuck letter and is still there, so the letters cannot be asked one after
  // another.
  EXPECT_TRUE(drives.Drive(6).present);
  EXPECT_EQ(drives.Late(), std::vector<int>{5});
  EXPECT_EQ(windows::LetterName(5), "E:");
}

// The program asked to end (a Ctrl+C) while a letter keeps the scan
// waiting: the scan gives it up then, not at the deadline.
TEST(WindowsDrives, AScanGivenUpEndsBeforeTheDeadline) {
  ScriptedLetters script;
  script.Stuck(4);
  windows::LetterDrives drives([] { return Letters({'C', 'D'}); }, script.Query(), 5s);
  const auto start = std::chrono::steady_clock::now();
  // Turns true after 200 ms. The bound of 1500 ms below is far under the 5 s deadline, so the scan
  // can meet it only by heeding this.
  drives.GiveUpWhen([start] { return std::chrono::steady_clock::now() - start >= 200ms; });
  EXPECT_TRUE(drives.Drive(3).present);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1500ms);
  // A letter given up this way is reported just as one that missed the deadline.
  EXPECT_EQ(drives.Late(), std::vector<int>{4});
}

TEST(WindowsDrives, RemovableWithoutAMediumFailsAsNotReady) {
  ScriptedLetters script;
  script.NoMedium(2);
  windows::LetterDrives drives([] { return Letters({'B', 'C'}); }, script.Query(), 1s);
  const emu::DriveFixture empty = drives.Drive(2);
  // The drive stays in the list; the missing medium shows as an error when its directory is read.
  EXPECT_TRUE(empty.present);
  EXPECT_TRUE(empty.removable);
  EXPECT_TRUE(empty.errorOnDirectory.has_value());
}

// Both letters claim the largest 64-bit size, so a sum of the raw figures would overflow. They
// have to share the most that can be shown.
TEST(WindowsDrives, HugeFiguresFittedAcrossTheLetters) {
  windows::LetterDrives drives(
      [] {
        return Letters({'C', 'D'});
      },
      [](int) {
        host::LetterFigures f;
        f.present = f.answered = true;
        f.totalBytes = UINT64_MAX;
        f.freeBytes = UINT64_MAX;
        return f;
      },
      1s);
  const emu::DriveFixture c = drives.Drive(3), d = drives.Drive(4);
  ASSERT_TRUE(c.present);
  ASSERT_TRUE(d.present);
  const auto bytes = [](const emu::DriveFixture& f) {
    return uint64_t{f.bytesPerSector} * f.sectorsPerCluster * f.totalClusters;
  };
  // Half the most shown each, less what does not fill a whole cluster.
  const uint64_t cluster = uint64_t{c.bytesPerSector} * c.sectorsPerCluster;
  EXPECT_EQ(bytes(c), bytes(d));
  EXPECT_LE(bytes(c), host::LargestShownBytes / 2);
  // With the line above this leaves a range one cluster wide: rounding down to whole clusters may
  // cost less than one cluster.
  EXPECT_GT(bytes(c), host::LargestShownBytes / 2 - cluster);
  EXPECT_EQ(c.freeClusters, c.totalClusters) << "free at most the size, and as much";
}

// The character follows row plus column, so neighbours differ and a cell read one row or column
// off shows: (0,0) is 'a', (1,1) is 'c', and after 26 steps it is 'a' again.
windows::CellGrid Window(int columns, int rows) {
  windows::CellGrid grid(columns, rows);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c)
      grid.At(r, c) = {static_cast<char16_t>(u'a' + (r + c) % 26), 0x1E};
  return grid;
}

// The window is larger than the 80 x 25 page on both sides, so it has cells that the page does not
// cover.
TEST(WindowsCells, PageOverTheUsersWindow) {
  windows::CellGrid user = Window(100, 30);
  user.At(0, 0) = {u'\u20AC', 0xC7};  // no such glyph in code page 437; a bright background
  std::array<uint8_t, pc::TextPageBytes> userPage{}, page{};
  windows::PageFromWindow(user, userPage.data());
  EXPECT_EQ(userPage[0], '?');
  EXPECT_EQ(userPage[1], 0xC7);
  page = userPage;
  page[static_cast<size_t>(pc::CellOffset(1, 1))] = 0xDB;  // a full block, blinking red on blue
  page[static_cast<size_t>(pc::CellOffset(1, 1) + 1)] = 0x94;
  // Only the character byte changes; the attribute beside it is still the window's 0x1E.
  page[static_cast<size_t>(pc::CellOffset(2, 2))] = 'X';
  bool blinks = false;
  const windows::CellGrid on =
      windows::ComposeCells(user, userPage.data(), page.data(), true, blinks);
  EXPECT_TRUE(blinks);
  EXPECT_EQ(on.columns, 100);
  EXPECT_EQ(on.At(0, 0), user.At(0, 0)) << "a cell the program left shows as the user had it";
  EXPECT_EQ(on.At(29, 99), user.At(29, 99)) << "beyond the page";
  // Bit 7 of 0x94 means blinking on the page but a bright background in a console cell, so it is
  // taken out: 0x94 becomes 0x14.
  EXPECT_EQ(on.At(1, 1), (windows::ConsoleCell{u'\u2588', 0x14}));
  EXPECT_EQ(on.At(2, 2), (windows::ConsoleCell{u'X', 0x1E}));
  const windows::CellGrid off =
      windows::ComposeCells(user, userPage.data(), page.data(), false, blinks);
  // In the hidden phase the foreground takes the background's number, 0x14 becoming 0x11. The 'X'
  // does not blink and is the same in both phases.
  EXPECT_EQ(off.At(1, 1), (windows::ConsoleCell{u'\u2588', 0x11}))
      << "the glyph in the background's colour";
  EXPECT_EQ(off.At(2, 2), on.At(2, 2));
}

TEST(WindowsCells, SmallWindowShowsWhatFits) {
  const windows::CellGrid user = Window(60, 20);
  std::array<uint8_t, pc::TextPageBytes> userPage{}, page{};
  windows::PageFromWindow(user, userPage.data());
  EXPECT_EQ(userPage[static_cast<size_t>(pc::CellOffset(24, 79))], ' ') << "no cell there";
  page = userPage;
  page[static_cast<size_t>(pc::CellOffset(19, 59))] = 'Z';
  // Outside the 60 x 20 window: this change must be dropped without writing past the grid.
  page[static_cast<size_t>(pc::CellOffset(24, 79))] = 'Q';
  // Starts true, so the false expected below has to be set by the call.
  bool blinks = true;
  const windows::CellGrid shown =
      windows::ComposeCells(user, userPage.data(), page.data(), true, blinks);
  EXPECT_FALSE(blinks);
  EXPECT_EQ(shown.columns * shown.rows, 1200);
  EXPECT_EQ(shown.At(19, 59).character, u'Z');
}

// Runs the real program on the emulated machine, then turns its text page into lines down to the
// cursor's row. The 'u' row at the bottom would show up as extra lines if more were taken.
TEST(WindowsCells, HelpAsACommandWritesIt) {
  emu::MachineConfig config;
  config.commandTail = " /?";
  emu::Machine machine(config);
  // The user's last row, which the help screen leaves alone.
  for (int c = 0; c < pc::TextColumns; ++c) machine.TextPage()[pc::CellOffset(24, c)] = 'u';
  emu::Run(machine, DrivoluxMain);
  const std::vector<std::u16string> lines =
      windows::HelpLines(machine.TextPage(), machine.CursorRow());
  // The page's rows as the DOS screen has them: the text, the empty rows
  // between it and the credit block, the credit block.
  ASSERT_EQ(lines.size(), 22u);
  EXPECT_EQ(lines[0], u"             ............. Drivolux Help .............");
  EXPECT_EQ(lines[2], u"DRIVOLUX /F /Txxx");
  EXPECT_EQ(lines[10], u"         DRIVOLUX /F /T45   [pause 45 seconds and scan floppies]");
  for (size_t i = 11; i < 15; ++i) EXPECT_EQ(lines[i], u"") << "line " << i;
  // Leading blanks are skipped, so the credit block's indent is not pinned here.
  EXPECT_EQ(lines[15].substr(lines[15].find_first_not_of(u' ')), u"Version 1.0 - Dec 1990");
  EXPECT_EQ(lines[21].substr(lines[21].find_first_not_of(u' ')), u"Quill Marrowvane");
}

// The tail keeps the blank before it, and a blank inside the quoted name does not end the name.
// Characters go to code page 437: U+00E9 becomes 0x82, and U+20AC, which it lacks, becomes '?'.
TEST(WindowsCommandTail, WhatFollowsTheProgramsName) {
  EXPECT_EQ(windows::CommandTailOf(L"\"C:\\Program Files\\drivolux.exe\" /F /T45"), " /F /T45");
  EXPECT_EQ(windows::CommandTailOf(L"drivolux /?"), " /?");
  EXPECT_EQ(windows::CommandTailOf(L"drivolux"), "");
  EXPECT_EQ(windows::CommandTailOf(L"drivolux \u00E9\u20AC"), " \x82?");
}

// A tail longer than the 126 bytes DOS holds: what the program reads from
// it is what it would read from the whole tail, in a tail that fits.
TEST(WindowsCommandTail, ALongTailKeepsItsSwitches) {
  // Longer than 126 by itself, so each tail built with it has to be shortened.
  const std::wstring filler(130, L'x');
  // The expected tails show the rules: /f comes back as /F and ahead of a /t typed before it, /h
  // as /?, and a switch counts even straight after other text. A /t keeps up to four characters of
  // its value, "5xxx" or, past the blank, "45 /". Filler without a switch leaves nothing.
  const struct {
    std::wstring tail;
    std::string expected;
  } cases[] = {
      {L" " + filler + L" /f", " /F"},
      {L" " + filler + L" /t 45 /F", " /F /t 45 /"},
      {L" " + filler + L" /T:-1", " /T:-1"},
      {L" /T5" + filler, " /T5xxx"},
      {L" " + filler + L"/t", " /t"},
      {L" " + filler + L" /h", " /?"},
      {L" " + filler + L" /? /F /T9", " /? /F /T9"},
      {L" " + filler, ""},
  };
  for (const auto& c : cases) {
    const std::string tail = windows::CommandTailOf((L"drivolux" + c.tail).c_str());
    EXPECT_EQ(tail, c.expected) << tail.size();
  }
  // One blank and 125 letters make exactly 126 bytes, the longest tail that must not be shortened;
  // it has no switch, so shortening would show.
  const std::string fits = " " + std::string(125, 'y');
  EXPECT_EQ(windows::CommandTailOf((L"drivolux " + std::wstring(125, L'y')).c_str()), fits)
      << "a tail that fits is kept as typed";
}

}  // namespace
