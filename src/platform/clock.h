// The host's clocks: a monotonic clock for measuring and pacing, which never jumps when the date is set, and the
// local date and time, broken down as scripts and messages show them.
#pragma once

#include <cstdint>

namespace vantora::host {

// Time since an arbitrary fixed point (the machine's start), never going back.
std::int64_t MonotonicNanoseconds();
std::int64_t MonotonicMilliseconds();

// A moment in local time. The year is the full year (2025), the month 1..12, the weekday 0 for Sunday.
struct LocalDateTime {
  int year = 1970;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int weekday = 4;
};

// The wall-clock time in seconds since 1970 (UTC), as file times are kept.
std::int64_t SecondsSince1970();
// That moment in the local time zone.
LocalDateTime ToLocalDateTime(std::int64_t secondsSince1970);
LocalDateTime LocalNow();

}  // namespace vantora::host
