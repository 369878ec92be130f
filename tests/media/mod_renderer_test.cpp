// The MOD renderer on song records filled here: row lengths by speed, the jump, break and speed effects, the
// order table wrapping round, how notes set the channels, resampling, loops, and reads kept inside the module.
#include "media/mod_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace vantora {
namespace {

// A row takes 882 bytes per unit of speed, so speed 99 fills 87318 of the buffer's 88200 bytes and
// a second row cannot fit.
constexpr std::int32_t kOneRowSpeed = 99;  // 87318 bytes: one row per call

// Builds a small four-channel module in memory. A test adds samples, notes and order entries
// first, then calls Record and works on the reference it returns. That reference points into this
// object, so the Song must outlive it.
class Song {
 public:
  // A module's header takes 1084 bytes: sample headers from byte 20, the order table from byte
  // 952. Order entries 0 to 3 name patterns 0 to 3, so a test writes an entry only when it needs
  // another order.
  Song() : module_(1084, 0), patterns_(4 * 1024, 0), data_(31) {
    song_.songLength = 4;
    for (std::uint8_t i = 0; i < 4; ++i) module_[952 + i] = i;
    song_.channels.resize(4);
  }

  // Lengths and loops are counted in 16-bit words, so the data needs an even number of bytes, and
  // a loop start of 2 means byte 4. A loop length of 1 marks a sample that plays once.
  void Sample(int number, std::vector<std::int8_t> data, std::uint8_t volume, std::uint16_t loopStartWords,
              std::uint16_t loopLengthWords) {
    // Sample numbers start at 1: number 3 has its header at 20 + 30 * 2 = 80.
    const std::size_t header = 20 + 30 * static_cast<std::size_t>(number - 1);
    const auto words = static_cast<std::uint16_t>(data.size() / 2);
    // The module keeps its 16-bit fields high byte first.
    const auto put16 = [&](std::size_t at, std::uint16_t v) {
      module_[at] = static_cast<std::uint8_t>(v >> 8);
      module_[at + 1] = static_cast<std::uint8_t>(v);
    };
    put16(header + 22, words);
    module_[header + 25] = volume;
    put16(header + 26, loopStartWords);
    put16(header + 28, loopLengthWords);
    data_[static_cast<std::size_t>(number - 1)] = std::move(data);
  }
  void Note(int pattern, int row, int channel, int sample, int period, int effect, int parameter) {
    // A pattern has 64 rows of four notes, each of four bytes, which makes 1024 bytes.
    std::uint8_t* note = &patterns_[static_cast<std::size_t>(pattern * 1024 + row * 16 + channel * 4)];
    // The sample number is split over two bytes around the 12-bit period. Sample 40 (0x28) at
    // period 300 (0x12C) gives 0x21, 0x2C, and 0x80 with the effect in its low half.
    note[0] = static_cast<std::uint8_t>((sample & 0xF0) | ((period >> 8) & 0x0F));
    note[1] = static_cast<std::uint8_t>(period);
    note[2] = static_cast<std::uint8_t>(((sample & 0x0F) << 4) | effect);
    note[3] = static_cast<std::uint8_t>(parameter);
  }
  ModRenderer& Record(std::uint16_t speed) {
    song_.module = module_;
    song_.patterns = patterns_;
    for (std::size_t i = 0; i < data_.size(); ++i) song_.samples[i] = data_[i];
    song_.speed = speed;
    return song_;
  }
  std::vector<std::uint8_t>& Module() { return module_; }

