#include "platform/terminal/screen/terminfo.h"

#include <curses.h>
#include <term.h>

#include <string_view>

#include "platform/terminal/process/run.h"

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

// The program fills a string in with numbers only, never more than nine:
// one that asks for a text (%s, %l, with or without a width) would have
// the library read one that was never given, and a string that takes none
// has no use here.
bool TakesNumbersOnly(const std::string& capability) {
  for (size_t i = 0; i < capability.size(); ++i) {
    if (capability[i] != '%') continue;
    size_t at = i + 1;
    if (at < capability.size() && capability[at] == '%') {
      i = at;
      continue;
    }
    while (at < capability.size() &&
           std::string_view(":-+# .0123456789").find(capability[at]) != std::string_view::npos) {
      ++at;
    }
    if (at < capability.size() && (capability[at] == 's' || capability[at] == 'l')) return false;
    i = at;
  }
  return true;
}

// A string the program fills in, or none when it cannot be.
std::string Formattable(std::string capability) {
  return TakesNumbersOnly(capability) ? capability : std::string();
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
  if (capability.empty() || !TakesNumbersOnly(capability)) return {};
  // All nine parameters given, so that none is read that was not.
  const char* s = tiparm(capability.c_str(), first, second, 0, 0, 0, 0, 0, 0, 0);
  return s != nullptr ? s : "";
}

Capabilities ReadCapabilities(int fd) {
  const Terminfo entry(fd);
  Capabilities c;
  if (!entry.Loaded()) return c;
  c.loaded = true;
  c.colours = entry.Number("colors");
  c.pairs = entry.Number("pairs");
  c.placeCursor = Formattable(entry.String("cup"));
  c.reset = entry.String("sgr0");
  c.bold = entry.String("bold");
  c.blink = entry.String("blink");
  c.underline = entry.String("smul");
  c.reverse = entry.String("rev");
  c.foreground = Formattable(entry.String("setaf"));
  c.background = Formattable(entry.String("setab"));
  c.enterScreen = entry.String("smcup");
  c.leaveScreen = entry.String("rmcup");
  c.hideCursor = entry.String("civis");
  c.showCursor = entry.String("cnorm");
  c.clear = entry.String("clear");
  c.defaultColours = entry.String("op");
  c.lineDrawing = entry.String("acsc");
  c.enterLineDrawing = entry.String("smacs");
  c.leaveLineDrawing = entry.String("rmacs");
  c.enableLineDrawing = entry.String("enacs");
  c.defaultColoursKnown = !c.defaultColours.empty() || !entry.String("oc").empty();
  c.autoMargins = entry.Flag("am");
  c.wrapsLate = entry.Flag("xenl");
  c.entryRows = entry.Number("lines");
  c.entryColumns = entry.Number("cols");
  return c;
}

}  // namespace terminal
