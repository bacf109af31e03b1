#include "platform/terminal/command/help_text.h"

#include "platform/host/page_text.h"
#include "platform/pc_layout.h"

namespace terminal {
namespace {

// The help screen speaks of the DOS switches; at a shell the same switches
// take the shell's forms too, and the command takes paths.
constexpr const char* ShellLines =
    "At a Linux shell: drivolux [OPTION]... [PATH]...\n"
    " -f, /F              include the floppy drives A: and B:\n"
    " -t N, /T N, /TN (also -tN, /T:N)\n"
    "                     keep each page up N seconds, rounded to whole seconds,\n"
    "                     from above 0 to 999; a negative N: until a key is\n"
    "                     pressed; 0 or more than 999: the default of 30 seconds\n"
    " -h, --help, /H, /?  show this help\n"
    " -V, --version       show the version\n"
    " --                  end the options: every argument after it is a PATH\n"
    " PATH                show only the filesystems that hold these files or\n"
    "                     directories, each under its letter of the full report\n"
    "Exit status:\n"
    " 0  the report was shown, or the help or the version written\n"
    " 1  the mount table could not be read, a filesystem could not be asked, the\n"
    "    output could not be written, or memory ran out\n"
    " 2  the command line is wrong\n"
    "When standard output is not a terminal, the pages are written one after\n"
    "another, with no wait.\n";

}  // namespace

std::string HelpText(const uint8_t* page, int cursorRow, Palette palette,
                     const TerminalControls* controls) {
  std::string out = PageRowsText(page, 0, cursorRow, palette, controls);
  out += ShellLines;
  // The credit block, one empty line above it as below the help text.
  const host::RowSpan credits = host::FilledRows(page, cursorRow, pc::TextRows);
  if (credits.first < credits.end) {
    out += '\n' + PageRowsText(page, credits.first, credits.end, palette, controls);
  }
  return out;
}

std::string VersionText() { return "drivolux " DRIVOLUX_VERSION "\n"; }

}  // namespace terminal
