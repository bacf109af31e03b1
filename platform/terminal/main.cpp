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
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "app/main_sequence.h"
#include "platform/emulated/machine.h"
#include "platform/host/local_clock.h"
#include "platform/terminal/command/help_text.h"
#include "platform/terminal/command/options.h"
#include "platform/terminal/drives/drive_map.h"
#include "platform/terminal/drives/file_text.h"
#include "platform/terminal/drives/left_out.h"
#include "platform/terminal/drives/mount_table.h"
#include "platform/terminal/drives/path_lookup.h"
#include "platform/terminal/drives/path_selection.h"
#include "platform/terminal/drives/space_scan.h"
#include "platform/terminal/process/run_failure.h"
#include "platform/terminal/process/standard_files.h"
#include "platform/terminal/process/standard_output.h"
#include "platform/terminal/process/terminal_restore.h"
#include "platform/terminal/screen/full_screen.h"
#include "platform/terminal/screen/normal_screen.h"
#include "platform/terminal/screen/plain_text.h"
#include "platform/terminal/screen/terminal_screen.h"
#include "platform/terminal/screen/terminfo.h"

namespace {

constexpr int UsageError = 2;  // the command line was wrong

emu::MachineConfig ConfigFor(terminal::Palette palette, std::string commandTail) {
  emu::MachineConfig config;
  config.adapter =
      palette == terminal::Palette::Mono ? emu::Adapter::Monochrome : emu::Adapter::Colour;
  config.dosMajor = 7;
  config.dosMinor = 10;
  config.enhancedKeyboard = true;
  config.mouseDriver = false;
  config.extendedFreeSpace = true;
  config.commandTail = std::move(commandTail);
  return config;
}

// The program's own help screen, drawn on an emulated PC that nobody sees,
// as text for standard output; in colour on a terminal that has the
// controls (Terminal: null when output is no terminal).
std::string HelpOutput(terminal::Palette palette, const terminal::Capabilities* terminal) {
  emu::Machine machine(ConfigFor(palette, "/H"));
  emu::Run(machine, DrivoluxMain);
  terminal::TerminalControls controls;
  if (terminal != nullptr) controls = terminal::ControlsOf(*terminal);
  return terminal::HelpText(machine.TextPage(), machine.CursorRow(), palette,
                            terminal != nullptr ? &controls : nullptr);
}

// Exit code 1 and the message when the run failed: standard output could
// not be written, the mount table could not be read.
int EndOfRun(int code) {
  if (terminal::RunFailed()) {
    std::fputs(terminal::RunFailureLine().c_str(), stderr);
    return 1;
  }
  return code;
}

// The drives of a run: the mount table, read once, and with paths on the
// command line the filesystems that hold them, already asked.
struct Drives {
  std::vector<terminal::MountEntry> entries;
  std::optional<terminal::ScanOutcome> selected;  // with paths: their drives alone
  std::vector<std::string> pathErrors;            // a line for each path not shown
};

// With paths, the scan is done here, beside their lookups (each in helpers,
// under the one deadline), so that a path whose filesystem does not answer
// costs no more time than that filesystem; what the full report leaves out
// for its type is asked after, with what is left of it. The command line is
// read once more by what the lookups found, for the words that read as
// switches. Gives the exit code when the run ends here: the mount table
// cannot be read, a word is no switch and no file, or no path can be shown
// (each named on standard error).
std::optional<int> FindDrives(const std::vector<std::string>& arguments,
                              terminal::Options& options, Drives& drives) {
  const std::optional<std::string> table = terminal::ReadFileText("/proc/self/mountinfo");
  if (!table) {
    // Not an empty report: the drives are unknown, not absent.
    std::fprintf(stderr, "drivolux: cannot read the mount table: %s\n", std::strerror(errno));
    return 1;
  }
  drives.entries = terminal::ParseMountInfo(*table);
  if (options.paths.empty()) return std::nullopt;
  const auto end = std::chrono::steady_clock::now() + terminal::ScanDeadline;
  std::vector<std::string> asked = options.paths;
  asked.push_back("/");  // for a root that the mount table does not list
  std::vector<terminal::PathFacts> facts;
  std::thread lookups([&facts, &asked, end] { facts = terminal::LookUpPaths(asked, end); });
  terminal::AskedMounts figures = terminal::AskMountFigures(
      terminal::SelectDriveMounts(drives.entries), drives.entries, end);
  lookups.join();
  const terminal::PathFacts root = facts.back();
  facts.pop_back();
  std::unordered_map<std::string, terminal::PathFacts> found;
  for (size_t i = 0; i < facts.size(); ++i) found.emplace(options.paths[i], facts[i]);
  const terminal::ParsedCommandLine reread =
      terminal::ParseCommandLine(arguments, [&found](const std::string& path) {
        const auto f = found.find(path);
        // One that did not answer is a path, named as such.
        return f != found.end() && f->second.answered ? f->second.error : 0;
      });
  if (!reread.error.empty()) {
    std::fprintf(stderr, "%s\n", reread.error.c_str());
    return UsageError;
  }
  options.paths = reread.options.paths;
  facts.clear();
  for (const std::string& p : options.paths) facts.push_back(found[p]);
  const terminal::PathsFound paths =
      terminal::FindPathFilesystems(options.paths, facts, root, drives.entries);
  drives.pathErrors = paths.errors;
  if (paths.selection.mountIds.empty()) {
    // Nothing to show: no empty report that a script could take for one.
    for (const std::string& line : drives.pathErrors) std::fprintf(stderr, "%s\n", line.c_str());
    if (const int error = terminal::HelperStartError()) {
      std::fprintf(stderr, "drivolux: cannot start a helper to ask a filesystem: %s\n",
                   std::strerror(error));
    }
    return 1;
  }
  // A floppy's letter is in the report only when the scan takes in A:.
  if (paths.selection.floppy) options.floppies = true;
  terminal::AskedMounts added =
      terminal::AskMountFigures(paths.selection.added, drives.entries, end);
  figures.mounts.insert(figures.mounts.end(), added.mounts.begin(), added.mounts.end());
  figures.notAsked += added.notAsked;
  drives.selected = terminal::LetterScan(std::move(figures));
  terminal::KeepSelected(*drives.selected, paths.selection);
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  terminal::InstallOutOfMemoryHandler();
  terminal::HoldClosedStandardFiles();
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  // Paths are looked up later, where one that does not answer cannot hold
  // the program.
  const terminal::ParsedCommandLine commandLine =
      terminal::ParseCommandLine(arguments, [](const std::string&) { return 0; });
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
  // The terminal's entry is read once, here.
  terminal::Capabilities capabilities;
  if (onScreen) {
    capabilities = terminal::ReadCapabilities(STDOUT_FILENO);
    fullScreen = capabilities.CanPlaceCursor();
    palette = terminal::PaletteOf(capabilities, noColor);
  }

  if (options.help || options.version) {
    terminal::WriteOutput(options.help ? HelpOutput(palette, fullScreen ? &capabilities : nullptr)
                                       : terminal::VersionText());
    return EndOfRun(0);
  }

  Drives found;
  if (const std::optional<int> code = FindDrives(arguments, options, found)) return *code;

  // Output that is no terminal leaves the terminal as the shell has it:
  // there is nothing to give back on a signal, and each signal keeps what it
  // does.
  if (onScreen) terminal::InstallSignalHandlers();
  emu::Machine machine(ConfigFor(palette, terminal::DosCommandTail(options)));
  // The frame the program owes while the scan keeps it busy.
  terminal::DueWork owed;
  std::function<terminal::ScanOutcome()> scan = [&found, &owed]() {
    if (found.selected) return *found.selected;
    return terminal::ScanMountTable(
        found.entries, std::chrono::steady_clock::now() + terminal::ScanDeadline, &owed);
  };
  terminal::MountSource drives(scan);
  std::unique_ptr<host::Presentation> presentation;
  if (fullScreen) {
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
  machine.SetClockSource(host::LocalClock);
  machine.onKeyboardPoll = [&presentation](emu::Machine&, uint64_t) {
    presentation->OnKeyboardPoll();
  };
  machine.onIdle = [&presentation](emu::Machine&, uint32_t hundredths) {
    presentation->OnIdle(hundredths);
  };

  const int code = emu::Run(machine, DrivoluxMain);
  presentation->Finish();
  for (const std::string& line : found.pathErrors) std::fprintf(stderr, "%s\n", line.c_str());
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
  // A path asked for and not shown fails the run, as df's do.
  const bool pathNotShown = !found.pathErrors.empty() || !drives.Omissions().empty.empty();
  return helperError != 0 || pathNotShown ? 1 : end;
}
