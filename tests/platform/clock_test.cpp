// The monotonic clock and the local date and time.
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <ctime>

#include "support/temp_dir.h"

namespace vantora::host {
namespace {

// Equal neighbouring readings pass, since two quick calls may fall within the clock's resolution;
// a smaller one ends the test at once.
TEST(Clock, MonotonicNeverGoesBackAndMillisecondsAgree) {
  std::int64_t previous = MonotonicNanoseconds();
  for (int i = 0; i < 10'000; ++i) {
    const std::int64_t now = MonotonicNanoseconds();
    ASSERT_GE(now, previous);
    previous = now;
  }
  const std::int64_t before = MonotonicNanoseconds();
  const std::int64_t milliseconds = MonotonicMilliseconds();
  const std::int64_t after = MonotonicNanoseconds();
  // The division cuts the fraction off, so a reading between the other two must lie between their
  // whole milliseconds: 5,999,999 ns counts as 5 and does not contradict a reading of 5.
  EXPECT_LE(before / 1'000'000, milliseconds);
  EXPECT_LE(milliseconds, after / 1'000'000);
}

TEST(Clock, BreaksDownInTheLocalZone) {
  struct Case {
    const char* zone;
    std::int64_t seconds;
    LocalDateTime expected;
  };
  // Weekdays count from Sunday as 0, so Friday 5 January 2001 is 5. POSIX zone strings count hours
  // west of Greenwich: EST5 turns midnight UTC on 3 July into 19:00 on 2 July.
  const Case cases[] = {
      {"UTC0", 978685559, {2001, 1, 5, 9, 5, 59, 5}},
      {"UTC0", 946684799, {1999, 12, 31, 23, 59, 59, 5}},
      {"UTC0", 951825600, {2000, 2, 29, 12, 0, 0, 2}},
      // Two hours east of Greenwich: the same moment is already the next day.
      {"EET-2", 946684799, {2000, 1, 1, 1, 59, 59, 6}},
      {"EST5", 1751500800, {2025, 7, 2, 19, 0, 0, 3}},
  };
  for (const Case& c : cases) {
    // The zone changes with each pass of the loop, so a conversion that kept the first zone it saw
    // would fail at EET-2.
    testing::ScopedEnv zone("TZ", c.zone);
    const LocalDateTime got = ToLocalDateTime(c.seconds);
    SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.seconds));
    EXPECT_EQ(got.year, c.expected.year);
    EXPECT_EQ(got.month, c.expected.month);
    EXPECT_EQ(got.day, c.expected.day);
    EXPECT_EQ(got.hour, c.expected.hour);
    EXPECT_EQ(got.minute, c.expected.minute);
    EXPECT_EQ(got.second, c.expected.second);
    EXPECT_EQ(got.weekday, c.expected.weekday);
  }
  // The last override has ended here; the C library reads TZ again so that later tests do not
  // inherit EST5.
  tzset();
}

TEST(Clock, NowIsAPlausibleMoment) {
  const std::int64_t seconds = SecondsSince1970();
  EXPECT_GT(seconds, 1'600'000'000);  // this code was written after 2020
  const LocalDateTime now = LocalNow();
  EXPECT_GE(now.year, 2020);
  EXPECT_TRUE(now.month >= 1 && now.month <= 12);
  EXPECT_TRUE(now.day >= 1 && now.day <= 31);
  EXPECT_TRUE(now.hour >= 0 && now.hour <= 23);
  EXPECT_TRUE(now.minute >= 0 && now.minute <= 59);
  EXPECT_TRUE(now.weekday >= 0 && now.weekday <= 6);
}

}  // namespace
}  // namespace vantora::host
