// Flag lists: single references, ranges, where a list ends, its syntax errors, and the listing of set flags.
#include "presentation/project_flags.h"

#include <gtest/gtest.h>

#include <vector>

#include "presentation_fixture.h"

namespace vantora::testing {
namespace {

// Probes flags in ascending order, so expected lists must be written in that order too. Flag
// kFlagCount itself exists, hence the inclusive bound.
std::vector<std::int32_t> SetFlags(const FlagSet& flags) {
  std::vector<std::int32_t> set;
  for (std::int32_t n = 1; n <= kFlagCount; ++n)
    if (flags.IsSet(n)) set.push_back(n);
  return set;
}

TEST(FlagListTest, ListsApplyAndEndWhereTheyStop) {
  struct Case {
    const char* list;
    std::vector<std::int32_t> before;
    // Apply's answer: the offset of the first character it did not take, or -1 for a syntax error.
    // "1 2" ends at 1, before the blank, while "1,2, 3" is read through to 6.
    std::int32_t end;
    std::vector<std::int32_t> after;
  };
  const Case cases[] = {
      {"5", {}, 1, {5}},
      {"-5", {5, 6}, 2, {6}},
      {"3/6", {}, 3, {3, 4, 5, 6}},
      {"-3/6", {2, 3, 4, 5, 6, 7}, 4, {2, 7}},
      {"6/3", {}, 3, {}},
      {"1,2, 3", {}, 6, {1, 2, 3}},
      {"1 2", {}, 1, {1}},
      {"  7,", {}, 4, {7}},
      {"8--9x", {}, 4, {8}},
      {"998/100000000000000000000", {}, 25, {998, 999}},
      {"1000,-1000,4", {}, 12, {4}},
      {"", {}, 0, {}},
      {"0", {}, -1, {}},
      {"x", {}, -1, {}},
      {"1,,2", {}, -1, {1}},  // flag 1 is set before the error is found
      {"4/x", {}, -1, {}},
      {"4/0", {}, -1, {}},
  };
  for (const Case& c : cases) {
    FlagSet flags;
    for (std::int32_t n : c.before) flags.Set(n);
    EXPECT_EQ(flags.Apply(c.list), c.end) << c.list;
    EXPECT_EQ(SetFlags(flags), c.after) << c.list;
  }
}

TEST(FlagListTest, TestsAnswerForTheFlagsThereAre) {
  FlagSet flags;
  flags.Set(999);
  EXPECT_TRUE(flags.Test(0));
  EXPECT_TRUE(flags.Test(999));
  // A negative number asks whether the flag is clear, so this fails while 999 is set, and -1 holds
  // for the untouched flag 1.
  EXPECT_FALSE(flags.Test(-999));
  EXPECT_TRUE(flags.Test(-1));
  // 1000 is past the last flag, so even after Set both signs answer false instead of being
  // opposites.
  flags.Set(1000);
  EXPECT_FALSE(flags.Test(1000));
  EXPECT_FALSE(flags.Test(-1000));
}

TEST(FlagListTest, ListingShowsTheSelectedFlagsThatAreSet) {
  RecordingStatus status;
  FlagSet flags;
  for (std::int32_t n : {12, 15, 30}) flags.Set(n);
  EXPECT_EQ(ListSetFlags(flags, "10/20"), "12,15");
  EXPECT_EQ(ListSetFlags(flags, "10/20  "), "12,15");
  EXPECT_EQ(ListSetFlags(flags, ""), "12,15,30");
  EXPECT_EQ(GetErrorCount(), 0);
  // The list ends at the blank with x left over, which is an error; blanks alone after a list are
  // not.
  EXPECT_EQ(ListSetFlags(flags, "1 x"), "Debug syntax");
  EXPECT_EQ(ListSetFlags(flags, "0"), "Debug syntax");
  EXPECT_EQ(GetErrorCount(), 2);
  EXPECT_EQ(status.shown, "");

  FlagSet all;
  all.Apply("1/999");
  // In full, the list would take 9 + 180 + 2700 digits and 998 commas, 3887 characters; the
  // listing is held to kFlagListLimit and keeps its beginning.
  const String listed = ListSetFlags(all, "");
  EXPECT_EQ(listed.Length(), kFlagListLimit);
  EXPECT_EQ(listed.View().substr(0, 10), "1,2,3,4,5,");
}

}  // namespace
}  // namespace vantora::testing
