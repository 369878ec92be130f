/*
 * Checks the conversions between numbers and text, the scanners that cut pieces out of a script
 * line, and small helpers for colours, durations, labels and ranges. Most tests run a table of
 * inputs and expected results through one function. The scanners take the position by reference
 * and move it, so their tests check both the text returned and where the position ends, and set it
 * back to 0 before each new scan. Messages go to a StatusCapture, whose TakeLast also empties it;
 * a later expectation of "" therefore means that nothing new was reported.
 */
#include "script/runtime/conversions.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>

#include "support/status_capture.h"

namespace vantora {
namespace {

using testing::StatusCapture;

// The form depends on the size: from 0.001 up to just below 1e7 the number is written plainly,
// outside that with an exponent. So 0.001 stays "0.001" but 0.000999 becomes "9.99e-4", and
// 9999999 stays whole but 10000000 becomes "1e7". Negative zero loses its sign.
TEST(RealToText, WritesSevenSignificantDigitsWithoutTrailingZeros) {
  const struct {
    float value;
    const char* text;
  } cases[] = {
      {0.0f, "0"},
      {-0.0f, "0"},
      {-2.5f, "-2.5"},
      {12.5f, "12.5"},
      {100.0f, "100"},
      {1.0f / 3.0f, "0.3333333"},
      {0.5f, "0.5"},
      {0.1f, "0.1"},
      {0.05f, "0.05"},
      {0.00125f, "0.00125"},
      {0.001f, "0.001"},
      {0.000999f, "9.99e-4"},
      {0.0001234f, "1.234e-4"},
      {1234567.0f, "1234567"},
      {1234567.5f, "1234568"},  // rounded to seven digits
      {9999999.0f, "9999999"},
      {10000000.0f, "1e7"},
      {16777216.0f, "1.677722e7"},
      {100000000.0f, "1e8"},
      {123456789.0f, "1.234568e8"},
      // A property set to 1e10 keeps the low 32 bits of the whole number, 1410065408.
      {1410065408.0f, "1.410065e9"},
      {std::numeric_limits<float>::max(), "3.402823e38"},
      {-std::numeric_limits<float>::denorm_min(), "-1.401298e-45"},
      {std::numeric_limits<float>::infinity(), "inf"},
      {-std::numeric_limits<float>::infinity(), "-inf"},
      {std::numeric_limits<float>::quiet_NaN(), "nan"},
  };
  for (const auto& c : cases) EXPECT_EQ(NumberToText(c.value), c.text) << c.value;
}

TEST(RealToText, RoundingCarriesIntoTheNextDigit) {
  // These floats lie just below their power of ten; rounded to seven digits they are that power.
  EXPECT_EQ(NumberToText(0.01f), "0.01");
  // The float is about 9.99999975e-5. Seven digits round its mantissa up to 10, so the exponent
  // has to step from -5 to -4; otherwise the text would be "10e-5".
  EXPECT_EQ(NumberToText(1e-4f), "1e-4");
  // The float is 99999997952, so the carry here raises a positive exponent from 10 to 11.
  EXPECT_EQ(NumberToText(1e11f), "1e11");
  EXPECT_EQ(NumberToText(-9.9999999e-6f), "-1e-5");
}

TEST(RealToText, TextReadsBackToTheSameText) {
  // Stored as text and read back, every value keeps its seven digits, across the whole float range.
  for (std::uint32_t bits = 0; bits < 0x7F800000u; bits += 0x00012345u) {
    // Bit patterns below 0x7F800000 are the finite floats from zero up, so the stride visits
    // denormal and normal values of every magnitude, each with both signs.
    for (const float value : {std::bit_cast<float>(bits), -std::bit_cast<float>(bits)}) {
      const std::string text = NumberToText(value);
      // The text is read as a double and narrowed to float once, as the comparison is between
      // floats.
      const auto back = static_cast<float>(ReadDecimalNumber(text));
      ASSERT_EQ(NumberToText(back), text) << bits;
      // Seven digits are off by at most 5e-7 of the value, worst just above a power of ten, and
      // narrowing to a normal float adds about 6e-8, which together stay under 6e-7. Zero makes
      // the bound zero, hence "at most" and not "less than".
      ASSERT_LE(std::fabs(back - value), std::fabs(value) * 6e-7f) << text;
    }
  }
}

TEST(RealToText, HundredthsAreCutNotRounded) {
  EXPECT_EQ(NumberToTextHundredths(2.999f), "2.99");
  EXPECT_EQ(NumberToTextHundredths(-0.001f), "-0.01");
  EXPECT_EQ(NumberToTextHundredths(12.0f), "12");
}

// Reading stops at the first character that cannot continue the number, and text that begins with
// no number gives 0. An exponent mark without digits is left out ("1e" is 1), "0x10" ends at the
// x, and the word "inf" is not a number. Too large a value becomes infinity, but a zero mantissa
// stays 0 whatever its exponent.
TEST(ReadDecimalNumber, ReadsTheNumberThatBeginsTheText) {
  const double infinity = std::numeric_limits<double>::infinity();
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"  -2.5e1xyz", -25.0},
      {"abc", 0.0},
      {"", 0.0},
      {"-", 0.0},
      {"+5", 5.0},
      {".5", 0.5},
      {"5.", 5.0},
      {"1e", 1.0},
      {"1e+2", 100.0},
      {"1.5E-1", 0.15},
      {"\t7", 7.0},
      {"12abc", 12},
      {"0x10", 0.0},
      {"inf", 0.0},
      {"1 2", 1.0},
      {"1e400", infinity},
      {"-1e400", -infinity},
      {"1e-400", 0.0},
      {"0.000e999", 0.0},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadDecimalNumber(c.text), c.value) << c.text;
  // Far more digits than a double holds still read as the number they write.
  EXPECT_EQ(ReadDecimalNumber(std::string(400, '9')), infinity);
  // The digit 1 stands at the 401st decimal place, so the value is 1e-401 times 1e401. Neither
  // factor fits a double, so the places and the exponent must be combined before scaling.
  EXPECT_DOUBLE_EQ(ReadDecimalNumber("0." + std::string(400, '0') + "1e401"), 1.0);
}

