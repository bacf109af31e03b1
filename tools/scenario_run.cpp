/*
 * Runs DrivoluxMain on an emulated machine prepared from a fixture and turns what appeared on its
 * text page into readable text. Control stays with the program during the run. Two callbacks, one
 * on DOS calls and one on keyboard polls, push the fixture's keys at their moments, and the poll
 * callback also records the page when it has changed. Both share the answered poll and the result
 * through captured locals of RunScenario. The formatting functions work on the recorded copies
 * alone, so they need no machine.
 */
#include "tools/scenario_run.h"

#include <cstdio>
#include <cstring>

#include "app/main_sequence.h"
#include "platform/dos_facts.h"
#include "platform/text/cp437.h"
#include "platform/text/utf8.h"

namespace scenario {

namespace {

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
  // A NUL cell is shown, not left blank: a page that should hold text there
  // stands out.
  std::string Text;
  text::AppendUtf8(Text, Character == 0 ? U'\u2400' : text::Cp437ToUnicode(Character));
  return Text;
}

// Row counts from 1 and must not exceed pc::TextRows; it is not checked. The character byte lies
// at the cell's offset and its attribute one byte after. The result holds 80 characters but
// usually more bytes, since characters outside ASCII take two or three in UTF-8.
std::string RowText(const std::array<uint8_t, PageBytes>& Page, int Row) {
  std::string Text;
  for (int Column = 0; Column < pc::TextColumns; ++Column) {
    Text += Cp437ToUtf8(Page[static_cast<size_t>(pc::CellOffset(Row - 1, Column))]);
  }
  return Text;
}

void FillPattern(uint8_t* Page, int Cells) {
  for (int Cell = 0; Cell < Cells; ++Cell) {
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
  // The pattern must be in place before the copy below, which is both the reported user screen and
  // the page the first poll is compared with.
  if (Setup.screen == UserScreen::Pattern)
    FillPattern(Machine.TextPage(), Setup.config.textRows * pc::TextColumns);
  std::memcpy(Result.userScreen.data(), Machine.TextPage(), PageBytes);

  auto Press = [](emu::Machine& Pc, const FixtureKey& Key) {
    if (Key.ctrlBreak) {
      Pc.PressCtrlBreak();
    } else {
      Pc.PushKey(Key.keyWord);
    }
  };
  for (const FixtureKey& Key : Setup.keys) {
    if (Key.moment == KeyMoment::Before) Press(Machine, Key);
  }
  // Read before the program starts, so that the comparison after the run shows whether both
  // handlers were put back.
  const pc::FarAddress CtrlBreakVector = Machine.GetVector(pc::dos::CtrlBreakVector);
  const pc::FarAddress CtrlCVector = Machine.GetVector(pc::dos::CtrlCVector);
  Result.breakOnAtStart = Machine.BreakOn();
  const uint8_t* Video = Machine.Memory() + (uint32_t{pc::ColourTextSegment} << 4);
  Result.videoBefore.assign(Video, Video + pc::ColourWindowBytes);

  // The keys that arrive after a poll, once that poll has been answered.
  std::optional<uint64_t> AnsweredPoll;
  // Keys for poll 5 are pushed at the next DOS call or the next poll, whichever comes first. The
  // reset keeps the other callback from pushing them again.
  auto PressAfter = [&](emu::Machine& Pc) {
    if (!AnsweredPoll) return;
    for (const FixtureKey& Key : Setup.keys) {
      if (Key.moment == KeyMoment::AfterPoll && Key.poll == *AnsweredPoll) Press(Pc, Key);
    }
    AnsweredPoll.reset();
  };
  bool ScanKeysGiven = false;
  uint64_t DosCalls = 0;
  Machine.onDosCall = [&](emu::Machine& Pc, uint16_t Ax) {
    PressAfter(Pc);
    // Counted before the comparison, so a BeforeCall key whose poll field is 1 arrives at the
    // first DOS call; for such keys that field is a call number.
    ++DosCalls;
    for (const FixtureKey& Key : Setup.keys) {
      if (Key.moment == KeyMoment::BeforeCall && Key.poll == DosCalls) Press(Pc, Key);
    }
    namespace dos = pc::dos;
    if (pc::High(Ax) == dos::VersionFunction && !Result.scan) Result.scan = Take(Pc, "scan");
    // Free space can be asked for in two ways: by a function number in AH alone, or by a function
    // and subfunction that fill all of AX. The first query of either kind releases the AtScan
    // keys, and the flag holds them back from later ones.
    const bool FreeSpaceQuery = pc::High(Ax) == dos::FreeSpaceFunction ||
                                Ax == pc::Word(dos::FatFunction, dos::ExtendedFreeSpace);
    if (!FreeSpaceQuery || ScanKeysGiven) return;
    ScanKeysGiven = true;
    for (const FixtureKey& Key : Setup.keys) {
      if (Key.moment == KeyMoment::AtScan) Press(Pc, Key);
    }
  };

  std::array<uint8_t, PageBytes> Shown = Result.userScreen;
  int Waits = 0;
  Machine.onKeyboardPoll = [&](emu::Machine& Pc, uint64_t Poll) {
    // Must come before AnsweredPoll is overwritten, or the keys due after the previous poll would
    // be lost.
    PressAfter(Pc);
    AnsweredPoll = Poll;
    // Thrown before the page is compared, so a change first seen at this poll appears only in the
    // closing snapshot.
    if (Poll >= Setup.pollLimit) throw PollLimitReached{};
    // Characters and attributes both count as a change; a cursor that merely moved does not.
    if (std::memcmp(Shown.data(), Pc.TextPage(), PageBytes) != 0) {
      std::memcpy(Shown.data(), Pc.TextPage(), PageBytes);
      Result.snapshots.push_back(
          Take(Pc, "wait " + std::to_string(++Waits) + ", poll " + std::to_string(Poll)));
    }
    // Pushed after the snapshot, which therefore shows the page as it was before the program could
    // react to the key.
    for (const FixtureKey& Key : Setup.keys) {
      if (Key.moment == KeyMoment::AtPoll && Key.poll == Poll) Press(Pc, Key);
    }
    if (Setup.clockStep != 0) Pc.AdvanceClock(Setup.clockStep);
  };

  try {
    // When the poll limit stops the run, this assignment never happens and exitCode keeps its
    // initial -1.
    Result.exitCode = emu::Run(Machine, DrivoluxMain);
    Result.ended = Result.exitCode >= 0 && !Machine.EndedByBreak();
  } catch (const PollLimitReached&) {
    Result.pollLimitHit = true;
  }
  Result.polls = Machine.KeyboardPolls();
  Result.promptReached = Machine.PromptReached();
  Result.diskettePromptReached = Machine.DiskettePromptReached();
  Result.criticalErrors = Machine.CriticalErrors();
  Result.endedByBreak = Machine.EndedByBreak();
  Result.breaksCaught = Machine.BreaksCaught();
  Result.breakPending = Machine.BreakPending();
  Result.breakOnAfter = Machine.BreakOn();
  Result.breakVectorsKept = Machine.GetVector(pc::dos::CtrlBreakVector) == CtrlBreakVector &&
                            Machine.GetVector(pc::dos::CtrlCVector) == CtrlCVector;
  Result.dosOutput = Machine.DosOutput();
  Result.videoAfter.assign(Video, Video + pc::ColourWindowBytes);
  // The poll limit is tested first, then the break, so an exit code is named only when neither
  // applies. This last snapshot is added even if the page equals the one before it.
  std::string Label = Result.pollLimitHit  ? "stopped after " + std::to_string(Setup.pollLimit) +
                                                 " polls"
                      : Result.endedByBreak ? "ended by DOS at a break"
                                            : "end, exit " + std::to_string(Result.exitCode);
  Result.snapshots.push_back(Take(Machine, Label));
  return Result;
}

std::string FormatSnapshot(const Snapshot& Shot, bool Attributes) {
  std::string Text = "=== " + Shot.label + ", cursor " + std::to_string(Shot.cursorRow) + "," +
                     std::to_string(Shot.cursorColumn) + "\n";
  // Rows count from 1 here because RowText subtracts one; the attribute loop below calls
  // CellOffset itself and counts from 0.
  for (int Row = 1; Row <= pc::TextRows; ++Row) Text += "|" + RowText(Shot.page, Row) + "|\n";
  if (!Attributes) return Text;
  Text += "--- attributes\n";
  // Two hex digits and the terminating NUL; a byte never needs more, as its largest value prints
  // as FF.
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

// The headings described here are put together in RunScenario and FormatSnapshot, so a change to a
// label there has to be repeated in this text.
const char* ScenarioFormatHelp() {
  return R"(Output: one block per snapshot. The page is taken at every wait (the first
keyboard poll after the page changed) and once at the end of the run.

  === wait N, poll P, cursor R,C        heading (cursor 1-based, row,column)
  === end, exit E, cursor R,C           the last block, after the program ended
  === ended by DOS at a break, cursor R,C
                                        the last block instead, when DOS's own
                                        Ctrl+C handler ended the program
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
