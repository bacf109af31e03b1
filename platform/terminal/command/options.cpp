#include "platform/terminal/command/options.h"

#include <cerrno>
#include <cstdlib>

#include "platform/terminal/drives/legend.h"

namespace terminal {
namespace {

constexpr const char* Hint = "; try 'drivolux --help'";
constexpr double LongestTimeout = 999;  // seconds; beyond it the default holds

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// What the user typed, as the message writes it back: escaped as the legend
// writes names, so that an argument's controls never reach the terminal.
std::string Quoted(const std::string& typed) { return "'" + SanitiseName(typed) + "'"; }

// What one argument turned out to be.
enum class Reading {
  Done,       // a switch, taken
  NotSwitch,  // no switch: a path, if it exists
  Error,      // a switch that is wrong; the error is set
};

class Reader {
 public:
  Reader(const std::vector<std::string>& arguments, const PathCheck& check)
      : arguments_(arguments), check_(check) {}

  ParsedCommandLine Read() {
    bool onlyPaths = false;
    for (next_ = 0; next_ < arguments_.size() && result_.error.empty();) {
      const std::string& argument = arguments_[next_++];
      if (onlyPaths) {
        TakePath(argument, false);
        continue;
      }
      if (argument == "--") {
        onlyPaths = true;
        continue;
      }
      Reading reading = Reading::NotSwitch;
      if (argument.size() > 1 && argument[0] == '/') {
        reading = ReadSlashSwitch(argument);
      } else if (argument.size() > 1 && argument[0] == '-') {
        reading = ReadDashSwitches(argument);
      }
      if (reading == Reading::NotSwitch) TakePath(argument, true);
    }
    return result_;
  }

 private:
  // /F, /H, /?, /T n, /Tn, /T:n, in either case.
  Reading ReadSlashSwitch(const std::string& argument) {
    const std::string rest = argument.substr(1);
    if (rest == "F" || rest == "f") {
      result_.options.floppies = true;
      return Reading::Done;
    }
    if (rest == "H" || rest == "h" || rest == "?") {
      result_.options.helpScreen = true;
      return Reading::Done;
    }
    if (rest[0] != 'T' && rest[0] != 't') return Reading::NotSwitch;
    if (rest.size() == 1) return ReadNextSeconds(argument);
    // The number may follow the T directly or after a colon, as on DOS; a
    // word that is no number there is a path that begins with /T.
    const size_t from = rest[1] == ':' ? 2 : 1;
    const std::optional<double> seconds = ReadSeconds(rest.substr(from));
    if (!seconds) return Reading::NotSwitch;
    result_.options.timeout = seconds;
    return Reading::Done;
  }

  // --help, --version, --json, and the letters f, h, ?, V, t grouped after one dash
  // ("-f", "-ft 5"); -t ends the group and takes the rest as its number,
  // or the next argument.
  Reading ReadDashSwitches(const std::string& argument) {
    if (argument == "--help") {
      result_.options.help = true;
      return Reading::Done;
    }
    if (argument == "--version") {
      result_.options.version = true;
      return Reading::Done;
    }
    if (argument == "--json") {
      result_.options.json = true;
      return Reading::Done;
    }
    if (argument[1] == '-') return Unknown(argument);
    Options taken = result_.options;
    for (size_t i = 1; i < argument.size(); ++i) {
      const char letter = argument[i];
      if (letter == 'f' || letter == 'F') {
        taken.floppies = true;
      } else if (letter == 'h' || letter == 'H' || letter == '?') {
        taken.help = true;
      } else if (letter == 'V') {
        taken.version = true;
      } else if (letter == 't' || letter == 'T') {
        const std::string name = std::string("-") + letter;
        if (i + 1 == argument.size()) {
          if (ReadNextSeconds(name) == Reading::Error) return Reading::Error;
          taken.timeout = result_.options.timeout;
        } else {
          const std::string value = argument.substr(i + 1);
          const std::optional<double> seconds = ReadSeconds(value);
          if (!seconds) return WrongSeconds(name, value);
          taken.timeout = seconds;
        }
        break;
      } else {
        return Unknown(argument);
      }
    }
    result_.options = taken;
    return Reading::Done;
  }

