// The terminfo entry of a terminal, read without writing anything to it,
// and what the program uses of it, read from it once. While a Terminfo lives
// it is the current entry; the one before comes back when it goes.
#pragma once

#include <string>

namespace terminal {

class Terminfo {
 public:
  // Fd below 0, or a terminal terminfo does not know: nothing is loaded.
  explicit Terminfo(int Fd);
  ~Terminfo();
  Terminfo(const Terminfo&) = delete;
  Terminfo& operator=(const Terminfo&) = delete;

  bool Loaded() const { return loaded_; }
  // A string capability, empty when the terminal has none.
  std::string String(const char* Name) const;
  // A numeric capability, -1 when the terminal has none.
  int Number(const char* Name) const;
  // A boolean capability, false when the terminal has none.
  bool Flag(const char* Name) const;
  // A parametrised capability with its parameters filled in; empty for one
  // that asks for a text rather than numbers.
  static std::string Format(const std::string& Capability, int First, int Second = 0);

 private:
  bool loaded_ = false;
  void* previous_ = nullptr;
  void* entry_ = nullptr;
};

// The capabilities the program uses; empty strings where the terminal has
// none, or one the program cannot fill in (it asks for a text).
struct Capabilities {
  bool loaded = false;
  int colours = -1, pairs = -1;
  std::string placeCursor;                             // cup
  std::string reset, bold, blink, underline, reverse;  // sgr0 bold blink smul rev
  std::string foreground, background;                  // setaf setab
  std::string enterScreen, leaveScreen;                // smcup rmcup
  std::string hideCursor, showCursor;                  // civis cnorm
  std::string clear;                                   // clear
  std::string defaultColours;                          // op
  std::string lineDrawing;                             // acsc: VT100 letter, then the terminal's
  std::string enterLineDrawing, leaveLineDrawing;      // smacs rmacs
  std::string enableLineDrawing;                       // enacs
  bool defaultColoursKnown = false;  // op or oc: the terminal's own colours can be asked for
  bool autoMargins = false, wrapsLate = false;  // am xenl
  int entryRows = -1, entryColumns = -1;        // lines cols
  // Rows can be placed: full screen is possible.
  bool CanPlaceCursor() const { return !placeCursor.empty(); }
};

// Those of the terminal on Fd; nothing loaded when Fd is below 0 or terminfo
// does not know the terminal.
Capabilities ReadCapabilities(int Fd);

}  // namespace terminal
