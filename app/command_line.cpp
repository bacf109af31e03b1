#include "app/command_line.h"

#include "app/credit_block.h"
#include "app/settings.h"
#include "services/breaks.h"
#include "services/console.h"
#include "services/numbers.h"
#include "services/screen.h"
#include "services/system.h"

namespace {

constexpr int16_t ValueTextSize = 4;
constexpr Real64 LongestTimeout = 999.0;

bool Contains(const char* Text, char Wanted) {
  for (int16_t Index = 0; Text[Index] != '\0'; ++Index) {
    if (Text[Index] == Wanted) return true;
  }
  return false;
}

bool IsSpacing(char Character) {
  return Character == ' ' || Character == '\t' || Character == '\n' ||
         Character == '\r';
}

bool IsDigit(char Character) { return Character >= '0' && Character <= '9'; }

// Passes over what may stand between the characters of a number.
const char* SkipSpacing(const char* Text) {
  while (IsSpacing(*Text)) ++Text;
  return Text;
}

// The value of the T switch; the one blank or colon right after the T is
// passed over, as in '/T 45' and '/T:45'.
void ReadTimeoutSwitch(const char* Tail) {
  int16_t Position = 0;
  while (Tail[Position] != 'T') ++Position;
  ++Position;
  if (Tail[Position] == ' ' || Tail[Position] == ':') ++Position;

  char ValueText[ValueTextSize + 1] = {};
  for (int16_t Index = 0; Index < ValueTextSize && Tail[Position] != '\0'; ++Index) {
    ValueText[Index] = Tail[Position++];
  }

  Real64 Value = 0.0;
  ReadNumber(ValueText, Value);
  if (Value > 0.0 && Value <= LongestTimeout) {
    int64_t Seconds = 0;
    RoundHalfEven(Value, Seconds);
    Shared.TimeoutSeconds = static_cast<int32_t>(Seconds);
  } else {
    Shared.TimeoutSeconds = DefaultTimeoutSeconds;
    if (Value < 0.0) Shared.TimeoutSeconds = KeyOnlyTimeout;
  }
}

}  // namespace

void PrepareCommandTail(const char* Raw, char (&Tail)[CommandTailSize]) {
  const char* From = Raw;  // any number of leading blanks
  while (*From == ' ') ++From;
  int16_t To = 0;
  while (*From != '\0' && To < CommandTailSize - 1) {
    char Character = *From++;
    if (Character >= 'a' && Character <= 'z') {
      Character = static_cast<char>(Character - 'a' + 'A');
    }
    Tail[To++] = Character;
  }
  Tail[To] = '\0';
}

void ReadNumber(const char* Text, Real64& Value) {
  while (*Text == ' ' || *Text == '\t' || *Text == '\n') ++Text;
  const bool Negative = *Text == '-';
  if (Negative || *Text == '+') ++Text;

  // The digits are gathered as a whole number and a count of decimals, so
  // that the one division at the end is the only rounding ("2.5" is 25 / 10).
  Real64 Mantissa = 0.0;
  int16_t Decimals = 0;
  bool SeenPoint = false;
  for (;; ++Text) {
    Text = SkipSpacing(Text);
    if (IsDigit(*Text)) {
      Mantissa = Stored(Mantissa * 10.0 + static_cast<Real64>(static_cast<int32_t>(*Text - '0')));
      if (SeenPoint && Decimals < 400) ++Decimals;
    } else if (*Text == '.' && !SeenPoint) {
      SeenPoint = true;
    } else {
      break;
    }
  }
  // No digit at all leaves the mantissa 0 too.
  Value = 0.0;
  if (Mantissa == 0.0) return;

  int16_t Exponent = 0;
  Text = SkipSpacing(Text);
  if (*Text == 'E' || *Text == 'D' || *Text == 'e' || *Text == 'd') {
    Text = SkipSpacing(Text + 1);
    const bool NegativeExponent = *Text == '-';
    if (NegativeExponent || *Text == '+') ++Text;
    for (;; ++Text) {
      Text = SkipSpacing(Text);
      if (!IsDigit(*Text)) break;
      if (Exponent < 1000) Exponent = static_cast<int16_t>(Exponent * 10 + (*Text - '0'));
    }
    if (NegativeExponent) Exponent = static_cast<int16_t>(-Exponent);
  }

  Real64 Result = 0.0;
  ScaleByPowerOfTen(Mantissa, static_cast<int16_t>(Exponent - Decimals), Result);
  Value = Negative ? -Result : Result;
}

void ReadCommandLine() {
  const char* Tail = Shared.CommandTail;
  if (Contains(Tail, 'H') || Contains(Tail, '?')) ShowHelpScreen();
  if (Contains(Tail, 'F')) Shared.FirstDrive = FloppyFirstDrive;
  if (!Contains(Tail, 'T')) return;
  ReadTimeoutSwitch(Tail);
}

void ShowHelpScreen() {
  static constexpr const char* HelpText[] = {
      "             ............. Drivolux Help .............",
      "",
      "DRIVOLUX /F /Txxx",
      "",
      " /Txxx - xxx is number of seconds to keep drivolux on the screen.  If xxx",
      "         is negative Drivolux will stay displayed until a key is pressed.",
      "         Default is 30 seconds.  Pressing a key aborts the timeout value.",
      " /F    - instructs drivolux to include the floppies during scan.",
      " /H /? - Displays this Help Screen",
      "",
      "         DRIVOLUX /F /T45   [pause 45 seconds and scan floppies]",
      "",
  };
  SetTextColor(7, 0);
  ClearConsole();
  for (const char* Line : HelpText) WriteLine(Line);

  const ColorSchemeData& Colors = Shared.ColorScheme;
  MakeAttr(Colors.Yellow, Colors.Black, Shared.AttrBuffer);
  WriteCreditBlock(16);
  ReleaseBreak();
  EndProgram(0);
}