TEST(Scanners, TermOfTheLongestLengthIsTakenWhole) {
  StatusCapture status;
  const std::string longest(kMaxTermLength, 'a');
  std::size_t position = 0;
  EXPECT_EQ(ScanIdentifier(longest + " x", position), longest);
  EXPECT_EQ(position, kMaxTermLength);
  EXPECT_EQ(status.TakeLast(), "");

  const std::string tooLong = longest + "b+";
  position = 0;
  EXPECT_EQ(ScanIdentifier(tooLong, position), longest);
  EXPECT_EQ(position, kMaxTermLength);  // the last letter stays in the line
  EXPECT_EQ(status.reports(), 1u);
  EXPECT_EQ(status.TakeLast(), "Error: Term too long");
  // The message begins with "Error:" and reaches the status, yet the log's error count does not
  // rise.
  EXPECT_EQ(GetStatusLog().ErrorCount(), 0);

  position = 0;
  // ScanToSemicolon has the same length limit but reports it in other words.
  EXPECT_EQ(ScanToSemicolon(std::string(300, 'x'), position).size(), kMaxTermLength);
  EXPECT_EQ(status.TakeLast(), "Error: Term overflow");
}

// ScanIdentifier stops at "-" where ScanTerm goes on, and ScanToSemicolon leaves the semicolon
// unread. Leading spaces are not skipped. The end is counted from the start of the line, not from
// the starting position: "name" read from 2 ends at 6.
TEST(Scanners, EachScannerStopsWhereItsSetEnds) {
  StatusCapture status;
  const struct {
    std::string (*scan)(std::string_view, std::size_t&);
    std::string_view line;
    std::size_t start;
    const char* text;
    std::size_t end;
  } cases[] = {
      {ScanIdentifier, "abc_9-x", 0, "abc_9", 5},
      {ScanIdentifier, "  abc", 0, "", 0},
      {ScanIdentifier, "x.name", 2, "name", 6},
      {ScanIdentifier, std::string_view("ab\0cd", 5), 0, "ab", 2},
      {ScanTerm, "abc_9-x y", 0, "abc_9-x", 7},
      {ScanToSemicolon, "a b, c;d", 0, "a b, c", 6},
      {ScanToSemicolon, ";", 0, "", 0},
      {ScanIdentifier, "abc", 7, "", 3},  // a position past the end reads nothing
  };
  for (const auto& c : cases) {
    std::size_t position = c.start;
    EXPECT_EQ(c.scan(c.line, position), c.text) << c.line;
    EXPECT_EQ(position, c.end) << c.line;
  }
  EXPECT_EQ(status.reports(), 0u);
}

