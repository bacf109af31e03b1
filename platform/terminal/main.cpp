// drivolux at a Linux shell: the program on the emulated PC, whose drives are
// the mounted filesystems, whose screen is the terminal and whose keyboard is
// the terminal's.
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/main_sequence.h"
#include "platform/emulated/machine.h"
#include "platform/host/machine_config.h"
#include "platform/terminal/command/help_text.h"
#include "platform/terminal/command/options.h"
#include "platform/terminal/drives/drive_map.h"
#include "platform/terminal/drives/file_text.h"
#include "platform/terminal/drives/left_out.h"
#include "platform/terminal/drives/mount_table.h"
#include "platform/terminal/drives/report_drives.h"
#include "platform/terminal/drives/space_scan.h"
#include "platform/terminal/local_clock.h"
#include "platform/terminal/process/run.h"
#include "platform/terminal/process/terminal_control.h"
#include "platform/terminal/report/json_report.h"
#include "platform/terminal/report/no_screen.h"
#include "platform/terminal/screen/full_screen.h"
#include "platform/terminal/screen/normal_screen.h"
#include "platform/terminal/screen/plain_text.h"
#include "platform/terminal/screen/terminal_screen.h"
#include "platform/terminal/screen/terminfo.h"

namespace {

constexpr int UsageError = 2;  // the command line was wrong

emu::MachineConfig ConfigFor(terminal::Palette palette, std::string commandTail) {
  return host::HostMachine(
      palette == terminal::Palette::Mono ? emu::Adapter::Monochrome : emu::Adapter::Colour,
      std::move(commandTail));
}

// The program's own help screen, drawn on an emulated PC that nobody sees,
// as text for standard output; in colour on a terminal that has the
// strings for it (Terminal: null when output is no terminal).
std::string HelpOutput(terminal::Palette palette, const terminal::Capabilities* terminal) {
  emu::Machine machine(ConfigFor(palette, "/H"));
  emu::Run(machine, DrivoluxMain);
  return terminal::HelpText(machine.TextPage(), machine.CursorRow(), palette, terminal);
}

// Exit code 1 and the message when the run failed: standard output could
// not be written. (A mount table that cannot be read ends the run before it
// starts: FindReportDrives.)
int EndOfRun(int code) {
  if (terminal::RunFailed()) {
    std::fputs(terminal::RunFailureLine().c_str(), stderr);
    return 1;
  }
  return code;
}

// The end of a run for scripts (--json): the document, when the run found
// what it reports; a run that failed writes its message alone, so that no
// script takes a document for its result.
int EndOfJsonRun(const terminal::MountSource& drives, int code) {
  const int helperError = terminal::HelperStartError();
  if (helperError != 0) {
    std::fprintf(stderr, "drivolux: cannot start a helper to ask a filesystem: %s\n",
                 std::strerror(helperError));
    return 1;
  }
  if (!terminal::RunFailed()) {
    terminal::WriteOutput(
        terminal::JsonReport(terminal::ReportedDrives(drives.Letters()), drives.Omissions()));
  }
  return EndOfRun(code < 0 ? 0 : code);
}

}  // namespace

