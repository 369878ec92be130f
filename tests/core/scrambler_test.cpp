#include "core/scrambler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vantora {
namespace {

std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

TEST(ScramblerTest, FollowsTheRotatingKeyStream) {
  // Worked by hand for the key "abc" over zeros: the key byte at the index (0, 1, 2, 0...) is rotated right
  // by 1, 2 ... 7, 1 ... and stored back, so the key evolves with the stream.
  Scrambler scrambler;
  EXPECT_EQ(scrambler.SetKey("abc"), 3u);
  std::vector<std::uint8_t> data(8, 0x00);
  EXPECT_EQ(scrambler.Scramble(data), 8u);
  EXPECT_EQ(data, (std::vector<std::uint8_t>{0xB0, 0x98, 0x6C, 0x0B, 0xC4, 0xB1, 0x16, 0x62}));
  EXPECT_EQ(scrambler.Key(), "\x16\x62\xB1");
}

TEST(ScramblerTest, IsItsOwnInverseAndOneStreamAcrossCalls) {
  const std::vector<std::uint8_t> plain = Bytes("[Project]\r\nname=Secret tour\r\n");
  Scrambler once;
  once.SetKey("tourkey");
  std::vector<std::uint8_t> whole = plain;
  once.Scramble(whole);
  EXPECT_NE(whole, plain);

  Scrambler pieces;
  pieces.SetKey("tourkey");
  std::vector<std::uint8_t> split = plain;
  pieces.Scramble(std::span(split).first(4));
  pieces.Scramble(std::span(split).subspan(4, 6));
  pieces.Scramble(std::span(split).subspan(10));
  EXPECT_EQ(split, whole);

  Scrambler back;
  back.SetKey("tourkey");
  back.Scramble(whole);
  EXPECT_EQ(whole, plain);
}

TEST(ScramblerTest, WithoutAKeyBytesStayAsTheyAre) {
  // A project whose stored password is empty sets an empty key.
  Scrambler scrambler;
  EXPECT_EQ(scrambler.SetKey(""), 0u);
  EXPECT_FALSE(scrambler.HasKey());
  std::vector<std::uint8_t> data = Bytes("plain");
  EXPECT_EQ(scrambler.Scramble(data), 5u);
  EXPECT_EQ(data, Bytes("plain"));

  scrambler.SetKey("k");
  EXPECT_TRUE(scrambler.HasKey());
  scrambler.SetKey("");
  EXPECT_FALSE(scrambler.HasKey());
}

TEST(ScramblerTest, FixedScrambleChangesEveryByteAndRestores) {
  ASSERT_NE(FixedScrambleByte(), 0);
  const std::vector<std::uint8_t> plain = Bytes("set a = 1\r\n");
  std::vector<std::uint8_t> data = plain;
  ApplyFixedScramble(data);
  for (std::size_t i = 0; i < data.size(); ++i) EXPECT_NE(data[i], plain[i]);
  ApplyFixedScramble(data);
  EXPECT_EQ(data, plain);
  ApplyFixedScramble({});
}

}  // namespace
}  // namespace vantora