// For "key=value" and "=>" only the "=" matches, so the position ends at 4, on the "v". A
// delimiter that is missing or empty yields the whole line.
TEST(Scanners, UntilDelimiterConsumesAsMuchOfTheDelimiterAsMatches) {
  const struct {
    std::string_view line;
    std::string_view delimiter;
    const char* text;
    std::size_t end;
  } cases[] = {
      {"key=>value", "=>", "key", 5}, {"key=value", "=>", "key", 4}, {"abc", ",", "abc", 3},
      {"a,,b", ",,", "a", 3},         {"abc", "", "abc", 3},
  };
  for (const auto& c : cases) {
    std::size_t position = 0;
    EXPECT_EQ(ScanUntilDelimiter(c.line, position, c.delimiter), c.text) << c.line;
    EXPECT_EQ(position, c.end) << c.line;
  }
}

// The source begins after the opening quote, and the position is left on the closing quote, not
// past it. An unknown escape such as \q keeps its backslash, and \n becomes a carriage return and
// a line feed.
TEST(Scanners, QuotedStringDecodesEscapesAndStopsAtTheClosingQuote) {
  StatusCapture status;
  const struct {
    std::string_view source;
    const char* text;
    std::size_t end;
  } cases[] = {
      {R"(abc\"d")", "abc\"d", 6},
      {R"(a\qb")", "a\\qb", 4},
      {R"(tab\there")", "tab\there", 9},
      {R"(two\nlines")", "two\r\nlines", 10},
      {R"(back\\")", "back\\", 6},
      {R"(")", "", 0},
      {R"(a"b")", "a", 1},
  };
  for (const auto& c : cases) {
    std::size_t position = 0;
    EXPECT_EQ(ScanQuotedString(c.source, position, true), c.text) << c.source;
    EXPECT_EQ(position, c.end) << c.source;
  }
  EXPECT_EQ(status.reports(), 0u);

  // The last argument only decides whether the missing quote is reported; the text is the same
  // either way. A backslash that ends the source is kept as it is.
  for (const std::string_view unclosed : {"abc", "ab\\"}) {
    std::size_t position = 0;
    EXPECT_EQ(ScanQuotedString(unclosed, position, false), unclosed);
    EXPECT_EQ(status.TakeLast(), "");
    position = 0;
    EXPECT_EQ(ScanQuotedString(unclosed, position, true), unclosed);
    EXPECT_EQ(position, unclosed.size());
    EXPECT_EQ(status.TakeLast(), "Error: '\"' missing");
  }
}

