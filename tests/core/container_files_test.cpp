// The file forms of the containers: round trips, and stored files that are cut or lie about their counts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "containers_test_support.h"
#include "core/file_access.h"
#include "core/file_source.h"
#include "core/lists.h"
#include "core/value_arrays.h"
#include "platform/host_files.h"
#include "support/temp_dir.h"

namespace vantora {
namespace {

// A stored 32-bit little-endian number.
std::string Le(std::int32_t value) {
  // Converted to unsigned first, so a negative number is split by its two's complement bits: -2
  // becomes FE FF FF FF.
  const auto bits = static_cast<std::uint32_t>(value);
  return {static_cast<char>(bits & 0xff), static_cast<char>(bits >> 8 & 0xff), static_cast<char>(bits >> 16 & 0xff),
          static_cast<char>(bits >> 24)};
}

// Stored bytes as a stream that knows its size, or, as a web stream may, cannot tell it.
class BytesStream final : public FileStream {
 public:
  // One flag decides both the reported kind and whether Size answers, so the same bytes can be
  // read in either role.
  BytesStream(std::string bytes, bool knowsSize) : bytes_(std::move(bytes)), knowsSize_(knowsSize) {}
  Kind GetKind() const override { return knowsSize_ ? Kind::kDisk : Kind::kWeb; }
  std::int64_t Read(void* buffer, std::int64_t count) override {
    // The count is cut to what is left, so position_ never passes the end and a read there returns
    // 0. Callers must not pass a negative count.
    const auto n = std::min<std::int64_t>(count, static_cast<std::int64_t>(bytes_.size()) - position_);
    std::memcpy(buffer, bytes_.data() + position_, static_cast<std::size_t>(n));
    position_ += n;
    return n;
  }
  // Seeking is refused, so a reader has to get through the contents in one forward pass.
  std::int64_t Seek(std::int64_t, SeekOrigin) override { return -1; }
  std::int64_t Tell() const override { return position_; }
  std::int64_t Size() const override { return knowsSize_ ? static_cast<std::int64_t>(bytes_.size()) : -1; }

 private:
  std::string bytes_;
  bool knowsSize_;
  std::int64_t position_ = 0;
};

// Tests obtain their input through one of the two Store forms: a real file, written by the
// container and opened again, or bytes served from memory. Both record the handle in opened_, so
// tests do not close their input themselves.
class ContainerFileTest : public testing::ContainerTest {
 protected:
  std::string Name(const char* file) const { return host::ToDosPath((dir_.Path() / file).string()); }

  // Writes with write (or the bytes given) and answers the file opened for reading.
  FileHandle Store(const std::function<bool(FileHandle)>& write) {
    // Numbered by the handles opened so far, so a second Store in the same test does not overwrite
    // the file of the first.
    const auto name = Name(("stored" + std::to_string(opened_.size()) + ".bin").c_str());
    const FileHandle out = CreateOutputFile(name, true);
    EXPECT_NE(out, kNoFile);
    EXPECT_TRUE(write(out));
    // The writer is closed before the file is opened again, and reading starts at its first byte
    // through a handle of its own.
    CloseFile(out);
    const FileHandle in = OpenInputFile(name, false);
    EXPECT_NE(in, kNoFile);
    opened_.push_back(in);
    return in;
  }
  FileHandle Store(const std::string& bytes, bool knowsSize = true) {
    const FileHandle in = AdoptStream(std::make_unique<BytesStream>(bytes, knowsSize));
    EXPECT_NE(in, kNoFile);
    opened_.push_back(in);
    return in;
  }

  void TearDown() override {
    // Closed while the base fixture is still set up.
    for (const FileHandle file : opened_) CloseFile(file);
    ContainerTest::TearDown();
  }

