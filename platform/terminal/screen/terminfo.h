// The terminfo entry of a terminal, read without writing anything to it.
// While a Terminfo lives it is the current entry; the one before comes back
// when it goes.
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
  // A parametrised capability with its parameters filled in.
  static std::string Format(const std::string& Capability, int First, int Second = 0);
  // Rows can be placed: full screen is possible.
  bool CanPlaceCursor() const { return !String("cup").empty(); }

 private:
  bool loaded_ = false;
  void* previous_ = nullptr;
  void* entry_ = nullptr;
};

}  // namespace terminal
