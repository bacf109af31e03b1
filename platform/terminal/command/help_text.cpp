#include "platform/terminal/command/help_text.h"

#include "platform/host/page_text.h"
#include "platform/pc_layout.h"

namespace terminal {
namespace {

// The shell's help. Each option's line starts with its switches, two
// blanks in, and its text stands in column 23 (lines that go on are
// indented so), so that a script can take the options from it; each exit
// status has a line of its own. It fits a terminal of 24 rows with the
// prompt below it.
constexpr const char* Usage =
    "Usage: drivolux [OPTION]... [PATH]...\n"
    "Show how full each mounted filesystem is; with PATHs, only those holding them.\n"
    "\n"
    "  -f, /F              also the floppy drives A: and B:\n"
    "  -t N, -tN, /T N, /TN, /T:N\n"
    "                      keep each page up N seconds (above 0 to 999, rounded);\n"
    "                      a negative N: until a key; 0 or above 999: 30 seconds\n"
    "  --json              the report as JSON for scripts, drawn and waiting never\n"
    "  -h, --help          show this help\n"
    "  /H, /?              show the program's own help screen\n"
    "  -V, --version       show the version\n"
    "  --                  end the options: every argument after it is a PATH\n"
    "\n"
    "Each page stays up until a key or its time-out; F10 opens the About window,\n"
    "Ctrl+C ends the program. Output that is no terminal gets plain text, no wait.\n"
    "Exit status:\n"
    "  0    the report, the help or the version was shown\n"
    "  1    failed, or a PATH could not be shown (the reason on standard error)\n"
    "  2    the command line is wrong\n"
    "  130  ended by Ctrl+C\n"
    "Full documentation: man drivolux\n";

}  // namespace

std::string HelpText(const uint8_t* page, int cursorRow, Palette palette,
                     const Capabilities* terminal) {
  std::string out = PageRowsText(page, 0, cursorRow, palette, terminal);
  // The credit block, one empty line above it as below the help text.
  const host::RowSpan credits = host::FilledRows(page, cursorRow, pc::TextRows);
  if (credits.first < credits.end) {
    out += '\n' + PageRowsText(page, credits.first, credits.end, palette, terminal);
  }
  return out;
}

std::string UsageText() { return Usage; }

std::string VersionText() { return "drivolux " DRIVOLUX_VERSION "\n"; }

}  // namespace terminal
