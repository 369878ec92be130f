#include "core/memory_file.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <string>
#include <vector>

#include "file_access_fixture.h"

namespace vantora {
namespace {

using testing::FakePreload;
using testing::FileAccessTest;

MemoryFile Over(std::string bytes) {
  MemoryFile file;
  file.Assign(WholeFile(std::move(bytes)));
  return file;
}

using MemoryFileTest = FileAccessTest;

TEST_F(MemoryFileTest, LoadsAFileAndReadsItInOrder) {
  std::string big(100000, '\0');
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
  Write("big.bin", big);
  Write("abc.txt", "abc");

  MemoryFile small;
  ASSERT_TRUE(small.Load("abc.txt"));
  EXPECT_EQ(small.ReadByte(), 'a');
  EXPECT_EQ(small.ReadByte(), 'b');
  EXPECT_EQ(small.ReadByte(), 'c');
  EXPECT_EQ(small.Position(), 3);
  EXPECT_FALSE(small.HitEnd());

  MemoryFile file;
  ASSERT_TRUE(file.Load("big.bin"));
  ASSERT_EQ(file.Size(), 100000);
  file.Seek(65530, SeekOrigin::kStart);
  std::vector<std::uint8_t> across(20);
  EXPECT_EQ(file.Read(across), 20);
  EXPECT_EQ(std::string(across.begin(), across.end()), big.substr(65530, 20));
  EXPECT_EQ(file.Position(), 65550);
  EXPECT_FALSE(file.HitEnd());

  MemoryFile missing;
  EXPECT_FALSE(missing.Load("none.gif"));
  EXPECT_FALSE(missing.IsLoaded());
  EXPECT_EQ(TakeBox(), "File not found: " + Dos("none.gif"));
  EXPECT_EQ(missing.ReadByte(), 0);
  EXPECT_TRUE(missing.HitEnd());
}

TEST_F(MemoryFileTest, NeverLeavesTheData) {
  // A cut or crafted GIF asks for bytes beyond its end: it gets zeros and the end flag.
  MemoryFile file = Over("0123456789");
  EXPECT_EQ(file.Seek(-1, SeekOrigin::kEnd), 9);
  EXPECT_EQ(file.ReadByte(), '9');
  EXPECT_EQ(file.ReadByte(), 0);
  EXPECT_TRUE(file.HitEnd());
  EXPECT_EQ(file.Position(), 10);

  file.ClearEnd();
  file.Seek(2, SeekOrigin::kStart);
  const auto skipped = file.Skip(5);
  EXPECT_EQ(std::string(skipped.begin(), skipped.end()), "23456");
  EXPECT_EQ(skipped.data(), file.Bytes().data() + 2);
  EXPECT_FALSE(file.HitEnd());

  const auto tail = file.Skip(1000);
  EXPECT_EQ(std::string(tail.begin(), tail.end()), "789");
  EXPECT_TRUE(file.HitEnd());
  EXPECT_EQ(file.Position(), 10);

  file.ClearEnd();
  file.Seek(8, SeekOrigin::kStart);
  std::array<std::uint8_t, 5> buffer{1, 1, 1, 1, 1};
  file.Read(buffer);
  EXPECT_EQ(buffer, (std::array<std::uint8_t, 5>{'8', '9', 0, 0, 0}));
  EXPECT_TRUE(file.HitEnd());

  const struct {
    std::int64_t offset;
    SeekOrigin origin;
    std::int64_t position;
    bool hitEnd;
  } seeks[] = {
      {4, SeekOrigin::kStart, 4, false},
      {-2, SeekOrigin::kCurrent, 3, false},
      {0, SeekOrigin::kEnd, 10, false},
      {11, SeekOrigin::kStart, 10, true},
      {-11, SeekOrigin::kEnd, 0, true},
      {std::numeric_limits<std::int64_t>::max(), SeekOrigin::kEnd, 10, true},
      {std::numeric_limits<std::int64_t>::min(), SeekOrigin::kCurrent, 0, true},
  };
  for (const auto& seek : seeks) {
    file.Seek(5, SeekOrigin::kStart);
    file.ClearEnd();
    EXPECT_EQ(file.Seek(seek.offset, seek.origin), seek.position) << seek.offset;
    EXPECT_EQ(file.HitEnd(), seek.hitEnd) << seek.offset;
  }
  EXPECT_TRUE(file.Skip(-1).empty());
}

TEST_F(MemoryFileTest, FreeGivesBackTheBytesAndLeavesThePreloadCache) {
  FakePreload preload;
  preload.files.emplace("logo.gif", WholeFile(std::string("GIF89a")));
  InstallPreloadSource(&preload);

  MemoryFile file;
  ASSERT_TRUE(file.Load("Z:\\nowhere\\logo.gif"));
  EXPECT_TRUE(IsPreloadedData(file.Bytes().data()));
  file.Free();
  EXPECT_FALSE(file.IsLoaded());
  EXPECT_EQ(file.Size(), 0);
  EXPECT_TRUE(file.Bytes().empty());
  EXPECT_EQ(file.ReadByte(), 0);
  EXPECT_EQ(preload.files.at("logo.gif").View(), "GIF89a");
  EXPECT_TRUE(Boxes().empty());
}

}  // namespace
}  // namespace vantora
