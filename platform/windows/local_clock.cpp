#include "platform/windows/local_clock.h"

#include <windows.h>

namespace windows {

std::pair<emu::Date, emu::Time> LocalClock() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  emu::Date date;
  date.year = now.wYear;
  date.month = static_cast<uint8_t>(now.wMonth);
  date.day = static_cast<uint8_t>(now.wDay);
  date.dayOfWeek = static_cast<uint8_t>(now.wDayOfWeek);
  emu::Time time;
  time.hours = static_cast<uint8_t>(now.wHour);
  time.minutes = static_cast<uint8_t>(now.wMinute);
  time.seconds = static_cast<uint8_t>(now.wSecond);
  time.hundredths = static_cast<uint8_t>(now.wMilliseconds / 10);
  return {date, time};
}

}  // namespace windows
