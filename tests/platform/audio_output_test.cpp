// The sound device under SDL's disk driver, which writes what the device plays to a file (44100 Hz stereo,
// 16-bit): samples pass exactly at the device's rate, other rates are interpolated between the source's own
// samples, gains and volumes scale them, streams add up with clipping, and positions count source frames.
#include "platform/audio_output.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "platform/wave_file.h"
#include "support/disk_audio.h"
#include "support/mapped_libraries.h"
#include "support/temp_dir.h"

namespace vantora::host {
namespace {

// Yields one value for a fixed number of frames. It writes one sample a frame, so it suits only
// mono streams; a short count, and then 0, marks its end.
class ConstantSource : public AudioSource {
 public:
  ConstantSource(std::int16_t value, std::size_t frames) : value_(value), left_(frames) {}
  std::size_t Fill(std::int16_t* samples, std::size_t frames) override {
    const std::size_t n = std::min(frames, left_);
    std::fill(samples, samples + n, value_);
    left_ -= n;
    return n;
  }

 private:
  std::int16_t value_;
  std::size_t left_;
};

std::shared_ptr<const std::vector<std::uint8_t>> Pcm16(const std::vector<std::int16_t>& samples) {
  auto bytes = std::make_shared<std::vector<std::uint8_t>>();
  for (std::int16_t s : samples) {
    // Low byte first, as PCM wave data is stored: -2000 is 0xF830 and becomes 0x30, 0xF8.
    bytes->push_back(static_cast<std::uint8_t>(s & 0xFF));
    bytes->push_back(static_cast<std::uint8_t>((s >> 8) & 0xFF));
  }
  return bytes;
}

// Has no time limit, so the stream must be playing, not paused, when this is called.
void WaitForEnd(AudioStreamId stream) {
  while (!AudioStreamEnded(stream)) std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

class DiskAudio : public ::testing::Test {
 protected:
  DiskAudio() : driver_("SDL_AUDIODRIVER", "disk"), file_("SDL_DISKAUDIOFILE", (dir_.Path() / "out.raw").string()) {}
  // Runs before the members are destroyed, so the device lets go of its file while the folder
  // still exists.
  ~DiskAudio() override { CloseAudioOutput(); }

  // Closes the device and answers what it played, in stereo frames from the first sound on.
  std::vector<std::int16_t> Played() {
    // Closed before reading, so that the device no longer writes to the file.
    CloseAudioOutput();
    return testing::ReadDiskAudio(dir_.Path() / "out.raw");
  }

  // dir_ must stay ahead of file_, whose value is built from its path. Both variables are set
  // before a test opens the device, which is when SDL reads them.
  testing::TempDir dir_;
  testing::ScopedEnv driver_;
  testing::ScopedEnv file_;
};

TEST_F(DiskAudio, PlaysSamplesAsRecordedWithGainAndRepeats) {
  constexpr std::size_t kFrames = 3000;
  std::vector<std::int16_t> source;
  for (std::size_t i = 0; i < kFrames; ++i) {
    // The channels run in opposite directions with different steps, so swapped channels or a shift
    // by one frame show up. At frame 2999 they reach 21993 and -16995, still inside 16 bits.
    source.push_back(static_cast<std::int16_t>(1000 + 7 * i));
    source.push_back(static_cast<std::int16_t>(-2000 - 5 * i));
  }
  const WaveFormat format{.channels = 2, .samplesPerSecond = 44100, .blockAlign = 4, .bitsPerSample = 16};
  const AudioStreamId stream =
      StartAudioStream(MakePcmSource(Pcm16(source), 0, source.size() * 2, format, 0, kFrames, 3),
                       {.framesPerSecond = 44100, .channels = 2});
  ASSERT_NE(stream, 0u);
  SetAudioStreamGain(stream, 0.5f, 1.0f);
  WaitForEnd(stream);
  // Positions run on through the repeats: 3 times 3000 frames is 9000.
  EXPECT_EQ(AudioStreamPosition(stream), 3 * kFrames);

  const std::vector<std::int16_t> played = Played();
  ASSERT_GE(played.size(), 3 * source.size());
  for (std::size_t loop = 0; loop < 3; ++loop) {
    for (std::size_t i = 0; i < kFrames; ++i) {
      // Samples are interleaved, 6000 to a repeat: frame 2 of the second repeat has its left
      // sample at 6000 + 4 = 6004.
      const std::size_t at = loop * source.size() + 2 * i;
      // A gain of 0.5 is 32768 / 65536, and the shift rounds down: 1007 becomes 503. The right
      // channel has gain 1 and must come through unchanged.
      ASSERT_EQ(played[at], (source[2 * i] * 32768) >> 16) << "loop " << loop << " frame " << i;
      ASSERT_EQ(played[at + 1], source[2 * i + 1]) << "loop " << loop << " frame " << i;
    }
  }
  EXPECT_TRUE(std::all_of(played.begin() + static_cast<std::ptrdiff_t>(3 * source.size()), played.end(),
                          [](std::int16_t s) { return s == 0; }));
}

TEST_F(DiskAudio, OtherRatesKeepTheirSamplesAndCountTheirOwnFrames) {
  // Integer division makes this 5512 frames.
  constexpr std::size_t kFrames = 22050 / 4;  // a quarter of a second
  std::vector<std::int16_t> source;
  // A sawtooth from 500 to 20400 in steps of 100 that falls back every 200 frames, so both gentle
  // slopes and a steep drop are interpolated.
  for (std::size_t i = 0; i < kFrames; ++i) source.push_back(static_cast<std::int16_t>(500 + (i % 200) * 100));
  const WaveFormat format{.channels = 1, .samplesPerSecond = 22050, .blockAlign = 2, .bitsPerSample = 16};
  // Started paused, so that the position can be seen standing at 0 before anything plays.
  const AudioStreamId stream = StartAudioStream(MakePcmSource(Pcm16(source), 0, source.size() * 2, format, 0, kFrames),
                                                {.framesPerSecond = 22050, .channels = 1}, true);
  ASSERT_NE(stream, 0u);
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(AudioStreamPosition(stream), 0u) << "a paused stream stands still";
  PauseAudioStream(stream, false);

  std::vector<std::uint64_t> seen;
  while (!AudioStreamEnded(stream)) {
    seen.push_back(AudioStreamPosition(stream));
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  EXPECT_GT(std::set<std::uint64_t>(seen.begin(), seen.end()).size(), 10u) << "the position moves while playing";
  EXPECT_LE(seen.back(), kFrames);
  EXPECT_EQ(AudioStreamPosition(stream), kFrames) << "counted at the source's rate";

  // Every other device frame is a source sample; the ones between lie between their neighbours.
  const std::vector<std::int16_t> played = Played();
  ASSERT_GE(played.size(), 4 * kFrames);
  for (std::size_t i = 0; i + 1 < kFrames; ++i) {
    // At twice the source's rate each mono sample fills two stereo frames, which is four values.
    // For i = 3, values 12 and 13 are the sample 800 itself and value 14 lies between 800 and 900.
    ASSERT_EQ(played[4 * i], source[i]) << i;
    ASSERT_EQ(played[4 * i + 1], source[i]) << i;
    // The two are sorted because the sawtooth also falls, from 20400 to 500.
    const auto [low, high] = std::minmax(source[i], source[i + 1]);
    ASSERT_GE(played[4 * i + 2], low) << i;
    ASSERT_LE(played[4 * i + 2], high) << i;
  }
}

TEST_F(DiskAudio, StreamsAddUpWithClippingAndTakeTheirKindsVolume) {
  SetAudioVolume(AudioVolume::kAux, {0, 0});
  const auto start = [](std::int16_t value, std::size_t frames, AudioVolume kind) {
    return StartAudioStream(std::make_shared<ConstantSource>(value, frames),
                            {.framesPerSecond = 44100, .channels = 1, .volume = kind}, true);
  };
  // The lengths are staggered: MIDI ends after 0.1 s, wave after 0.2 s and the silenced stream
  // after 0.3 s, so waiting for aux covers all three. Starting them paused lets them be released
  // almost together.
  const AudioStreamId wave = start(20000, 8820, AudioVolume::kWave);
  const AudioStreamId midi = start(20000, 4410, AudioVolume::kMidi);
  const AudioStreamId aux = start(10000, 13230, AudioVolume::kAux);
  ASSERT_NE(wave, 0u);
  for (AudioStreamId stream : {wave, midi, aux}) PauseAudioStream(stream, false);
  WaitForEnd(aux);
  const std::vector<std::int16_t> played = Played();
  SetAudioVolume(AudioVolume::kAux, {});
  // 20000 + 20000 is 40000, which would wrap to -25536 in 16 bits; a negative sample therefore
  // means a missing clip.
  EXPECT_TRUE(std::all_of(played.begin(), played.end(), [](std::int16_t s) { return s >= 0; })) << "no wrap-around";
  // The overlap of 0.1 s is 8820 stereo samples; asking for 4000 leaves room for the streams
  // starting slightly apart.
  EXPECT_GT(std::count(played.begin(), played.end(), 32767), 4000) << "wave and MIDI together, clipped";
  EXPECT_GT(std::count(played.begin(), played.end(), 20000), 4000) << "wave alone";
  // Heard at full volume, the third stream would give 10000 alone or 30000 on top of wave.
  EXPECT_EQ(std::count(played.begin(), played.end(), 10000) + std::count(played.begin(), played.end(), 30000), 0)
      << "the auxiliary stream is silenced by its volume";
}

TEST(AudioOutput, WithoutADeviceEverythingFailsQuietly) {
  const testing::ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
  // 0 is the answer for a failed start. The calls below pass it on as a stream, and it must count
  // as ended, or WaitForEnd would never return.
  EXPECT_EQ(StartAudioStream(std::make_shared<ConstantSource>(1, 100), {}), 0u);
  EXPECT_FALSE(OpenAudioOutput());
  EXPECT_FALSE(AudioOutputIsOpen());
  EXPECT_TRUE(AudioStreamEnded(0));
  EXPECT_EQ(AudioStreamPosition(0), 0u);
  StopAudioStream(0);
  PauseAudioStream(0, true);
  CloseAudioOutput();  // the failed open is remembered until then
}

TEST(AudioOutput, CountingAndVolumesOpenNothingAndLoadNothing) {
  const testing::TempDir dir;
  const testing::ScopedEnv driver("SDL_AUDIODRIVER", "disk");
  const testing::ScopedEnv file("SDL_DISKAUDIOFILE", (dir.Path() / "out.raw").string());
  // A library once loaded stays for the life of the process: only a process that has not played yet can tell.
  const bool loadedBefore = testing::LibraryMapped("libSDL2");
  EXPECT_EQ(CountAudioOutputs(), 1);
  // Writing back the value just read exercises both calls without changing the volume.
  SetAudioVolume(AudioVolume::kWave, GetAudioVolume(AudioVolume::kWave));
  EXPECT_FALSE(AudioOutputIsOpen());
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "out.raw"));
  if (!loadedBefore) {
    EXPECT_FALSE(testing::LibraryMapped("libSDL2")) << "a silent program never loads the sound library";
  }
  // The counterpart: once the device opens, the library is mapped, which shows that the check
  // above can tell the difference.
  ASSERT_TRUE(OpenAudioOutput());
  EXPECT_TRUE(testing::LibraryMapped("libSDL2"));
  CloseAudioOutput();
}

}  // namespace
}  // namespace vantora::host
