// Where the chunks of a WAV file are found, whatever its writer did with tags and sizes, and how PCM bytes become
// the device's samples.
#include "platform/wave_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vantora::host {
namespace {

using namespace std::string_literals;

// Four bytes, lowest first, as RIFF stores its sizes: 5 becomes 05 00 00 00.
std::string U32(std::uint32_t v) {
  return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
}
// The size is passed apart from the body so that a test can write a false one. An odd body gets a
// zero byte that the size does not count: five samples take 4 + 4 + 5 + 1 = 14 bytes.
std::string Chunk(const std::string& tag, const std::string& body, std::uint32_t size) {
  return tag + U32(size) + body + ((body.size() & 1) ? std::string(1, '\0') : "");
}
std::string Chunk(const std::string& tag, const std::string& body) {
  return Chunk(tag, body, static_cast<std::uint32_t>(body.size()));
}
std::string Format(std::uint16_t channels, std::uint32_t rate, std::uint16_t align, std::uint16_t bits) {
  const std::vector<std::uint8_t> bytes = WriteWaveFormat({.channels = channels,
                                                           .samplesPerSecond = rate,
                                                           .averageBytesPerSecond = rate * align,
                                                           .blockAlign = align,
                                                           .bitsPerSample = bits});
  return {bytes.begin(), bytes.end()};
}
// The size covers the WAVE tag and the chunks, hence the 4, but not the first eight bytes.
std::string Riff(const std::string& chunks) {
  return "RIFF" + U32(static_cast<std::uint32_t>(chunks.size() + 4)) + "WAVE" + chunks;
}

// Returns the bytes that the found offset and size select, or nothing when the search fails. A
// file that is accepted must also have at least 16 bytes of format.
std::optional<std::string> DataOf(const std::string& file) {
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(file.data()), file.size());
  const std::optional<WaveChunks> chunks = FindWaveChunks(bytes);
  if (!chunks) return std::nullopt;
  EXPECT_GE(chunks->formatSize, 16u);
  return file.substr(chunks->dataOffset, chunks->dataSize);
}

TEST(WaveFile, FindsTheSampleChunkWhateverTheWriterPutAroundIt) {
  const std::string fmt = Chunk("fmt ", Format(1, 11025, 1, 8));
  // Five bytes, an odd number, so the padding byte after them must not turn up in the result.
  const std::string samples = "\x10\x20\x30\x40\x50";
  struct Case {
    const char* what;
    std::string file;
    std::string data;
  };
  // Strings with zero bytes inside need the s suffix or an explicit length, or they would end at
  // the first zero. In the title case 0x0f counts 14 letters and their zero. Where a stated size
  // runs past the end, the samples are those present: the cut file promises five and yields three.
  const Case cases[] = {
      {"plain", Riff(fmt + Chunk("data", samples)), samples},
      {"a title holding the letters of the sample tag",
       Riff(fmt + Chunk("LIST", "INFOINAM\x0f\0\0\0Sales database\0"s) + Chunk("data", samples)), samples},
      {"an odd chunk padded to even", Riff(fmt + Chunk("junk", "abc") + Chunk("data", samples)), samples},
      {"an extended format block",
       Riff(Chunk("fmt ", Format(1, 11025, 1, 8) + std::string("\x02\0xy", 4)) + Chunk("data", samples)), samples},
      {"no RIFF header and sizes that lead nowhere",
       "garbageWAVE" + std::string("fmt ") + U32(16) + Format(1, 11025, 1, 8) + "xx" + "data" + U32(5) + samples,
       samples},
      {"a size left by a writer to a pipe", Riff(fmt + "data" + U32(0xFFFFFFFF) + samples), samples},
      {"a size of 0x7FFFF000", Riff(fmt + "data" + U32(0x7FFFF000) + samples), samples},
      {"a cut file", Riff(fmt + "data" + U32(5) + samples.substr(0, 3)), samples.substr(0, 3)},
  };
  for (const Case& c : cases) EXPECT_EQ(DataOf(c.file), c.data) << c.what;
}

TEST(WaveFile, RefusesFormatsThatCannotBeRead) {
  // A well-formed sample chunk, so the cases that carry it are refused for what is wrong or absent
  // elsewhere.
  const std::string data = Chunk("data", "abcd");
  const std::string cases[] = {
      Riff(Chunk("fmt ", Format(1, 11025, 1, 8).substr(0, 14)) + data),  // below 16 bytes
      Riff(Chunk("fmt ", Format(1, 11025, 0, 8)) + data),                // block align 0
      Riff(Chunk("fmt ", Format(1, 0, 1, 8)) + data),                    // rate 0
      Riff(Chunk("fmt ", Format(1, 11025, 1, 8))),                       // no samples
      Riff(data),                                                        // no format
      Chunk("fmt ", Format(1, 11025, 1, 8)) + data,                      // no WAVE
      "RIFF\x10\0\0\0WAVEfmt "s,                                         // format cut at its size
  };
  for (const std::string& file : cases) EXPECT_EQ(DataOf(file), std::nullopt) << file.size();
}

TEST(WaveFile, PcmBytesBecomeSignedSamplesPlayedOverAndOver) {
  auto bytes = std::make_shared<const std::vector<std::uint8_t>>(std::vector<std::uint8_t>{0x00, 0x80, 0xFF, 0x81});
  const WaveFormat eightBit{.channels = 1, .samplesPerSecond = 8000, .blockAlign = 1, .bitsPerSample = 8};
  // Plays frames 1 and 2, the end 3 being left out, two times over. Eight-bit samples are unsigned
  // around 0x80, so 0x80 becomes 0 and 0xFF becomes 127 << 8; the room for four more frames stays
  // unfilled.
  const auto source = MakePcmSource(bytes, 0, 4, eightBit, 1, 3, 2);
  ASSERT_TRUE(source);
  std::int16_t out[8] = {};
  EXPECT_EQ(source->Fill(out, 8), 4u) << "frames 1 and 2, twice";
  EXPECT_EQ(std::vector<std::int16_t>(out, out + 4), (std::vector<std::int16_t>{0, 127 << 8, 0, 127 << 8}));

  const WaveFormat stereo16{.channels = 2, .samplesPerSecond = 8000, .blockAlign = 4, .bitsPerSample = 16};
  // The same four bytes make a single stereo frame, so the end of 100 is cut to 1 and the frame
  // plays once.
  const auto wide = MakePcmSource(bytes, 0, 4, stereo16, 0, 100);
  ASSERT_TRUE(wide);
  // Fill counts frames, not samples: the result is 1 although two values are written. Bytes 00 80
  // and FF 81 are read low byte first.
  EXPECT_EQ(wide->Fill(out, 8), 1u);
  EXPECT_EQ(out[0], static_cast<std::int16_t>(0x8000));
  EXPECT_EQ(out[1], static_cast<std::int16_t>(0x81FF));

  // A four-bit format under another tag gives no source, and neither does one with six channels.
  EXPECT_FALSE(MakePcmSource(bytes, 0, 4, {.tag = 2, .channels = 1, .blockAlign = 1, .bitsPerSample = 4}, 0, 4));
  EXPECT_FALSE(MakePcmSource(bytes, 0, 4, {.channels = 6, .blockAlign = 12, .bitsPerSample = 16}, 0, 4));
}

}  // namespace
}  // namespace vantora::host
