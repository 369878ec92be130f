// Number texts, digit runs and time texts.
#include "core/text_utils.h"

#include <gtest/gtest.h>

#include <limits>

#include "core/string.h"
#include "support/status_capture.h"

namespace vantora {
namespace {

using testing::StatusCapture;

// The 32-bit minimum is the case to watch: its digits cannot be reached by negating it first,
// since 2147483648 does not fit in the type.
TEST(TextUtils, IntToTextIsPlainDecimal) {
  EXPECT_EQ(IntToText(0), "0");
  EXPECT_EQ(IntToText(-5), "-5");
  EXPECT_EQ(IntToText(std::numeric_limits<std::int32_t>::min()), "-2147483648");
  EXPECT_EQ(IntToText(70000), "70000");
  // Each answer is owned: a second call does not change the first.
  const std::string first = IntToText(1);
  const std::string second = IntToText(2);
  EXPECT_EQ(first + second, "12");
}

// An input that starts with no digit empties the output, so "0123" does not survive the "-1" scan.
// Exactly 255 digits still pass without a message.
TEST(TextUtils, ScanDigitsTakesTheLeadingRun) {
  StatusCapture status;
  std::string digits = "old";
  EXPECT_EQ(ScanDigits(digits, "0123x45"), 4u);
  EXPECT_EQ(digits, "0123");
  EXPECT_EQ(ScanDigits(digits, "-1"), 0u);
  EXPECT_EQ(digits, "");
  EXPECT_EQ(ScanDigits(digits, ""), 0u);
  EXPECT_EQ(ScanDigits(digits, std::string(255, '7')), 255u);
  EXPECT_TRUE(status.boxes.empty());
}

TEST(TextUtils, ScanDigitsRefusesARunOfMoreThan255) {
  StatusCapture status;
  std::string digits;
  // The first 255 digits are delivered and counted as for a run of exactly 255, so only the
  // message tells the two apart.
  EXPECT_EQ(ScanDigits(digits, std::string(300, '9')), 255u);
  EXPECT_EQ(digits, std::string(255, '9'));
  EXPECT_EQ(status.boxes, std::vector<std::string>{"Error: Term too long\r\n"});
}

// Each colon multiplies what came before by 60, and an empty piece counts as 0: "1::2" is 3602
// seconds, or 360200. Digits after the point are a plain count of hundredths, so ".5" gives 5, not
// 50. Empty text is time 0, while a stray blank, sign or letter gives -1.
TEST(TextUtils, ParseTime) {
  const struct {
    const char* text;
    std::int32_t hundredths;
  } cases[] = {
      {"1:30", 9000},   {"1:02:03", 372300},
      {"5.25", 525},    {"12", 1200},
      {".5", 5},        {"1::2", 360200},
      {"", 0},          {"1:", 6000},
      {"1:30 ", -1},    {"1:3x", -1},
      {" 1", -1},       {"-1", -1},
      {"0:0:0.99", 99}, {"2:00:00:00", 2 * 216000 * 100},
  };
  for (const auto& c : cases) EXPECT_EQ(String(c.text).ParseTime(), c.hundredths) << '"' << c.text << '"';
}

TEST(TextUtils, ParseTimeOfAnOverlongPieceIsNoTime) {
  StatusCapture status;
  EXPECT_EQ(String(std::string(300, '1')).ParseTime(), -1);
  EXPECT_EQ(status.boxes, std::vector<std::string>{"Error: Term too long\r\n"});
}

}  // namespace
}  // namespace vantora
