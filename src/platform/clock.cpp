/*
 * Reads the system's monotonic and wall clocks and breaks a wall-clock moment down into local date
 * and time.
 */
#include "platform/clock.h"

#include <ctime>

namespace vantora::host {

std::int64_t MonotonicNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  // The cast comes before the multiplication so that it is done in 64 bits.
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

std::int64_t MonotonicMilliseconds() { return MonotonicNanoseconds() / 1'000'000; }

std::int64_t SecondsSince1970() { return static_cast<std::int64_t>(std::time(nullptr)); }

LocalDateTime ToLocalDateTime(std::int64_t secondsSince1970) {
  const auto moment = static_cast<std::time_t>(secondsSince1970);
  std::tm parts{};
  // localtime_r need not read TZ again by itself; a changed zone should show at once.
  tzset();
  // A moment that cannot be converted gives the defaults, midnight on 1 January 1970.
  if (!localtime_r(&moment, &parts)) return {};
  // The C library counts years from 1900 and months from 0: 125 and 0 become 2025 and 1.
  return {.year = parts.tm_year + 1900,
          .month = parts.tm_mon + 1,
          .day = parts.tm_mday,
          .hour = parts.tm_hour,
          .minute = parts.tm_min,
          .second = parts.tm_sec,
          .weekday = parts.tm_wday};
}

LocalDateTime LocalNow() { return ToLocalDateTime(SecondsSince1970()); }

}  // namespace vantora::host