  // The number of a time-out switch given alone: the next argument.
  Reading ReadNextSeconds(const std::string& name) {
    if (next_ == arguments_.size()) {
      result_.error = "drivolux: " + Quoted(name) + " needs a number of seconds" + Hint;
      return Reading::Error;
    }
    const std::string& value = arguments_[next_++];
    const std::optional<double> seconds = ReadSeconds(value);
    if (!seconds) return WrongSeconds(name, value);
    result_.options.timeout = seconds;
    return Reading::Done;
  }

  Reading WrongSeconds(const std::string& name, const std::string& value) {
    result_.error =
        "drivolux: " + Quoted(name) + " needs a number of seconds, not " + Quoted(value) + Hint;
    return Reading::Error;
  }

  // A dash word that is no switch: a file of that name is still a path.
  Reading Unknown(const std::string& argument) {
    if (check_(argument) == 0) return Reading::NotSwitch;
    result_.error = "drivolux: unknown option " + Quoted(argument) + Hint;
    return Reading::Error;
  }

  // MaybeSwitch: the argument could have been meant as a switch. A path
  // that cannot be looked up is the run's to name, beside the others.
  void TakePath(const std::string& path, bool maybeSwitch) {
    if (maybeSwitch && ReadsAsSwitch(path)) {
      const int error = check_(path);
      if (error == ENOENT || error == ENOTDIR) {
        result_.error = "drivolux: " + Quoted(path) +
                        " is neither an option nor an existing file or directory" + Hint;
        return;
      }
    }
    result_.options.paths.push_back(path);
  }

  // A DOS switch is one character after the slash, maybe followed by a colon
  // and a value ("/X", "/X:5"), or the time-out's letter and what begins
  // like a number ("/T5x"), in one word; any other is a path ("/nonexistent",
  // "/tmp").
  static bool ReadsAsSwitch(const std::string& word) {
    if (word.size() < 2 || word[0] != '/' || word[1] == '/') return false;
    if (word.find('/', 1) != std::string::npos) return false;
    if (word.size() == 2 || word[2] == ':' || word[1] == '?') return true;
    const char next = word[2];
    return (word[1] == 'T' || word[1] == 't') &&
           (IsDigit(next) || next == '.' || next == '-' || next == '+');
  }

  const std::vector<std::string>& arguments_;
  const PathCheck& check_;
  size_t next_ = 0;
  ParsedCommandLine result_;
};

}  // namespace

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments,
                                   const PathCheck& check) {
  return Reader(arguments, check).Read();
}

std::optional<double> ReadSeconds(const std::string& text) {
  size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  size_t digits = 0;
  while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  }
  if (digits == 0) return std::nullopt;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    size_t exponent = 0;
    while (i < text.size() && IsDigit(text[i])) ++i, ++exponent;
    if (exponent == 0) return std::nullopt;
  }
  if (i != text.size()) return std::nullopt;
  // What is left is plain decimal notation, which strtod reads whatever the
  // locale; a number too large for a double reads as infinity, above 999.
  return std::strtod(text.c_str(), nullptr);
}

std::string DosCommandTail(const Options& options) {
  std::string tail;
  if (options.floppies) tail += "/F";
  if (!options.timeout) return tail;
  const double seconds = *options.timeout;
  std::string timeout;
  if (seconds < 0) {
    timeout = "/T-1";
  } else if (seconds > 0 && seconds <= LongestTimeout) {
    // Rounded as the program rounds it, a half to the even neighbour (the
    // default rounding mode), without the maths library: the part after
    // the point of a double this small is exact.
    const long below = static_cast<long>(seconds);
    const double rest = seconds - static_cast<double>(below);
    const long whole = rest > 0.5 || (rest == 0.5 && below % 2 != 0) ? below + 1 : below;
    timeout = whole == 0 ? "/T.4" : "/T" + std::to_string(whole);
  }
  if (timeout.empty()) return tail;
  if (!tail.empty()) tail += ' ';
  return tail + timeout;
}

}  // namespace terminal