 private:
  std::vector<std::uint8_t> module_;
  std::vector<std::uint8_t> patterns_;
  std::vector<std::vector<std::int8_t>> data_;
  ModRenderer song_;
};

TEST(ModRenderer, RowsLastTheirSpeedAndACallEndsBeforeTwoSeconds) {
  struct Case {
    std::uint16_t speed;
    std::uint32_t bytes;
    std::uint16_t row;
  };
  // Sixteen rows at speed 6 take 84672 bytes, and a seventeenth would pass 88200. Speed 100 would
  // fill the buffer exactly, and that already counts as too long, so no row is played.
  const Case cases[] = {{6, 16 * 5292, 16}, {kOneRowSpeed, 87318, 1}, {100, 0, 0}, {255, 0, 0}, {0, 0, 0}};
  for (const Case& c : cases) {
    Song song;
    ModRenderer& record = song.Record(c.speed);
    ASSERT_TRUE(ModRenderBuffer(record));
    EXPECT_EQ(record.bytesRendered, c.bytes) << c.speed;
    EXPECT_EQ(record.row, c.row) << c.speed;
    EXPECT_EQ(record.output.size(), 44100u);
  }

  Song fast;
  fast.Note(0, 0, 1, 0, 0, 0xF, 3);  // speed 3 from the next row on
  fast.Note(0, 5, 0, 0, 0, 0xF, 0);  // speed 0 is ignored
  ModRenderer& record = fast.Record(6);
  ASSERT_TRUE(ModRenderBuffer(record));
  EXPECT_EQ(record.speed, 3);
  // The row holding the effect still lasts 6 * 882 bytes; the 31 rows after it last 3 * 882 each.
  EXPECT_EQ(record.bytesRendered, 5292u + 31 * 2646);
}

TEST(ModRenderer, JumpsAndBreaksMoveTheSongAndSkipTheRowsLaterChannels) {
  Song song;
  song.Module()[952 + 2] = 3;  // order entry 2 plays pattern 3
  song.Sample(1, std::vector<std::int8_t>(64, 10), 64, 0, 1);
  // The parameter is read as two decimal digits, so 0x12 breaks to row 12, not 18.
  song.Note(0, 0, 1, 0, 0, 0xD, 0x12);
  song.Note(0, 0, 2, 1, 160, 0, 0);  // after the break: never decoded
  song.Note(3, 12, 0, 0, 0, 0xB, 1);
  ModRenderer& record = song.Record(kOneRowSpeed);
  // This is the entry to play next, not the one playing: the call still starts in pattern 0, and
  // its break then takes entry 2.
  record.orderPosition = 2;

  ASSERT_TRUE(ModRenderBuffer(record));
  EXPECT_EQ(record.patternNumber, 3);
  EXPECT_EQ(record.row, 12);
  EXPECT_EQ(record.orderPosition, 3);
  EXPECT_EQ(record.channels[2].sampleNumber, 0);

  ASSERT_TRUE(ModRenderBuffer(record));
  EXPECT_EQ(record.patternNumber, 1) << "order entry 1";
  EXPECT_EQ(record.row, 0);
  EXPECT_EQ(record.orderPosition, 2);

  // After row 63 the next order entry plays, and after the last one the first.
  record.row = 63;
  // Entry 3 is the last of four, so taking it leaves the position at 0.
  record.orderPosition = 3;
  ASSERT_TRUE(ModRenderBuffer(record));
  EXPECT_EQ(record.patternNumber, 3);
  EXPECT_EQ(record.orderPosition, 0);
  record.row = 63;
  ASSERT_TRUE(ModRenderBuffer(record));
  EXPECT_EQ(record.patternNumber, 0);
  EXPECT_EQ(record.orderPosition, 1);
}

TEST(ModRenderer, NotesSetInstrumentVolumeAndRestartAndLoopsPlayOn) {
  Song song;
  song.Sample(1, std::vector<std::int8_t>(8, 64), 32, 0, 1);   // once through
  song.Sample(2, {10, 10, 10, 10, 20, 20, 20, 20}, 64, 2, 2);  // loops over its second half
  song.Note(0, 0, 0, 1, 160, 0, 0);                            // the sample's own volume
  song.Note(0, 1, 0, 0, 160, 0, 0);                            // a bare period: again from the start at 64
  song.Note(0, 2, 0, 1, 160, 0xC, 128);                        // effect C overrides the header
  song.Note(0, 0, 1, 2, 160, 0, 0);
  ModRenderer& record = song.Record(kOneRowSpeed);
  const auto row = [&](std::size_t from, std::size_t count) {
    return std::vector<std::int16_t>(record.output.begin() + static_cast<std::ptrdiff_t>(from),
                                     record.output.begin() + static_cast<std::ptrdiff_t>(from + count));
  };
  using Samples = std::vector<std::int16_t>;

  ASSERT_TRUE(ModRenderBuffer(record));
  // Each value adds data * volume / 4 from both channels: 64 * 32 / 4 = 512 and 10 * 64 / 4 = 160.
  // At period 160 each output sample moves one byte on.
  EXPECT_EQ(row(0, 10), (Samples{672, 672, 672, 672, 832, 832, 832, 832, 320, 320}))
      << "512 for eight samples from channel 0, 160 then 320 from channel 1";
  EXPECT_EQ(record.output[20000], 320) << "the loop plays on, and the one-shot sample is silent";
  ASSERT_TRUE(ModRenderBuffer(record));
  EXPECT_EQ(row(0, 9), (Samples{1344, 1344, 1344, 1344, 1344, 1344, 1344, 1344, 320}));
  ASSERT_TRUE(ModRenderBuffer(record));
  // The effect's 128 is used as it stands, above the usual 64: 64 * 128 / 4 = 2048.
  EXPECT_EQ(record.output[0], 2048 + 320);
}

TEST(ModRenderer, MixesInFixedPointWithoutClipping) {
  const std::vector<std::int8_t> data = {127, -128, 4, 8};
  ModChannel channel{.sampleData = data, .end = 4, .volume = 255, .period = 320, .sampleNumber = 1, .length = 4};
  std::vector<std::int16_t> out(6, 0);
  out[0] = 30000;
  ASSERT_TRUE(ModMixChannel(channel, 12, out.data()));
  // 127 * 255 / 4 gives 8096, and 30000 + 8096 = 38096 wraps to -27440.
  EXPECT_EQ(out,
            (std::vector<std::int16_t>{static_cast<std::int16_t>(30000 + 8096 - 65536), 8096, -8160, -8160, 255, 255}))
      << "half a byte per sample at period 320, added on 16 bits";
  // Six samples at half a byte each moved three bytes on.
  EXPECT_EQ(channel.position, 3);
}

TEST(ModRenderer, ReadsStayInsideTheModuleWhateverItNames) {
  Song song;
  song.Sample(3, {1, 2, 3, 4}, 64, 100, 100);  // a loop far beyond its data
  song.Note(0, 0, 0, 3, 113, 0, 0);
  song.Note(0, 0, 1, 40, 300, 0, 0);    // no such sample
  song.Note(0, 0, 2, 0, 0, 0xD, 0x99);  // a row beyond the pattern
  // Byte 952 + 200 lies past the 1084 bytes of the module.
  song.Note(1, 0, 0, 0, 0, 0xB, 200);   // an order entry beyond the table
  ModRenderer& record = song.Record(6);
  record.orderPosition = 1;
  for (int call = 0; call < 4; ++call) ASSERT_TRUE(ModRenderBuffer(record));
  record.patternNumber = 250;  // far past the patterns
  ASSERT_TRUE(ModRenderBuffer(record));
  // The channel keeps the number its note named, though there are only 31 samples.
  EXPECT_EQ(record.channels[1].sampleNumber, 40);
}

}  // namespace
}  // namespace vantora
