// The value arrays: cursor searches, sorted positions, handles, sizes beyond the old 16-bit limits.
#include "core/value_arrays.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <vector>

#include "containers_test_support.h"

namespace vantora {
namespace {

using testing::ContainerTest;

template <typename Array>
Array Make(const std::vector<typename Array::value_type>& values) {
  Array array;
  for (const auto value : values) array.Append(value);
  return array;
}

// Finds run one after another on one array, so each starts where the one before left the cursor.
struct FindStep {
  // A miss is index -1 with the cursor where it was, so index and cursor are equal only after a
  // hit.
  std::int32_t value;
  std::ptrdiff_t index;
  std::size_t cursor;
};

struct FindCase {
  const char* name;
  std::vector<std::int32_t> values;
  std::vector<FindStep> steps;
};

// In WrapsToStart the last search for 7 begins on index 2, runs off the end and comes round to
// index 1.
const FindCase kFindCases[] = {
    // The scan starts at the cursor, so the later 5 is found, and found again.
    {"StartsAtCursor", {5, 7, 5}, {{7, 1, 1}, {5, 2, 2}, {5, 2, 2}}},
    {"MissLeavesCursor", {5, 7, 5}, {{7, 1, 1}, {9, -1, 1}}},
    {"WrapsToStart", {5, 7, 5}, {{5, 0, 0}, {7, 1, 1}, {5, 2, 2}, {7, 1, 1}}},
    {"Empty", {}, {{1, -1, 0}}},
};

TEST(ValueArrayFind, FollowsTheCursor) {
  for (const auto& test : kFindCases) {
    SCOPED_TRACE(test.name);
    auto array = Make<LongArray>(test.values);
    // The steps share one array on purpose: a fresh one for each step would lose the cursor that
    // the next expectation depends on.
    for (const auto& step : test.steps) {
      EXPECT_EQ(array.Find(step.value), step.index) << "value " << step.value;
      EXPECT_EQ(array.Cursor(), step.cursor) << "value " << step.value;
    }
  }
}

enum class Kind { kShort, kLong, kReal };

// The values are 16-bit so that one table can feed all three array types without loss. The flag
// beforeEqual has no effect on kReal rows, because that SortedPosition takes no flag.
struct SortedCase {
  Kind kind;
  std::vector<std::int16_t> values;
  std::size_t cursor;  // placed by a Find of the value there, or at the end
  std::int16_t value;
  bool beforeEqual;
  std::size_t position;
};

// The equal pair at indexes 1 and 2 makes the answers distinct: 1 is before both 5s, 3 is after
// both.
const std::vector<std::int16_t> kRun = {1, 5, 5, 9};

const SortedCase kSortedCases[] = {
    // From a smaller value the walk goes forward, before or after the equal ones.
    {Kind::kShort, kRun, 0, 5, true, 1},
    {Kind::kShort, kRun, 0, 5, false, 3},
    // From a greater value it goes backward.
    {Kind::kShort, kRun, 3, 5, true, 1},
    {Kind::kShort, kRun, 3, 5, false, 3},
    // From the end it goes backward too.
    {Kind::kShort, kRun, 4, 5, true, 1},
    {Kind::kShort, kRun, 4, 5, false, 3},
    // On an equal value a ShortArray stays, a LongArray goes past the run, whatever the flag.
    {Kind::kShort, kRun, 1, 5, false, 1},
    {Kind::kLong, kRun, 1, 5, true, 3},
    {Kind::kLong, kRun, 1, 5, false, 3},
    {Kind::kLong, kRun, 0, 5, true, 1},
    {Kind::kLong, kRun, 3, 5, false, 3},
    {Kind::kLong, kRun, 3, 0, true, 0},
    {Kind::kLong, kRun, 0, 10, false, 4},
    {Kind::kLong, {}, 0, 5, true, 0},
    // A RealArray goes forward to before equal values, backward to after them, and stays on one.
    {Kind::kReal, kRun, 0, 5, false, 1},
    {Kind::kReal, kRun, 3, 5, false, 3},
    {Kind::kReal, kRun, 4, 5, false, 3},
    {Kind::kReal, kRun, 1, 5, false, 1},
    {Kind::kReal, kRun, 0, 6, false, 3},
};

// Brings the cursor to the wanted place through searches alone, then returns the sorted position
// found from there. An empty array needs no placing, as its cursor is already 0.
template <typename Array>
std::size_t SortedPositionIn(const SortedCase& test) {
  Array array;
  for (const auto value : test.values) array.Append(static_cast<typename Array::value_type>(value));
  if (!test.values.empty() && test.cursor == test.values.size()) {
    // The end is reached by a sorted position past everything.
    if constexpr (std::is_same_v<Array, RealArray>) {
      array.SortedPosition(1e9f);
    } else {
      // The largest 16-bit value exceeds all values in the table, so the walk ends at the count, a
      // place Find cannot reach because it stops on elements.
      array.SortedPosition(std::numeric_limits<std::int16_t>::max(), false);
    }
  } else if (!test.values.empty()) {
    // Find stops at the first equal value it meets, so a row can only ask for a cursor it reaches.
    // Cursor 2 in kRun would fail the check below, since the search for 5 lands on 1.
    array.Find(array[test.cursor]);
  }
  EXPECT_EQ(array.Cursor(), test.cursor);
  std::size_t position;
  if constexpr (std::is_same_v<Array, RealArray>) {
    position = array.SortedPosition(test.value);
  } else {
    position = array.SortedPosition(test.value, test.beforeEqual);
  }
  // SortedPosition moves the cursor to the position it returns, so one call affects where the next
  // walk begins.
  EXPECT_EQ(array.Cursor(), position);
  return position;
}

TEST(ValueArraySortedPosition, WalksFromTheCursor) {
  for (const auto& test : kSortedCases) {
    SCOPED_TRACE(::testing::Message() << "kind " << static_cast<int>(test.kind) << " cursor " << test.cursor
                                      << " value " << test.value << " before " << test.beforeEqual);
    // The kind is known only at run time but the array type must be fixed at compile time, hence
    // one instantiation for each kind.
    const std::size_t position = test.kind == Kind::kShort  ? SortedPositionIn<ShortArray>(test)
                                 : test.kind == Kind::kLong ? SortedPositionIn<LongArray>(test)
                                                            : SortedPositionIn<RealArray>(test);
    EXPECT_EQ(position, test.position);
  }
}

TEST(RealArray, InsertSortedKeepsOrderWhateverTheCursor) {
  RealArray array;
  const float values[] = {5, 1, 9, 5, 3, 7, 5, 0, 9, 2, 5, 8};
  for (const float value : values) {
    // Move the cursor somewhere else first.
    if (!array.Empty()) array.Find(array[array.Count() / 2]);
    const auto position = array.InsertSorted(value);
    // The position is signed because a failed insert is negative. The test must stop here, or the
    // cast below would turn -1 into a huge index.
    ASSERT_GE(position, 0);
    EXPECT_EQ(array[static_cast<std::size_t>(position)], value);
    EXPECT_TRUE(std::is_sorted(array.Values().begin(), array.Values().end()));
  }
  EXPECT_EQ(array.Count(), std::size(values));
}

TEST(RealArray, EqualValuesGoBeforeOrAfterByCursor) {
  auto array = Make<RealArray>({1, 5, 9});
  // From the 1 the walk meets the 5 at index 1 and stops before it. The array is then 1, 5, 5, 9,
  // and the walk back from the 9 stops at index 3.
  array.Find(1);
  EXPECT_EQ(array.InsertSorted(5), 1);  // walked forward: before the 5
  array.Find(9);
  EXPECT_EQ(array.InsertSorted(5), 3);  // walked backward: after both 5s
  // AddTo returns the new value, 1 + 0.5 = 1.5, and stores it in place.
  EXPECT_EQ(array.AddTo(0, 0.5f), 1.5f);
  EXPECT_EQ(array.First(), 1.5f);
  EXPECT_EQ(array.Last(), 9.0f);
}

// Handles above 32767 are stored as negative 16-bit numbers: 65534 comes back as -2. Compare them
// after the same cast, and do not take a negative result alone as a failure.
TEST_F(ContainerTest, ShortHandlesCountUpWrapAndRunOut) {
  ShortArray handles;
  EXPECT_EQ(handles.NewHandle(), 1);
  EXPECT_EQ(handles.NewHandle(), 2);
  EXPECT_EQ(handles.NewHandle(), 3);
  for (std::int32_t expected = 4; expected <= 65534; ++expected) {
    ASSERT_EQ(handles.NewHandle(), static_cast<std::int16_t>(expected));
  }
  EXPECT_EQ(handles.Count(), 65534u);
  // As a 16-bit number 65535 is -1, the very value NewHandle returns when none is left, so it
  // could not be told from a failure.
  EXPECT_EQ(handles.Find(-1), -1);  // 65535 is never a handle

  // After 65534 comes 1 again, skipping handles still held.
  handles.RemoveAt(0);  // 1
  // Removing index 0 has moved handle 3 from index 2 to index 1.
  handles.RemoveAt(1);  // 3
  EXPECT_EQ(handles.NewHandle(), 1);
  EXPECT_EQ(handles.NewHandle(), 3);
  EXPECT_TRUE(NothingShown());
  // Both gaps are filled again, so all 65534 handles are held. The refusal shows one message and
  // adds nothing to the array.
  EXPECT_EQ(handles.NewHandle(), -1);
  EXPECT_TRUE(ShownOnce("No more handles"));
  EXPECT_EQ(handles.Count(), 65534u);
}

// The limit is 32767 here although the elements have 32 bits. With only 100 free, the search wraps
// past 32767 to 1 and steps over the 99 handles still held before it.
TEST_F(ContainerTest, LongHandlesWrapAndRunOut) {
  LongArray handles;
  for (std::int32_t expected = 1; expected <= 32767; ++expected) ASSERT_EQ(handles.NewHandle(), expected);
  handles.RemoveAt(99);  // 100
  EXPECT_EQ(handles.NewHandle(), 100);
  EXPECT_TRUE(NothingShown());
  EXPECT_EQ(handles.NewHandle(), -1);
  EXPECT_TRUE(ShownOnce("No more handles"));
  EXPECT_EQ(handles.Count(), 32767u);
}

// Far past the 16-bit sizes of stored arrays: every value stays where it was put.
TEST(ValueArray, HoldsAsManyValuesAsMemoryAllows) {
  // More than twice 65536, so an index cut to 16 bits anywhere would land on another element and
  // show up as a wrong value.
  constexpr std::size_t kCount = 140000;
  ShortArray shorts;
  LongArray longs;
  RealArray reals;
  for (std::size_t i = 0; i < kCount; ++i) {
    // Append returns the index of the new element. The short values themselves wrap, 65536 being
    // stored as 0, so the later check applies the same cast.
    ASSERT_EQ(shorts.Append(static_cast<std::int16_t>(i)), static_cast<std::ptrdiff_t>(i));
    ASSERT_EQ(longs.Append(static_cast<std::int32_t>(i)), static_cast<std::ptrdiff_t>(i));
    ASSERT_EQ(reals.Append(static_cast<float>(i)), static_cast<std::ptrdiff_t>(i));
  }
  // The indexes sit on both sides of round byte sizes: 16384 four-byte values, or 32768 two-byte
  // ones, fill 65536 bytes. Floats represent whole numbers of this size exactly.
  for (const std::size_t i :
       {std::size_t{16383}, std::size_t{16384}, std::size_t{32768}, std::size_t{65536}, kCount - 1}) {
    EXPECT_EQ(shorts[i], static_cast<std::int16_t>(i));
    EXPECT_EQ(longs[i], static_cast<std::int32_t>(i));
    EXPECT_EQ(reals[i], static_cast<float>(i));
  }
  EXPECT_EQ(longs.Find(139999), 139999);
  EXPECT_EQ(longs.Cursor(), 139999u);
  // The cursor stands on the last element after the Find, so this walk goes backward over almost
  // 70000 elements.
  EXPECT_EQ(longs.SortedPosition(70000, true), 70000u);
}

TEST_F(ContainerTest, FailedAllocationStoresNothing) {
  LongArray longs = Make<LongArray>({1, 2});
  // A failed SetSize does not keep the old contents: the values 1 and 2 are gone and the count is
  // 0. A caller that needs them must copy them first.
  EXPECT_FALSE(longs.SetSize(std::numeric_limits<std::size_t>::max()));
  EXPECT_EQ(longs.Count(), 0u);
  EXPECT_TRUE(ShownOnce("Cannot allocate"));
}

TEST(ValueArray, IndexesPastTheEndChangeNothing) {
  auto array = Make<LongArray>({4, 5});
  // With two elements, 2 is the first index past the end. Writes there are dropped without a
  // message, while Insert accepts the count itself and refuses only what lies beyond it.
  array.Set(2, 9);
  array.Increment(7);
  array.AddTo(2, 3);
  EXPECT_EQ(array.RemoveAt(2), 0);
  EXPECT_FALSE(array.Insert(3, 1));
  EXPECT_TRUE(array.Insert(2, 6));  // at the count: appends
  EXPECT_EQ(array.Values().size(), 3u);
  EXPECT_EQ(array[2], 6);
  EXPECT_EQ(array.Get(3), 0);

  LongArray empty;
  // Pop and Last answer 0 on an empty array, which looks the same as a stored 0, so ask Empty
  // first where it matters. SetLast does not create an element.
  EXPECT_EQ(empty.Pop(), 0);
  EXPECT_EQ(empty.Last(), 0);
  empty.DropLast();
  empty.SetLast(3);
  EXPECT_TRUE(empty.Empty());
}

TEST(ValueArray, RemovalsResetTheCursor) {
  auto array = Make<ShortArray>({1, 2, 3, 2});
  array.Find(3);
  EXPECT_EQ(array.RemoveAt(0), 1);
  EXPECT_EQ(array.Cursor(), 0u);
  // The first removal left 2, 3, 2, so this puts the cursor on 1, away from 0, before Pop is
  // checked. Pop leaves 2, 3, and the two steps below turn that into 3, 2.
  array.Find(3);
  EXPECT_EQ(array.Pop(), 2);
  EXPECT_EQ(array.Cursor(), 0u);
  array.Increment(0);
  array.Decrement(1);
  EXPECT_EQ(array[0], 3);
  EXPECT_EQ(array[1], 2);
}

struct MaxCase {
  std::vector<std::int32_t> values;
  std::size_t index;
};

// The search starts from a largest value of 0, so {-3, -1} gives index 0 although -1 is the
// greater. Index 0 can therefore also mean that nothing is above zero or that the array is empty.
// The cursor moves to the answer.
TEST(LongArray, IndexOfMaxTakesTheFirstLargestAboveZero) {
  const MaxCase cases[] = {{{-3, -1}, 0}, {{2, 9, 9}, 1}, {{}, 0}, {{0, 0, 4, 1}, 2}};
  for (const auto& test : cases) {
    auto array = Make<LongArray>(test.values);
    EXPECT_EQ(array.IndexOfMax(), test.index);
    EXPECT_EQ(array.Cursor(), test.index);
  }
}

TEST(LongArray, ArithmeticWrapsAt32Bits) {
  constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
  constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
  auto array = Make<LongArray>({kMax, 1, kMin});
  // The maximum plus 1 wraps to the minimum, and the minimum added to itself wraps to 0.
  EXPECT_EQ(array.Sum(), 0);
  // Difference is the element minus the one before it: 1 - 2147483647 = -2147483646. Index 0 has
  // no predecessor and gives 0.
  EXPECT_EQ(array.Difference(1), kMin + 2);
  EXPECT_EQ(array.Difference(2), kMax);  // kMin - 1 wraps
  EXPECT_EQ(array.Difference(0), 0);
  array.Increment(0);
  EXPECT_EQ(array[0], kMin);
  EXPECT_EQ(LongArray().Sum(), 0);
}

TEST(LongArray, ManyUniqueAndCopies) {
  auto array = Make<LongArray>({1, 2});
  // Appending the array's own values is safe even as it grows.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(array.AppendMany(array.Values()), static_cast<std::ptrdiff_t>(4 << i) - 1);
  // Two values doubled six times make 128. AppendMany returned the last index each time, from 3 in
  // the first round to 127 in the sixth.
  EXPECT_EQ(array.Count(), 128u);
  EXPECT_EQ(array[127], 2);

  auto unique = Make<LongArray>({4, 6});
  // AddUnique returns the index of the value whether it was already there or has just been added,
  // so the count is what tells the two apart.
  EXPECT_EQ(unique.AddUnique(6), 1);
  EXPECT_EQ(unique.AddUnique(8), 2);
  EXPECT_EQ(unique.Count(), 3u);

  const auto clone = unique.Clone();
  EXPECT_EQ(std::vector(clone->Values().begin(), clone->Values().end()), (std::vector<std::int32_t>{4, 6, 8}));
  LongArray copy;
  copy.CopyFrom(unique);
  copy.SetLast(7);
  EXPECT_EQ(copy.Last(), 7);
  EXPECT_EQ(unique.Last(), 8);

  auto target = Make<LongArray>({0, 0, 0});
  // The target takes 5 at each index where the other array holds 5 and keeps its own value
  // elsewhere. The fourth match lies past the target's three elements and does not make it grow.
  target.SetWhereEqual(Make<LongArray>({5, 3, 5, 5}), 5);
  EXPECT_EQ(std::vector(target.Values().begin(), target.Values().end()), (std::vector<std::int32_t>{5, 0, 5}));

  // SetSize clears as well as resizes: the old 5, 0, 5 does not survive growing to four.
  EXPECT_TRUE(target.SetSize(4));
  EXPECT_EQ(std::vector(target.Values().begin(), target.Values().end()), (std::vector<std::int32_t>(4, 0)));
}

}  // namespace
}  // namespace vantora
