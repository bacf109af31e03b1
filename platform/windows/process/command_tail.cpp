#include "platform/windows/process/command_tail.h"

#include "platform/dos_facts.h"
#include "platform/text/cp437.h"

namespace windows {
namespace {

// The most a DOS command tail holds, its carriage return aside.
constexpr size_t LongestTail = pc::dos::psp::TailBytes - 1;
// What the time-out switch reads after its T: one blank or colon, then up to
// four characters of the number.
constexpr size_t TimeoutNumberBytes = 4;

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool Holds(const std::string& tail, char wanted) {
  for (const char c : tail) {
    if (Upper(c) == wanted) return true;
  }
  return false;
}

// A tail too long for DOS, put in one that fits and that the program reads
// the same switches from: each switch is its letter anywhere in the tail,
// the time-out the first T with what follows it. The T comes last, so that
// nothing after it is taken into its number.
std::string FittedTail(const std::string& tail) {
  std::string fitted;
  if (Holds(tail, 'H') || Holds(tail, '?')) fitted += " /?";
  if (Holds(tail, 'F')) fitted += " /F";
  for (size_t i = 0; i < tail.size(); ++i) {
    if (Upper(tail[i]) == 'T') {
      const bool separated = i + 1 < tail.size() && (tail[i + 1] == ' ' || tail[i + 1] == ':');
      fitted += " /" + tail.substr(i, 1 + (separated ? 1 : 0) + TimeoutNumberBytes);
      break;
    }
  }
  return fitted;
}

}  // namespace

std::string CommandTailOf(const wchar_t* line) {
  const wchar_t* p = line;
  if (*p == L'"') {
    ++p;
    while (*p != L'\0' && *p != L'"') ++p;
    if (*p == L'"') ++p;
  } else {
    while (*p != L'\0' && *p != L' ' && *p != L'\t') ++p;
  }
  std::string tail;
  for (; *p != L'\0'; ++p) {
    const int byte = text::UnicodeToCp437(static_cast<char32_t>(*p));
    tail += static_cast<char>(byte < 0 ? '?' : byte);
  }
  // The program reads a tail up to its carriage return.
  if (const size_t end = tail.find(static_cast<char>(pc::dos::psp::TailEnd));
      end != std::string::npos) {
    tail.resize(end);
  }
  return tail.size() <= LongestTail ? tail : FittedTail(tail);
}

}  // namespace windows
