// The lists: pointer searches from the cursor, records, owned texts and blocks, sizes beyond 16 bits.
#include "core/lists.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "containers_test_support.h"

namespace vantora {
namespace {

using testing::ContainerTest;

int gItems[4];
int* const a = &gItems[0];
int* const b = &gItems[1];
int* const c = &gItems[2];
int* const d = &gItems[3];

// Searches run one after another on one list, each starting where the one before left the cursor.
struct PointerStep {
  bool last;  // FindLast rather than Find
  int* item;
  std::ptrdiff_t index;
  std::size_t cursor;
};

struct PointerCase {
  const char* name;
  std::vector<int*> items;
  std::vector<PointerStep> steps;
};

const PointerCase kPointerCases[] = {
    {"TwoMisses", {a, b}, {{true, c, -1, 0}, {false, d, -1, 0}}},
    // An item stored twice is found at or after the cursor first.
    {"FromCursor", {a, b, a}, {{false, b, 1, 1}, {false, a, 2, 2}, {false, a, 2, 2}, {false, b, 1, 1}}},
    {"FindLastFromEnd", {a, b, a}, {{true, a, 2, 2}, {false, b, 1, 1}, {true, c, -1, 0}}},
    {"Empty", {}, {{false, a, -1, 0}, {true, a, -1, 0}}},
};

TEST(PointerList, SearchesFollowTheCursor) {
  for (const auto& test : kPointerCases) {
    SCOPED_TRACE(test.name);
    PointerList<int> list;
    for (int* item : test.items) list.Append(item);
    for (const auto& step : test.steps) {
      EXPECT_EQ(step.last ? list.FindLast(step.item) : list.Find(step.item), step.index);
      EXPECT_EQ(list.Cursor(), step.cursor);
    }
  }
}

TEST(PointerList, EditsKeepTheOtherEntries) {
  PointerList<int> list;
  for (int* item : {a, b, a, c}) list.Append(item);
  list.Find(c);
  // Remove takes the later of two.
  EXPECT_TRUE(list.Remove(a));
  EXPECT_EQ(list.Cursor(), 0u);
  EXPECT_EQ(std::vector(list.begin(), list.end()), (std::vector<int*>{a, b, c}));
  EXPECT_FALSE(list.Remove(d));
  EXPECT_EQ(list.Replace(1, d), b);
  EXPECT_TRUE(list.Insert(0, b));
  EXPECT_EQ(list.RemoveAt(3), c);
  EXPECT_EQ(std::vector(list.begin(), list.end()), (std::vector<int*>{b, a, d}));
  EXPECT_EQ(list.Pop(), d);
  EXPECT_EQ(list.Last(), a);
  // Past the end nothing changes.
  EXPECT_EQ(list.Replace(2, c), nullptr);
  EXPECT_EQ(list.RemoveAt(2), nullptr);
  EXPECT_FALSE(list.Insert(3, c));
  EXPECT_EQ(list.Count(), 2u);

  EXPECT_TRUE(list.SetSize(3));
  EXPECT_EQ(std::vector(list.begin(), list.end()), (std::vector<int*>(3, nullptr)));
  list.Clear();
  EXPECT_EQ(list.Pop(), nullptr);
}

void Callback(int) {}

TEST(PointerList, HoldsPlainPointersAndCallbacks) {
  PointerList<> untyped;
  EXPECT_EQ(untyped.Append(a), 0);
  PointerList<void(int)> callbacks;
  EXPECT_EQ(callbacks.Append(&Callback), 0);
  EXPECT_EQ(callbacks.Find(&Callback), 0);
}

TEST(Lists, HoldAsManyEntriesAsMemoryAllows) {
  constexpr std::size_t kCount = 70000;
  PointerList<int> pointers;
  RecordArray records(8);
  StringList texts;
  for (std::size_t i = 0; i < kCount; ++i) {
    ASSERT_EQ(pointers.Append(a + i % 4), static_cast<std::ptrdiff_t>(i));
    const std::uint64_t record = i;
    ASSERT_EQ(records.Append(&record), static_cast<std::ptrdiff_t>(i));
    ASSERT_EQ(texts.Append(std::to_string(i)), static_cast<std::ptrdiff_t>(i));
  }
  for (const std::size_t i : {std::size_t{8191}, std::size_t{8192}, std::size_t{16384}, kCount - 1}) {
    EXPECT_EQ(pointers[i], a + i % 4);
    std::uint64_t record;
    std::memcpy(&record, records.Record(i), sizeof record);
    EXPECT_EQ(record, i);
    EXPECT_EQ(texts.Text(i), std::to_string(i));
  }
  EXPECT_EQ(texts.Find("69999"), 69999);
}

TEST(RecordArray, StoresZeroedCopiedAndMovedRecords) {
  RecordArray records(8);
  const char first[8] = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'};
  records.Append(first);
  EXPECT_EQ(records.Append(nullptr), 1);
  EXPECT_EQ(std::memcmp(records.Record(1), "\0\0\0\0\0\0\0\0", 8), 0);
  // A record of the array itself, copied in while the array grows.
  for (int i = 0; i < 20; ++i) records.Insert(1, records.Record(0));
  EXPECT_EQ(records.Count(), 22u);
  EXPECT_EQ(std::memcmp(records.Record(20), first, 8), 0);
  EXPECT_EQ(std::memcmp(records.LastRecord(), "\0\0\0\0\0\0\0\0", 8), 0);

  records.RemoveRange(1, 20);
  EXPECT_EQ(records.Count(), 2u);
  records.Set(0, nullptr);
  records.Set(1, first);
  records.RemoveRange(5, 1);
  records.RemoveRange(1, 99);  // cut at the count
  EXPECT_EQ(records.Count(), 1u);
  EXPECT_EQ(records.Record(1), nullptr);

  records.Append(first);
  const void* popped = records.PopRecord();
  EXPECT_EQ(std::memcmp(popped, first, 8), 0);  // still readable until the next change
  EXPECT_EQ(records.Count(), 1u);
  records.Clear();
  EXPECT_EQ(records.PopRecord(), nullptr);
  EXPECT_EQ(records.LastRecord(), nullptr);
}

TEST(RecordArray, CopiesAreWhole) {
  RecordArray source(3);
  source.Append("xyz");
  source.Append("uvw");
  const auto clone = source.Clone();
  EXPECT_EQ(clone->RecordSize(), 3u);
  ASSERT_EQ(clone->Count(), 2u);
  EXPECT_EQ(std::memcmp(clone->Record(1), "uvw", 3), 0);

  // A copy into an array of another record size takes the size too, so it never reads past its records.
  RecordArray other(16);
  other.Append(nullptr);
  EXPECT_TRUE(other.CopyFrom(source));
  EXPECT_EQ(other.RecordSize(), 3u);
  EXPECT_EQ(other.Count(), 2u);
  EXPECT_EQ(std::memcmp(other.Data(), "xyzuvw", 6), 0);
}

TEST(StringList, FindsExactlyOrFoldingCase) {
  StringList list;
  list.Append("abc");
  list.Append(static_cast<const char*>(nullptr));
  list.Append("");
  list.Append(std::string_view("ab\0x", 4));
  list.Append(static_cast<const char*>(nullptr));
  EXPECT_EQ(list.Find(static_cast<const char*>(nullptr)), 1);
  EXPECT_EQ(list.Find(""), 2);
  EXPECT_EQ(list.Find("ABC"), -1);
  EXPECT_EQ(list.FindNoCase("ABC"), 0);
  EXPECT_EQ(list.FindNoCase("aB"), 3);  // texts end at their NUL
  EXPECT_EQ(list.Find("abcd"), -1);
  EXPECT_EQ(list.Text(1), nullptr);
  EXPECT_EQ(list.Text(9), nullptr);
  EXPECT_STREQ(list.Text(2), "");
  EXPECT_EQ(list.Last(), nullptr);

  list.RemoveAt(0);
  EXPECT_EQ(list.Find(""), 1);
  list.DropLast();
  EXPECT_EQ(list.Count(), 3u);
  list.Clear();
  EXPECT_EQ(list.Last(), nullptr);
}

TEST(StringList, TakesTextsFromItself) {
  StringList list;
  list.Append("a longer text than fits inline in a string");
  list.Append("short");
  // The whole entry and a part of it, assigned back to it.
  list.Set(0, list.Text(0));
  EXPECT_STREQ(list.Text(0), "a longer text than fits inline in a string");
  list.Set(0, list.Text(0) + 2);
  EXPECT_STREQ(list.Text(0), "longer text than fits inline in a string");
  list.Set(1, std::string_view(list.Text(1) + 1, 3));
  EXPECT_STREQ(list.Text(1), "hor");
  list.Set(1, static_cast<const char*>(nullptr));
  EXPECT_EQ(list.Text(1), nullptr);
  // Appending an entry of the list while the list grows.
  for (int i = 0; i < 40; ++i) list.Append(list.Text(0));
  EXPECT_STREQ(list.Last(), "longer text than fits inline in a string");
  list.Set(99, "nowhere");
  EXPECT_EQ(list.Count(), 42u);
}

TEST(BlobList, OwnsBlocksOfTheirOwnSize) {
  BlobList blobs;
  EXPECT_EQ(blobs.Append({1, 2, 3}), 0);
  EXPECT_EQ(blobs.Append({}), 1);
  EXPECT_EQ(blobs.Size(0), 3u);
  EXPECT_EQ(blobs.Size(1), 0u);
  blobs.Blob(0)[1] = 7;
  EXPECT_EQ(blobs.Blob(0)[1], 7);
  EXPECT_TRUE(blobs.Blob(2).empty());
  blobs.Clear();
  EXPECT_TRUE(blobs.Empty());
}

TEST_F(ContainerTest, FailedListAllocationStoresNothing) {
  PointerList<int> list;
  list.Append(a);
  EXPECT_FALSE(list.SetSize(std::numeric_limits<std::size_t>::max()));
  EXPECT_TRUE(list.Empty());
  EXPECT_TRUE(ShownOnce("Cannot allocate"));
}

}  // namespace
}  // namespace vantora
