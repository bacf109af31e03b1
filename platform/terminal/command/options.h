// The command line of drivolux at a Linux shell: the program's switches in
// their DOS form (/F, /T n, /H, /?) and as a shell user writes them (-f,
// -t n, -h, --help, --version), the shell's own --json, paths, and what is
// wrong with it. What the
// run is given is the DOS program's own command tail, so that the program
// reads its switches as it always does.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace terminal {

struct Options {
  bool help = false;        // the shell's help: -h, --help
  bool helpScreen = false;  // the program's own help screen: /H, /?
  bool version = false;
  bool floppies = false;
  // The report as one JSON document for scripts: nothing drawn, no wait.
  bool json = false;
  // The seconds given with the time-out switch, as a number; none: 30.
  std::optional<double> timeout;
  // Files and directories whose filesystems alone are shown.
  std::vector<std::string> paths;
};

// What was read, or the one line that says what was not understood.
struct ParsedCommandLine {
  Options options;
  std::string error;  // empty when the command line is right
};

// 0 when Path names a file or directory that exists, else the errno that
// says why it does not.
using PathCheck = std::function<int(const std::string& Path)>;

// Reads the arguments after the program's name. An argument that reads as a
// switch is one; any other names a file or directory. A word that reads as a
// switch and is none ("-x", "/X") is wrong unless Check finds a file of that
// name; any other path is taken whatever Check says, for the run to look up;
// after "--" every argument is a path. The time-out switch takes its number
// from the rest of its argument or from the next one; the last one given
// counts. The first argument that is wrong ends the reading.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& Arguments,
                                   const PathCheck& Check);

// A time-out's text as a number: an optional sign, digits with at most one
// point, an optional exponent (e or E, an optional sign, digits), and
// nothing else.
std::optional<double> ReadSeconds(const std::string& Text);

// The command tail that gives the DOS program these options' effect (the
// help and the version are the terminal's own and never reach it): "/F" for
// the floppies; for the time-out the seconds the program itself makes of the
// number: a whole number from 1 to 999, "/T.4" for 0 s (from above 0 to
// 0.5), "/T-1" for a wait for a key only (a negative number), nothing for the
// default (0, or above 999).
std::string DosCommandTail(const Options& O);

}  // namespace terminal