  vantora::testing::TempDir dir_;
  std::vector<FileHandle> opened_;
};

std::vector<std::int32_t> ValuesOf(const LongArray& array) { return {array.Values().begin(), array.Values().end()}; }

TEST_F(ContainerFileTest, LongArrayRoundTrip) {
  LongArray array;
  for (const std::int32_t value : {1, -2, 70000}) array.Append(value);
  const FileHandle in = Store([&array](FileHandle out) { return array.Write(out); });
  // A count of 4 bytes and three values of 4 bytes each.
  EXPECT_EQ(FileBytesLeft(in), 16);
  LongArray read;
  // Must be gone afterwards: reading replaces the contents and does not append to them.
  read.Append(99);
  ASSERT_TRUE(read.Read(in));
  EXPECT_EQ(ValuesOf(read), (std::vector<std::int32_t>{1, -2, 70000}));
  // The read takes exactly its own bytes, which matters when several containers follow each other
  // in one file.
  EXPECT_EQ(FileBytesLeft(in), 0);
  EXPECT_TRUE(NothingShown());
}

TEST_F(ContainerFileTest, ListsOfArraysRoundTrip) {
  LongArray one, two;
  one.Append(1);
  two.Append(2);
  two.Append(3);
  PointerList<LongArray> longs;
  longs.Append(&one);
  longs.Append(&two);
  RecordArray small(3), wide(8);
  small.Append("abc");
  wide.Append(nullptr);
  // A null source still adds a record, so this array has two and the text below is record 1.
  wide.Append("12345678");
  PointerList<RecordArray> records;
  records.Append(&small);
  records.Append(&wide);

  // Both lists go into one file back to back, so the second can be read only if the first stops at
  // its own last byte.
  const FileHandle in =
      Store([&](FileHandle out) { return longs.WriteLongArrays(out) && records.WriteRecordArrays(out); });
  // 4 + (4 + 4) + (4 + 8) for the LongArrays, then 4 + (8 + 3) + (8 + 16) for the records.
  EXPECT_EQ(FileBytesLeft(in), 24 + 39);

  PointerList<LongArray> longsRead;
  ASSERT_TRUE(longsRead.ReadLongArrays(in));
  ASSERT_EQ(longsRead.Count(), 2u);
  EXPECT_EQ(ValuesOf(*longsRead[0]), std::vector<std::int32_t>{1});
  EXPECT_EQ(ValuesOf(*longsRead[1]), (std::vector<std::int32_t>{2, 3}));
  // The read allocates the arrays and the list keeps only pointers, so the caller has to delete
  // them.
  for (LongArray* array : longsRead) delete array;

  PointerList<RecordArray> recordsRead;
  ASSERT_TRUE(recordsRead.ReadRecordArrays(in));
  ASSERT_EQ(recordsRead.Count(), 2u);
  EXPECT_EQ(recordsRead[0]->RecordSize(), 3u);
  EXPECT_EQ(std::string(static_cast<const char*>(recordsRead[0]->Data()), 3), "abc");
  EXPECT_EQ(recordsRead[1]->RecordSize(), 8u);
  ASSERT_EQ(recordsRead[1]->Count(), 2u);
  EXPECT_EQ(std::string(static_cast<const char*>(recordsRead[1]->Record(1)), 8), "12345678");
  for (RecordArray* array : recordsRead) delete array;
  EXPECT_TRUE(NothingShown());
}

TEST_F(ContainerFileTest, StringListReadsTexts) {
  // The third text has three stored bytes with a zero in the middle. Read as a C string it ends
  // there, which is why "x" is expected below.
  const FileHandle in = Store(Le(3) + Le(2) + "ab" + Le(0) + Le(3) + std::string("x\0y", 3));
  StringList list;
  list.Append("old");
  ASSERT_TRUE(list.Read(in));
  ASSERT_EQ(list.Count(), 3u);
  EXPECT_STREQ(list.Text(0), "ab");
  EXPECT_STREQ(list.Text(1), "");
  EXPECT_STREQ(list.Text(2), "x");
  EXPECT_TRUE(NothingShown());
}

enum class Reader { kLongArray, kRecordArray, kStringList, kLongArrays, kRecordArrays };

struct BadFile {
  const char* name;
  Reader reader;
  std::string bytes;
};

// Several rows are chosen to slip past a careless size check. 0x10000 records of 0x10000 bytes
// multiply to 2^32, which is 0 in 32 bits, and five records of no bytes need no data at all.
// "LongWideCount" has exactly the one value that its low 16 bits promise. In
// "LongListMissingArray" the first array is complete, so a later failure has to discard what was
// already read.
const BadFile kBadFiles[] = {
    {"LongEmptyFile", Reader::kLongArray, ""},
    {"LongCutCount", Reader::kLongArray, "\1\0"},
    {"LongNegativeCount", Reader::kLongArray, Le(-1)},
    {"LongCutValues", Reader::kLongArray, Le(3) + Le(1) + Le(2)},
    {"LongHugeCount", Reader::kLongArray, Le(0x7fffffff) + Le(1)},
    // A count whose low 16 bits look harmless.
    {"LongWideCount", Reader::kLongArray, Le(0x10001) + Le(1)},
    {"RecordCutAfterSize", Reader::kRecordArray, Le(4)},
    {"RecordNegativeSize", Reader::kRecordArray, Le(-4) + Le(1) + Le(0)},
    {"RecordNegativeCount", Reader::kRecordArray, Le(4) + Le(-1)},
    {"RecordCutRecords", Reader::kRecordArray, Le(4) + Le(2) + Le(7)},
    {"RecordProductTooLong", Reader::kRecordArray, Le(0x10000) + Le(0x10000) + Le(0)},
    {"RecordsOfNoBytes", Reader::kRecordArray, Le(0) + Le(5)},
    {"StringsNegativeCount", Reader::kStringList, Le(-2)},
    {"StringsNegativeLength", Reader::kStringList, Le(1) + Le(-1) + "abcd"},
    {"StringsLengthTooLong", Reader::kStringList, Le(2) + Le(2) + "ab" + Le(9) + "abc"},
    {"StringsMissingEntry", Reader::kStringList, Le(3) + Le(1) + "a" + Le(1) + "b"},
    {"LongListMissingArray", Reader::kLongArrays, Le(2) + Le(1) + Le(5)},
    {"LongListBadArray", Reader::kLongArrays, Le(1) + Le(-7)},
    {"LongListHugeCount", Reader::kLongArrays, Le(1 << 30)},
    {"RecordListCutRecords", Reader::kRecordArrays, Le(1) + Le(2) + Le(9) + "ab"},
    {"RecordListNegativeCount", Reader::kRecordArrays, Le(-1)},
};

// Reads into a container that held something, and answers whether the read failed and left it empty.
bool FailsAndLeavesEmpty(Reader reader, FileHandle in) {
  switch (reader) {
    case Reader::kLongArray: {
      LongArray array;
      // Gives the failed read something to clear; an array that started empty would pass without
      // that.
      array.Append(5);
      return !array.Read(in) && array.Empty();
    }
    case Reader::kRecordArray: {
      RecordArray array(2);
      array.Append("xy");
      return !array.Read(in) && array.Empty();
    }
    case Reader::kStringList: {
      StringList list;
      list.Append("old");
      return !list.Read(in) && list.Empty();
    }
    case Reader::kLongArrays: {
      LongArray kept;
      PointerList<LongArray> list;
      // A local object, so the failed read may drop the pointer from the list but must not delete
      // what it points to.
      list.Append(&kept);
      return !list.ReadLongArrays(in) && list.Empty();
    }
    case Reader::kRecordArrays: {
      PointerList<RecordArray> list;
      return !list.ReadRecordArrays(in) && list.Empty();
    }
  }
  // Each Reader value returns in its case, so only a value outside the enum gets here.
  return false;
}

TEST_F(ContainerFileTest, StoredCountsAreNotTrusted) {
  // A stream that cannot tell its size gets no allocation from a count alone: the reads find its end.
  for (const bool knowsSize : {true, false}) {
    for (const auto& test : kBadFiles) {
      SCOPED_TRACE(::testing::Message() << test.name << (knowsSize ? "" : " (size unknown)"));
      // Messages of the previous row would otherwise count against this one.
      status_.boxes.clear();
      const FileHandle in = Store(test.bytes, knowsSize);
      EXPECT_TRUE(FailsAndLeavesEmpty(test.reader, in));
      // Exactly one message, even where an array inside a list fails and the list fails with it.
      EXPECT_TRUE(ShownOnce("Cannot read file"));
    }
  }
}

TEST_F(ContainerFileTest, StreamOfUnknownSizeReadsWhole) {
  // 4 + 1200000 bytes, with no size to check the count against, so a large count that is true must
  // still be accepted.
  std::string bytes = Le(300000);
  for (std::int32_t i = 0; i < 300000; ++i) bytes += Le(i);
  LongArray array;
  ASSERT_TRUE(array.Read(Store(bytes, false)));
  ASSERT_EQ(array.Count(), 300000u);
  // Each value equals its index, so a lost or repeated piece would shift the last one.
  EXPECT_EQ(array[299999], 299999);
  EXPECT_TRUE(NothingShown());
}

TEST_F(ContainerFileTest, FullDiskFailsTheWrite) {
  // On Linux this device opens normally and fails writes as a full disk does, so the failure comes
  // after a successful open.
  const FileHandle out = CreateOutputFile(host::ToDosPath("/dev/full"), true);
  ASSERT_NE(out, kNoFile);
  LongArray array;
  array.Append(1);
  EXPECT_FALSE(array.Write(out));
  CloseFile(out);
  // Looked at after the file is closed. The assertion stops the test before an empty list is
  // indexed.
  ASSERT_FALSE(status_.boxes.empty());
  EXPECT_NE(status_.boxes[0].find("Cannot write file"), std::string::npos);
}

}  // namespace
}  // namespace vantora