int main(int argc, char** argv) {
  terminal::InstallOutOfMemoryHandler();
  terminal::HoldClosedStandardFiles();
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  // Paths are looked up later, where one that does not answer cannot hold
  // the program; the words that read as switches are kept, since whether
  // they are files decides whether the command line is wrong.
  std::vector<std::string> questioned;
  const terminal::ParsedCommandLine commandLine =
      terminal::ParseCommandLine(arguments, [&questioned](const std::string& word) {
        questioned.push_back(word);
        return 0;
      });
  if (!commandLine.error.empty()) {
    std::fprintf(stderr, "%s\n", commandLine.error.c_str());
    return UsageError;
  }
  terminal::Options options = commandLine.options;

  // Full screen on a terminal that can place the cursor; plain text on
  // anything else (a file, a pipe, TERM=dumb).
  const bool onScreen = isatty(STDOUT_FILENO) != 0;
  const char* noColor = std::getenv("NO_COLOR");
  bool fullScreen = false;
  terminal::Palette palette = terminal::ChoosePalette(noColor, 16, 256);
  // The terminal's entry is read once, here; a run for scripts draws
  // nothing and needs none.
  terminal::Capabilities capabilities;
  if (onScreen && !options.json) {
    capabilities = terminal::ReadCapabilities(STDOUT_FILENO);
    fullScreen = capabilities.CanPlaceCursor();
    palette = terminal::PaletteOf(capabilities, noColor);
  }

  if (options.help || options.helpScreen || options.version) {
    terminal::WriteOutput(options.help ? terminal::UsageText()
                          : options.helpScreen
                              ? HelpOutput(palette, fullScreen ? &capabilities : nullptr)
                              : terminal::VersionText());
    return EndOfRun(0);
  }

  terminal::ReportDrives found;
  if (const std::optional<int> code = terminal::FindReportDrives(arguments, questioned, options, found))
    return *code;

  // Output that is no terminal leaves the terminal as the shell has it:
  // there is nothing to give back on a signal, and each signal keeps what it
  // does.
  if (onScreen && !options.json) terminal::InstallSignalHandlers();
  emu::Machine machine(ConfigFor(palette, terminal::DosCommandTail(options)));
  // The frame the program owes while the scan keeps it busy.
  terminal::DueWork owed;
  const bool floppies = options.floppies;
  std::function<terminal::ScanOutcome()> scan = [&found, &owed, floppies]() {
    if (found.selected) return *found.selected;
    return terminal::ScanMountTable(
        found.entries, std::chrono::steady_clock::now() + terminal::ScanDeadline, floppies, &owed);
  };
  terminal::MountSource drives(scan);
  std::unique_ptr<host::Presentation> presentation;
  if (options.json) {
    presentation = std::make_unique<terminal::NoScreen>(machine);
  } else if (fullScreen) {
    presentation =
        std::make_unique<terminal::FullScreen>(machine, drives, palette, capabilities, owed);
  } else {
    // Output that is no terminal has nobody to wait for.
    presentation = std::make_unique<terminal::PlainText>(
        machine, drives,
        onScreen ? terminal::PlainText::Waits::ForKeys : terminal::PlainText::Waits::None);
  }
  machine.onDriveScan = [&presentation](emu::Machine&) { presentation->BeforeScan(); };
  machine.SetDriveSource(&drives);
  // Where the program draws each drive, for the legend.
  machine.onTextWrite = [&drives](emu::Machine& m, int cell) {
    drives.Written(m.TextPage(), cell);
  };
  machine.SetClockSource(terminal::LocalClock);
  machine.onKeyboardPoll = [&presentation](emu::Machine&, uint64_t) {
    presentation->OnKeyboardPoll();
  };
  machine.onIdle = [&presentation](emu::Machine&, uint32_t hundredths) {
    presentation->OnIdle(hundredths);
  };

  const int code = emu::Run(machine, DrivoluxMain);
  presentation->Finish();
  for (const std::string& line : found.pathErrors) std::fprintf(stderr, "%s\n", line.c_str());
  // A path asked for and not shown fails the run, as df's do.
  const bool pathNotShown = !found.pathErrors.empty() || !drives.Omissions().empty.empty();
  if (options.json) {
    const int end = EndOfJsonRun(drives, code);
    return pathNotShown && end == 0 ? 1 : end;
  }
  // Filesystems never asked are no news beside the reason they were not.
  const int helperError = terminal::HelperStartError();
  if (helperError != 0) {
    std::fprintf(stderr, "drivolux: cannot start a helper to ask a filesystem: %s\n",
                 std::strerror(helperError));
  } else {
    for (const std::string& line : terminal::LeftOutLines(drives.Omissions())) {
      std::fprintf(stderr, "%s\n", line.c_str());
    }
  }
  const int end = EndOfRun(code < 0 ? 0 : code);
  return helperError != 0 || pathNotShown ? 1 : end;
}