TEST(Scanners, QuotedStringKeepsAtMostTheLongestLiteral) {
  StatusCapture status;
  const std::string longest(kMaxLiteralLength, 'x');
  std::size_t position = 0;
  EXPECT_EQ(ScanQuotedString(longest + "\"", position, true), longest);
  EXPECT_EQ(position, kMaxLiteralLength);
  EXPECT_EQ(status.TakeLast(), "");

  position = 0;
  EXPECT_EQ(ScanQuotedString(longest + "y\"", position, true), longest);
  EXPECT_EQ(status.TakeLast(), "Error: String overflow");

  // A line break that would cross the limit keeps only its carriage return.
  const std::string almost(kMaxLiteralLength - 1, 'x');
  position = 0;
  // One place is left, and \n needs two.
  EXPECT_EQ(ScanQuotedString(almost + "\\n\"", position, true), almost + "\r");
  EXPECT_EQ(status.TakeLast(), "Error: String overflow");

  position = 0;
  // With reporting off the literal is cut at the same length, but silently.
  EXPECT_EQ(ScanQuotedString(longest + "yy\"", position, false), longest);
  EXPECT_EQ(status.TakeLast(), "");
}

// A point or an exponent mark must be followed by digits. If not, the scan ends there and keeps
// what it has read: "12.e5" gives "12." and counts as unfinished. A leading plus or point is not
// accepted, unlike in ReadDecimalNumber.
TEST(Scanners, NumberLiteralTakesItsFormAndReportsAnUnfinishedGroup) {
  StatusCapture status;
  const struct {
    std::string_view source;
    const char* text;
    bool complete;
  } cases[] = {
      {"-12.5e-3x", "-12.5e-3", true},
      {"12e5", "12e5", true},
      {"7E2;", "7E2", true},
      {"3+4", "3", true},
      {"1 000", "1", true},
      {"12.", "12.", false},
      {"12.e5", "12.", false},
      {".5", "", false},
      {"-x", "-", false},
      {"+1", "", false},
      {"1e", "1e", false},
      {"1E-", "1E-", false},
      {"", "", false},
  };
  for (const auto& c : cases) {
    for (const bool report : {false, true}) {
      std::size_t position = 0;
      EXPECT_EQ(ScanNumber(c.source, position, report), c.text) << c.source;
      EXPECT_EQ(position, std::string_view(c.text).size());
      // An unfinished number is reported only on request; a finished one never is, even with other
      // characters behind it.
      EXPECT_EQ(status.TakeLast(), report && !c.complete ? "Error: Floating point" : "") << c.source;
    }
  }
  std::size_t position = 0;
  EXPECT_EQ(ScanNumber(std::string(300, '9'), position, true), std::string(kMaxTermLength, '9'));
  EXPECT_EQ(position, kMaxTermLength);
  EXPECT_EQ(status.TakeLast(), "Error: Term too long");
}

// The result is the index of the first character after the sign and any spaces: in "   =  5" the
// sign is at 3 and the value at 6. With no value it is the end of the text, and anything but
// spaces before the sign gives no result.
TEST(FindAssignment, FindsTheValueAfterAnEqualsSign) {
  EXPECT_EQ(FindAssignment("   =  5"), 6u);
  EXPECT_EQ(FindAssignment("=5"), 1u);
  EXPECT_EQ(FindAssignment("="), 1u);
  EXPECT_EQ(FindAssignment("x = 1"), std::nullopt);
  EXPECT_EQ(FindAssignment("  "), std::nullopt);
}

TEST(Conversions, HexadecimalColoursAndBytes) {
  // The first pair of digits is the lowest byte: FF gives 255, and 80 gives 128 times 256. A pair
  // that is not hexadecimal counts as 0 without disturbing the others.
  EXPECT_EQ(HexColorValue("FF8000"), 255u + 128u * 256u);
  EXPECT_EQ(HexColorValue("ZZ8000"), 128u * 256u);
  EXPECT_EQ(HexColorValue("0000ff"), 255u * 65536u);
  EXPECT_EQ(HexColorValue("F"), 15u);
  EXPECT_EQ(HexColorValue(""), 0u);
  EXPECT_EQ(HexByteValue("aG"), 10);
  // Only two digits are read, so the third f is ignored.
  EXPECT_EQ(HexByteValue("fff"), 255);
}

