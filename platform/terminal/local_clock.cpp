/*
 * Reads the system clock once and splits it into local date and time, so that both belong to the
 * same instant even around midnight.
 */
#include "platform/terminal/local_clock.h"

#include <ctime>

namespace terminal {

std::pair<emu::Date, emu::Time> LocalClock() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  emu::Date date;
  date.year = static_cast<uint16_t>(local.tm_year + 1900);
  date.month = static_cast<uint8_t>(local.tm_mon + 1);
  date.day = static_cast<uint8_t>(local.tm_mday);
  date.dayOfWeek = static_cast<uint8_t>(local.tm_wday);
  emu::Time time;
  time.hours = static_cast<uint8_t>(local.tm_hour);
  time.minutes = static_cast<uint8_t>(local.tm_min);
  // A leap second, 60, is held at 59.
  time.seconds = static_cast<uint8_t>(local.tm_sec > 59 ? 59 : local.tm_sec);
  // 10000000 ns make a hundredth: 987654321 gives 98.
  time.hundredths = static_cast<uint8_t>(now.tv_nsec / 10000000);
  return {date, time};
}

}  // namespace terminal
