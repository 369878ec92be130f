// Large blocks: failures are reported in the program's words and leave the buffer as it was.
#include "core/memory.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "support/status_capture.h"

namespace vantora {
namespace {

using testing::StatusCapture;

class PlayerModeScope {
 public:
  explicit PlayerModeScope(bool on) { SetPlayerMode(on); }
  ~PlayerModeScope() { SetPlayerMode(false); }
};

TEST(MemoryBlocks, RefusedSizesAreReportedAndChangeNothing) {
  constexpr auto kHuge = std::numeric_limits<std::int64_t>::max();
  struct Case {
    bool playerMode;
    bool holdsData;
    std::int64_t count;
    const char* shown;
  };
  const Case cases[] = {
      {false, false, kMaxBlockBytes / 4 + 1, "Error: Cannot allocate 2147483648 bytes\r\n"},
      {false, false, -5, "Error: Cannot allocate -20 bytes\r\n"},
      {false, false, kHuge, "Error: Cannot allocate 9223372036854775807 bytes\r\n"},
      {true, false, kMaxBlockBytes, "Error: Sorry, not enough memory\r\n"},
      {false, true, kMaxBlockBytes, "Error: Cannot reallocate 8589934588 bytes\r\n"},
      // There is no player-mode wording for a failed resize.
      {true, true, kMaxBlockBytes, "Error: Cannot reallocate 8589934588 bytes\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    StatusCapture status;
    PlayerModeScope mode(c.playerMode);
    std::vector<std::int32_t> buffer;
    if (c.holdsData) buffer = {1, 2, 3};
    const auto before = buffer;
    EXPECT_FALSE(ResizeBlock(buffer, c.count));
    EXPECT_EQ(buffer, before);
    ASSERT_EQ(status.boxes.size(), 1u);
    EXPECT_EQ(status.boxes[0], c.shown);
    EXPECT_TRUE(ScriptsMustStop());
  }
}

// An allocator that fails every request above a limit, standing in for exhausted memory.
template <typename T>
struct ScarceAllocator {
  using value_type = T;
  ScarceAllocator() = default;
  template <typename U>
  ScarceAllocator(const ScarceAllocator<U>&) {}  // NOLINT
  T* allocate(std::size_t n) {
    if (n > 1000) throw std::bad_alloc();
    return std::allocator<T>().allocate(n);
  }
  void deallocate(T* p, std::size_t n) { std::allocator<T>().deallocate(p, n); }
  friend bool operator==(const ScarceAllocator&, const ScarceAllocator&) { return true; }
};

TEST(MemoryBlocks, ExhaustedMemoryIsReportedAndKeepsTheOldBlock) {
  StatusCapture status;
  std::vector<std::uint16_t, ScarceAllocator<std::uint16_t>> buffer;
  EXPECT_FALSE(ResizeBlock(buffer, 5000));
  ASSERT_TRUE(ResizeBlock(buffer, 3));
  buffer[0] = 7;
  EXPECT_TRUE(ResizeBlock(buffer, 10));
  EXPECT_EQ(buffer[0], 7);
  EXPECT_EQ(buffer[9], 0);
  EXPECT_FALSE(ResizeBlock(buffer, 40000));
  EXPECT_EQ(buffer.size(), 10u);
  EXPECT_EQ(buffer[0], 7);
  EXPECT_EQ(status.boxes, (std::vector<std::string>{"Error: Cannot allocate 10000 bytes\r\n",
                                                    "Error: Cannot reallocate 80000 bytes\r\n"}));
}

TEST(MemoryBlocks, ShrinkingAndEmptyingNeedNoMemory) {
  StatusCapture status;
  std::string text = "abcdef";
  EXPECT_TRUE(ResizeBlock(text, 2));
  EXPECT_EQ(text, "ab");
  EXPECT_TRUE(ResizeBlock(text, 0));
  EXPECT_TRUE(text.empty());
  EXPECT_TRUE(status.boxes.empty());
}

TEST(HugeBufferReplace, EditsLongTextsOnBothSidesOfTheEdit) {
  std::string original(100000, 'a');
  for (std::size_t i = 0; i < original.size(); ++i) original[i] = static_cast<char>('a' + i % 26);
  struct Case {
    std::size_t insert;
    std::size_t remove;
  };
  // Shrinking, same length, and growing far beyond the block.
  for (const Case c : {Case{10, 500}, Case{300, 300}, Case{50000, 2}, Case{0, 30000}}) {
    SCOPED_TRACE(c.insert);
    std::string buffer = original;
    const std::string insert(c.insert, '#');
    ASSERT_TRUE(HugeBufferReplace(buffer, insert, c.remove, 70000));
    EXPECT_EQ(buffer, original.substr(0, 70000) + insert + original.substr(70000 + c.remove));
    EXPECT_EQ(buffer.c_str()[buffer.size()], '\0');
  }
}

TEST(HugeBufferReplace, SourceMayLieInsideTheBuffer) {
  std::string buffer = std::string("abcdefghijklmnopqrst");  // a full block of 20
  // Growing moves the text the source points into.
  ASSERT_TRUE(HugeBufferReplace(buffer, std::string_view(buffer).substr(2, 6), 1, 8));
  EXPECT_EQ(buffer, "abcdefghcdefghjklmnopqrst");
  // Shrinking moves it too, within the block.
  ASSERT_TRUE(HugeBufferReplace(buffer, std::string_view(buffer).substr(20, 3), 10, 1));
  EXPECT_EQ(buffer, "apqrfghjklmnopqrst");
}

TEST(HugeBufferReplace, RangeOutsideTheTextChangesNothing) {
  StatusCapture status;
  std::string buffer = "abc";
  EXPECT_FALSE(HugeBufferReplace(buffer, "x", 0, 4));
  EXPECT_FALSE(HugeBufferReplace(buffer, "x", 2, 2));
  EXPECT_TRUE(HugeBufferReplace(buffer, "x", 0, 3));
  EXPECT_EQ(buffer, "abcx");
  EXPECT_TRUE(status.boxes.empty());
}

}  // namespace
}  // namespace vantora
