/*
 * Loads a terminal's terminfo entry through the curses library and copies the needed capabilities
 * into a plain struct. ReadCapabilities holds a Terminfo only while it reads, so the result
 * outlives the entry. Format later fills parameters into the copied strings.
 */
#include "platform/terminal/screen/terminfo.h"

#include <curses.h>
#include <term.h>

#include "platform/terminal/process/run_failure.h"

namespace terminal {
namespace {

// Without the padding delays of old hardware terminals, "$<5>" and the
// like: a terminal today needs none, and the program sends the strings as
// they are, not through the library's output.
std::string WithoutPadding(const char* s) {
  std::string out;
  for (; *s != '\0'; ++s) {
    if (s[0] == '$' && s[1] == '<') {
      const char* end = s + 2;
      while ((*end >= '0' && *end <= '9') || *end == '.' || *end == '*' || *end == '/') ++end;
      if (*end == '>') {
        // The loop's own increment then steps past the '>': "ab$<5/>c" becomes "abc". A "$<" with
        // no proper end is kept as text.
        s = end;
        continue;
      }
    }
    out += *s;
  }
  return out;
}

}  // namespace

Terminfo::Terminfo(int fd) {
  if (fd < 0) return;
  // Saved first, because setupterm replaces cur_term.
  TERMINAL* previous = cur_term;
  int error = 0;
  EnsureRoomForTheTerminalLibrary();
  // With an error pointer given, setupterm returns on failure; with a null one it would print a
  // message and exit the program.
  if (setupterm(nullptr, fd, &error) != OK) return;
  previous_ = previous;
  entry_ = cur_term;
  loaded_ = true;
}

Terminfo::~Terminfo() {
  if (!loaded_) return;
  del_curterm(static_cast<TERMINAL*>(entry_));
  set_curterm(static_cast<TERMINAL*>(previous_));
}

std::string Terminfo::String(const char* name) const {
  if (!loaded_) return {};
  const char* s = tigetstr(name);
  // tigetstr gives null for an absent capability and -1 for a name that is not a string
  // capability.
  if (s == nullptr || s == reinterpret_cast<char*>(-1)) return {};
  return WithoutPadding(s);
}

int Terminfo::Number(const char* name) const {
  if (!loaded_) return -1;
  const int n = tigetnum(name);
  // tigetnum's -2, for a name that is not numeric, becomes -1 too.
  return n < 0 ? -1 : n;
}

bool Terminfo::Flag(const char* name) const { return loaded_ && tigetflag(name) > 0; }

std::string Terminfo::Format(const std::string& capability, int first, int second) {
  if (capability.empty()) return {};
  const char* s = tiparm(capability.c_str(), first, second);
  // The result lies in a buffer the library uses again, so it is copied into the returned string
  // at once.
  return s != nullptr ? s : "";
}

Capabilities ReadCapabilities(int fd) {
  const Terminfo entry(fd);
  Capabilities c;
  if (!entry.Loaded()) return c;
  c.loaded = true;
  c.colours = entry.Number("colors");
  c.pairs = entry.Number("pairs");
  c.placeCursor = entry.String("cup");
  c.reset = entry.String("sgr0");
  c.bold = entry.String("bold");
  c.blink = entry.String("blink");
  c.underline = entry.String("smul");
  c.reverse = entry.String("rev");
  c.foreground = entry.String("setaf");
  c.background = entry.String("setab");
  c.enterScreen = entry.String("smcup");
  c.leaveScreen = entry.String("rmcup");
  c.hideCursor = entry.String("civis");
  c.showCursor = entry.String("cnorm");
  c.clear = entry.String("clear");
  c.defaultColours = entry.String("op");
  c.defaultColoursKnown = !c.defaultColours.empty() || !entry.String("oc").empty();
  c.autoMargins = entry.Flag("am");
  c.wrapsLate = entry.Flag("xenl");
  c.entryRows = entry.Number("lines");
  c.entryColumns = entry.Number("cols");
  return c;
}

}  // namespace terminal
