#include "tools/scenario_run.h"

#include <cstdio>
#include <cstring>

#include "app/main_sequence.h"

namespace scenario {

namespace {

constexpr char16_t Cp437[256] = {
    0x2400, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
    ' ', '!', '"', '#', '$', '%', '&', '\'', '(', ')', '*', '+', ',', '-', '.', '/',
    '0', '1', '2', '3', '4', '5', '6', '7', '8', '9', ':', ';', '<', '=', '>', '?',
    '@', 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O',
    'P', 'Q', 'R', 'S', 'T', 'U', 'V', 'W', 'X', 'Y', 'Z', '[', '\\', ']', '^', '_',
    '`', 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l', 'm', 'n', 'o',
    'p', 'q', 'r', 's', 't', 'u', 'v', 'w', 'x', 'y', 'z', '{', '|', '}', '~', 0x2302,
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Ends a run that has polled for longer than the fixture allows.
struct PollLimitReached {};

Snapshot Take(const emu::Machine& Machine, std::string Label) {
  Snapshot Shot;
  Shot.label = std::move(Label);
  std::memcpy(Shot.page.data(), Machine.TextPage(), PageBytes);
  Shot.cursorRow = Machine.CursorRow() + 1;
  Shot.cursorColumn = Machine.CursorColumn() + 1;
  Shot.cursorShape = Machine.CursorShape();
  return Shot;
}

}  // namespace

std::string Cp437ToUtf8(uint8_t Character) {
  const char16_t Code = Cp437[Character];
  std::string Text;
  if (Code < 0x80) {
    Text += static_cast<char>(Code);
  } else if (Code < 0x800) {
    Text += static_cast<char>(0xC0 | (Code >> 6));
    Text += static_cast<char>(0x80 | (Code & 0x3F));
  } else {
    Text += static_cast<char>(0xE0 | (Code >> 12));
    Text += static_cast<char>(0x80 | ((Code >> 6) & 0x3F));
    Text += static_cast<char>(0x80 | (Code & 0x3F));
  }
  return Text;
}

std::string RowText(const std::array<uint8_t, PageBytes>& Page, int Row) {
  std::string Text;
  for (int Column = 0; Column < pc::TextColumns; ++Column) {
    Text += Cp437ToUtf8(Page[static_cast<size_t>(pc::CellOffset(Row - 1, Column))]);
  }
  return Text;
}

void FillPattern(uint8_t* Page) {
  for (int Cell = 0; Cell < pc::TextCells; ++Cell) {
    // Printable characters and attributes that change from cell to cell and
    // from row to row, none of them a blank in 07h.
    Page[Cell * 2] = static_cast<uint8_t>(0x21 + (Cell * 7) % 0x5E);
    Page[Cell * 2 + 1] = static_cast<uint8_t>(0x10 + (Cell * 13) % 0xEF);
  }
}

RunResult RunScenario(const Fixture& Setup) {
  RunResult Result;
  emu::Machine Machine(Setup.config);
  for (const FixtureDrive& Drive : Setup.drives) Machine.SetDrive(Drive.letter, Drive.drive);
  Machine.SetClock(Setup.date, Setup.time);
  if (Setup.screen == UserScreen::Pattern) FillPattern(Machine.TextPage());
  std::memcpy(Result.userScreen.data(), Machine.TextPage(), PageBytes);

  for (const FixtureKey& Key : Setup.keys) {
    if (Key.moment == KeyMoment::Before) Machine.PushKey(Key.keyWord);
  }
  bool ScanKeysGiven = false;
  Machine.onDosCall = [&](emu::Machine& Pc, uint16_t Ax) {
    if ((Ax >> 8) == 0x30 && !Result.scan) Result.scan = Take(Pc, "scan");
    const bool FreeSpaceQuery = (Ax >> 8) == 0x36 || Ax == 0x7303;
    if (!FreeSpaceQuery || ScanKeysGiven) return;
    ScanKeysGiven = true;
    for (const FixtureKey& Key : Setup.keys) {
      if (Key.moment == KeyMoment::AtScan) Pc.PushKey(Key.keyWord);
    }
  };

  std::array<uint8_t, PageBytes> Shown = Result.userScreen;
  int Waits = 0;
  Machine.onKeyboardPoll = [&](emu::Machine& Pc, uint64_t Poll) {
    if (Poll >= Setup.pollLimit) throw PollLimitReached{};
    if (std::memcmp(Shown.data(), Pc.TextPage(), PageBytes) != 0) {
      std::memcpy(Shown.data(), Pc.TextPage(), PageBytes);
      Result.snapshots.push_back(
          Take(Pc, "wait " + std::to_string(++Waits) + ", poll " + std::to_string(Poll)));
    }
    for (const FixtureKey& Key : Setup.keys) {
      if (Key.moment == KeyMoment::AtPoll && Key.poll == Poll) Pc.PushKey(Key.keyWord);
    }
    if (Setup.clockStep != 0) Pc.AdvanceClock(Setup.clockStep);
  };

  try {
    Result.exitCode = emu::Run(Machine, DrivoluxMain);
    Result.ended = Result.exitCode >= 0;
  } catch (const PollLimitReached&) {
    Result.pollLimitHit = true;
  }
  Result.polls = Machine.KeyboardPolls();
  Result.promptReached = Machine.PromptReached();
  Result.diskettePromptReached = Machine.DiskettePromptReached();
  Result.criticalErrors = Machine.CriticalErrors();
  std::string Label = Result.pollLimitHit ? "stopped after " + std::to_string(Setup.pollLimit) +
                                                " polls"
                                          : "end, exit " + std::to_string(Result.exitCode);
  Result.snapshots.push_back(Take(Machine, Label));
  return Result;
}

std::string FormatSnapshot(const Snapshot& Shot, bool Attributes) {
  std::string Text = "=== " + Shot.label + ", cursor " + std::to_string(Shot.cursorRow) + "," +
                     std::to_string(Shot.cursorColumn) + "\n";
  for (int Row = 1; Row <= pc::TextRows; ++Row) Text += "|" + RowText(Shot.page, Row) + "|\n";
  if (!Attributes) return Text;
  Text += "--- attributes\n";
  char Hex[3];
  for (int Row = 0; Row < pc::TextRows; ++Row) {
    for (int Column = 0; Column < pc::TextColumns; ++Column) {
      std::snprintf(Hex, sizeof Hex, "%02X",
                    Shot.page[static_cast<size_t>(pc::CellOffset(Row, Column) + 1)]);
      Text += Hex;
    }
    Text += "\n";
  }
  return Text;
}

std::string FormatRun(const RunResult& Result, bool Attributes) {
  std::string Text;
  for (const Snapshot& Shot : Result.snapshots) Text += FormatSnapshot(Shot, Attributes);
  return Text;
}

const char* ScenarioFormatHelp() {
  return R"(Output: one block per snapshot. The page is taken at every wait (the first
keyboard poll after the page changed) and once at the end of the run.

  === wait N, poll P, cursor R,C        heading (cursor 1-based, row,column)
  === end, exit E, cursor R,C           the last block, after the program ended
  === stopped after N polls, cursor R,C the last block instead, when the run
                                        reached the fixture's poll limit
  |<80 characters>|                     25 rows of text, code page 437 shown as
                                        UTF-8 (00h as U+2400, FFh as U+00A0)
  --- attributes                        with --attributes: 25 rows of 80
  1F1F...                               attribute bytes, two hex digits a cell
  note: DOS's critical-error prompt was reached
                                        a last line, when a critical error got
                                        as far as DOS's own prompt
  note: DOS's "Insert diskette" prompt was reached
                                        a last line, when a letter that does
                                        not own the one floppy drive now was
                                        asked about (see floppy-drives)

Exit status: 0 when the program ended, 1 when the run was stopped at the poll
limit, 2 when the arguments or the fixture are at fault.
)";
}

}  // namespace scenario
