/*
 * Turns the system time into local calendar fields, using the conversion that fills a caller's own
 * struct.
 */
#include "formats/clock.h"

#include <ctime>

namespace polnex {

LocalTime SystemClock::Now() const {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
#ifdef _WIN32
  localtime_s(&parts, &now);
#else
  localtime_r(&now, &parts);
#endif
  // tm counts years from 1900 and months from 0.
  return LocalTime{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
                   parts.tm_hour,        parts.tm_min,     parts.tm_sec};
}

}  // namespace polnex
