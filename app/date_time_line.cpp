#include "app/date_time_line.h"

#include "services/system.h"
#include "services/text_buffer.h"

namespace {

constexpr const char* MonthNames[12] = {
    "  January", " Feburary", "    March", "    April", "      May", "     June",
    "     July", "   August", "September", "  October", " November", " December",
};

constexpr int32_t LastSecondOfDay = 24 * 3600 - 1;

// Value in at least Places digits, with leading zeros.
void PutNumber(TextBuffer& Out, int16_t Value, int16_t Places) {
  char Digits[6] = {};
  int16_t Count = 0;
  uint16_t Rest = static_cast<uint16_t>(Value < 0 ? 0 : Value);
  do {
    Digits[Count++] = static_cast<char>('0' + Rest % 10);
    Rest = static_cast<uint16_t>(Rest / 10);
  } while (Rest != 0 && Count < 5);
  while (Count < Places) Digits[Count++] = '0';
  while (Count > 0) AppendCharacter(Out, Digits[--Count]);
}

}  // namespace

void FormatDateTimeLine(int16_t Year, int16_t Month, int16_t Day,
                        int16_t Hours, int16_t Minutes, int16_t Seconds,
                        int16_t Hundredths, char (&Line)[DateTimeLineSize]) {
  // The time to the nearest second, held at the day's last second.
  int32_t Time = (static_cast<int32_t>(Hours) * 60 + Minutes) * 60 + Seconds;
  if (Hundredths >= 50 && Time < LastSecondOfDay) ++Time;
  const int16_t Hour = static_cast<int16_t>(Time / 3600);
  const int16_t Minute = static_cast<int16_t>(Time / 60 % 60);

  const char* Suffix = Hour >= 12 ? "pm" : "am";
  const int16_t ShownHour = Hour > 12 ? static_cast<int16_t>(Hour - 12) : Hour;

  TextBuffer Out{Line, DateTimeLineSize};
  Line[0] = '\0';
  AppendText(Out, Month >= 1 && Month <= 12 ? MonthNames[Month - 1] : "         ");
  AppendText(Out, " ");
  PutNumber(Out, Day, 2);
  AppendText(Out, ", ");
  PutNumber(Out, Year, 4);
  // Two blanks between year and time, then the blank in front of the hour.
  AppendText(Out, "   ");
  PutNumber(Out, ShownHour, 1);
  AppendText(Out, ":");
  PutNumber(Out, Minute, 2);
  AppendText(Out, " ");
  AppendText(Out, Suffix);
}

void BuildDateTimeLine() {
  int16_t Year = 0, Month = 0, Day = 0;
  int16_t Hours = 0, Minutes = 0, Seconds = 0, Hundredths = 0;
  ReadDate(Year, Month, Day);
  ReadTime(Hours, Minutes, Seconds, Hundredths);
  FormatDateTimeLine(Year, Month, Day, Hours, Minutes, Seconds, Hundredths,
                     Shared.DateTimeLine);
}