// 65432 ms is 1 minute, 5 seconds and 432 ms, cut to 43 hundredths. Minutes and seconds are not
// padded, hundredths are. Leading zero units are dropped, but an hour keeps the zero minutes after
// it.
TEST(Conversions, DurationText) {
  const struct {
    std::uint32_t milliseconds;
    const char* text;
  } cases[] = {{65432, "1:5.43"}, {5040, "5.04"}, {3723450, "1:2:3.45"}, {0, "0.00"}, {3600000, "1:0:0.00"}};
  for (const auto& c : cases) EXPECT_EQ(MillisecondsToText(c.milliseconds), c.text);
}

// A space goes between the pieces unless the first is empty or already ends in a space or an
// underscore.
TEST(Conversions, StatusLabelsJoinTheirPiecesAsWords) {
  EXPECT_EQ(FormatLabelPair("Pos", 10, 20), "Pos 10,20");
  EXPECT_EQ(FormatLabelNumber("Frame", -3), "Frame -3");
  EXPECT_EQ(FormatLabelTextPair("Size ", "4", "5"), "Size 4,5");
  EXPECT_EQ(JoinWords("a_", "b"), "a_b");
  EXPECT_EQ(JoinWords("", "b"), "b");
}

// An empty pattern is found at 0, except in an empty text, where the result is -1. "aab" needs a
// fresh start at 1 after the partial match at 0.
TEST(Conversions, FindTextIgnoringCase) {
  EXPECT_EQ(FindTextIgnoringCase("Hello", "LL"), 2);
  EXPECT_EQ(FindTextIgnoringCase("aab", "AB"), 1);
  EXPECT_EQ(FindTextIgnoringCase("abc", "abcd"), -1);
  EXPECT_EQ(FindTextIgnoringCase("abc", ""), 0);
  EXPECT_EQ(FindTextIgnoringCase("", ""), -1);
  EXPECT_EQ(FindTextIgnoringCase("\xC4x", "\xE4X"), -1);  // only ASCII letters fold
}

// IsStepTowards takes value, finish and step: it holds until the value has passed the finish in
// the step's direction, and a zero step never holds, even at the finish. In the between tests the
// middle argument is the one tested, the bounds may come in either order, and the integer form
// includes them.
TEST(Conversions, RangeTests) {
  EXPECT_TRUE(IsStepTowards(10, 10, 1));
  EXPECT_FALSE(IsStepTowards(10, 9, 1));
  EXPECT_TRUE(IsStepTowards(1, 1, -1));
  EXPECT_TRUE(IsStepTowards(5, 1, -0.5f));
  EXPECT_FALSE(IsStepTowards(1, 5, 0));
  EXPECT_FALSE(IsStepTowards(5, 5, 0));
  EXPECT_TRUE(IsBetween(5, 3, 1));
  EXPECT_TRUE(IsBetween(1, 5, 5));
  EXPECT_FALSE(IsBetween(1, 0, 5));
  EXPECT_TRUE(IsBetweenReal(0.5f, 0.75f, 1.0f));
  EXPECT_FALSE(IsBetweenReal(1.0f, 1.5f, 0.5f));
}

TEST(Conversions, SmallTextUtilities) {
  String text("MiXed \xC4 Case");
  ToLowerInPlace(text);
  EXPECT_EQ(text, "mixed \xC4 case");
  // Narrower than ScanNumber, which also takes the capital E of "7E2".
  EXPECT_TRUE(IsNumberChar('e'));
  EXPECT_TRUE(IsNumberChar('-'));
  EXPECT_FALSE(IsNumberChar('E'));
  EXPECT_FALSE(IsNumberChar('+'));
  EXPECT_EQ(SwapBytes(0x1234), 0x3412);
}

}  // namespace
}  // namespace vantora
