// Sounds: loading what ffmpeg and sox write (tags, pipe sizes, cut files), saving, and playing through the disk
// driver of SDL, which keeps what the device played: samples, repeats, volume, positions, the one sound at a time,
// and waits that outlive the sound they wait for.
#include "media/sound.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "core/status_log.h"
#include "media/sound_commands.h"
#include "media/sound_volumes.h"
#include "platform/host_files.h"
#include "support/disk_audio.h"
#include "support/temp_dir.h"

namespace vantora {
namespace {

// A file that cannot be opened reads as an empty string, so a comparison with expected bytes fails
// instead of throwing.
std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Gives the low 32 bits, lowest byte first, as RIFF stores its sizes: 1036 (0x40C) becomes 0C 04
// 00 00. The braces build the string from four characters, so zero bytes are kept.
std::string U32(std::size_t v) {
  return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
}

// A plain RIFF file of one format and data chunk.
std::string WaveFile(const host::WaveFormat& format, const std::string& samples) {
  // The chunk header below promises 16 bytes of format, so this must return exactly that many.
  const std::vector<std::uint8_t> fmt = host::WriteWaveFormat(format);
  // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
  // for the data header make 36, plus the samples. No pad byte is added, so samples should have an
  // even length.
  return "RIFF" + U32(36 + samples.size()) + "WAVEfmt " + U32(16) + std::string(fmt.begin(), fmt.end()) + "data" +
         U32(samples.size()) + samples;
}

// The lookup is a shell builtin, hence the call through system; it ends with 0 when the tool is
// found.
bool HaveTool(const char* name) {
  return std::system((std::string("command -v ") + name + " >/dev/null").c_str()) == 0;
}

// Gives each test a device that writes to a file in its own directory. The directory is declared
// first because the path of the output file is built from it, and members go in reverse order, so
// it is also the last to be removed.
class Sounds : public ::testing::Test {
 protected:
  // Both variables have to be set before a test opens the device, since SDL reads them at that
  // moment.
  Sounds() : driver_("SDL_AUDIODRIVER", "disk"), file_("SDL_DISKAUDIOFILE", (dir_.Path() / "out.raw").string()) {
    GetStatusLog().Reset();
    SaveAudioVolumes();
  }
  // The body runs before the members are destroyed, so the device is closed while its output
  // directory and variables still exist.
  ~Sounds() override {
    StopAllSounds();
    // A test's host is a local of its body and is gone by now, so the pointer to it must not stay
    // behind for the next test.
    SetSoundHost(nullptr);
    RestoreAudioVolumes();
    GetStatusLog().Reset();
  }

  std::string Dos(const std::string& name) const { return host::ToDosPath((dir_.Path() / name).string()); }

  // What the device played, as stereo frames from the first sound on; closes the device.
  std::vector<std::int16_t> Played() {
    // Stopping comes before reading: the file is complete only once the device has closed. A test
    // that wants a sound's whole length must wait for its end before calling this.
    StopAllSounds();
    return testing::ReadDiskAudio(dir_.Path() / "out.raw");
  }

  testing::TempDir dir_;
  testing::ScopedEnv driver_;
  testing::ScopedEnv file_;
};

TEST_F(Sounds, LoadTheSamplesThatOtherProgramsWrote) {
  if (!HaveTool("ffmpeg") || !HaveTool("sox")) GTEST_SKIP() << "needs ffmpeg and sox";
  std::string raw;
  for (int i = 0; i < 2205; ++i) {
    // A ramp that wraps several times, so lost, shifted or repeated bytes show up in the
    // comparison. The two lines below store it low byte first, as the s16le input of the tools
    // expects.
    const auto s = static_cast<std::int16_t>((i * 37) % 20000 - 10000);
    raw += static_cast<char>(s & 0xFF);
    raw += static_cast<char>((s >> 8) & 0xFF);
  }
  dir_.Write("raw.raw", raw);
  const std::string d = dir_.Path().string();
  const std::string in = " -f s16le -ar 22050 -ac 1 -i " + d + "/raw.raw ";
  struct Case {
    const char* what;
    std::string command;
    std::string file;
    // Bytes to take off the end of the file after the command has run.
    std::size_t cut = 0;
  };
  // The order matters: the cut file is a copy of titled.wav, which the first case writes. "Sales
  // database" holds the letters "data" ahead of the real chunk, so a plain search for the tag
  // would stop inside the title. A writer to a pipe cannot go back to fill in the sizes, so those
  // headers do not give the true length.
  const Case cases[] = {
      {"a title with the letters of the sample tag",
       "ffmpeg -v error -y" + in + "-metadata title=\"Sales database\" -c:a pcm_s16le " + d + "/titled.wav",
       "titled.wav"},
      {"ffmpeg writing to a pipe", "ffmpeg -v error" + in + "-c:a pcm_s16le -f wav pipe:1 > " + d + "/piped.wav",
       "piped.wav"},
      {"sox writing to a pipe",
       "sox -t raw -r 22050 -e signed -b 16 -c 1 " + d + "/raw.raw -t wav - > " + d + "/sox.wav", "sox.wav"},
      {"a cut file", "cp " + d + "/titled.wav " + d + "/cut.wav", "cut.wav", 1001},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(std::system(c.command.c_str()), 0) << c.command;
    if (c.cut)
      std::filesystem::resize_file(dir_.Path() / c.file, std::filesystem::file_size(dir_.Path() / c.file) - c.cut);
    Sound sound;
    // Each Sound that these tests keep on the stack gets this call before it is used; those made
    // with new are held by a Ref or by the list of playing sounds.
    sound.MakePermanent();
    ASSERT_TRUE(sound.LoadFromFile(Dos(c.file))) << c.what;
    // The cut leaves 4410 - 1001 = 3409 bytes. The odd last byte stays among the samples, but the
    // count rounds down to 1704.
    const std::string expected = raw.substr(0, raw.size() - c.cut);
    EXPECT_EQ(std::string(sound.Samples().begin(), sound.Samples().end()), expected) << c.what;
    EXPECT_EQ(sound.SampleCount(), expected.size() / 2) << c.what;
    float rate = 0, bits = 0;
    EXPECT_TRUE(sound.GetNumberProperty("sample_rate", rate) && sound.GetNumberProperty("sample_bits", bits));
    EXPECT_EQ(rate, 22050.0f);
    EXPECT_EQ(bits, 16.0f);
  }
}

TEST_F(Sounds, SaveWritesTheOldLayoutAndRefusesCompressedSoundsBeforeTouchingTheFile) {
  Sound sound;
  sound.MakePermanent();
  sound.SetFormat(8, 1, 11025);
  ASSERT_TRUE(sound.AllocSamples(1000));
  ASSERT_TRUE(sound.SaveToFile(Dos("saved.wav")));
  const std::string saved = ReadAll(dir_.Path() / "saved.wav");
  // The header takes 44 bytes and the samples 1000; one more byte follows them. The RIFF size
  // below, 36 + 1000, does not count that byte, and loading the file again gives 1000 bytes.
  EXPECT_EQ(saved.size(), 1045u);
  EXPECT_EQ(saved.substr(4, 4), U32(1036));
  Sound again;
  again.MakePermanent();
  ASSERT_TRUE(again.LoadFromFile(Dos("saved.wav")));
  EXPECT_EQ(again.ByteCount(), 1000u);

  dir_.Write("adpcm.wav",
             WaveFile({.tag = 2, .channels = 1, .samplesPerSecond = 11025, .blockAlign = 256, .bitsPerSample = 4},
                      std::string(512, 'x')));
  // Opening this file for writing would empty it, so finding the old text after the refused save
  // proves that the format was checked first.
  dir_.Write("keep.wav", "precious");
  Sound compressed;
  compressed.MakePermanent();
  ASSERT_TRUE(compressed.LoadFromFile(Dos("adpcm.wav"))) << "any format loads";
  // Paired with the pop below, so that the changed error mode covers the refused save alone.
  GetStatusLog().PushErrorMode(false);
  EXPECT_FALSE(compressed.SaveToFile(Dos("keep.wav")));
  EXPECT_NE(GetStatusLog().LastMessage().find("Cannot play compressed sound with 16 bit version"), std::string::npos);
  GetStatusLog().PopErrorMode();
  EXPECT_EQ(ReadAll(dir_.Path() / "keep.wav"), "precious");
  EXPECT_FALSE(compressed.Play()) << "the device refuses it";
}

TEST_F(Sounds, PlayRepeatsAtTheSoundsVolumeAndCountsItsOwnFrames) {
  std::string samples;
  for (int i = 0; i < 2205; ++i) {
    // Values run from 3000 to 7950 and are never zero, so the first sound in the device's file is
    // sample 0 even at half volume.
    const auto s = static_cast<std::int16_t>(3000 + (i % 100) * 50);
    samples += static_cast<char>(s & 0xFF);
    samples += static_cast<char>((s >> 8) & 0xFF);
  }
  dir_.Write("tone.wav", WaveFile({.channels = 1,
                                   .samplesPerSecond = 22050,
                                   .averageBytesPerSecond = 44100,
                                   .blockAlign = 2,
                                   .bitsPerSample = 16},
                                  samples));
  EXPECT_EQ(FuncSoundSample(), -1);
  Ref<Sound> sound = LoadSound(Dos("tone.wav"));
  ASSERT_TRUE(sound);
  // The count is the number of passes in all: two passes of 2205 samples last 0.2 seconds.
  sound->SetLoopCount(2);
  sound->SetVolume(50);
  ASSERT_TRUE(StartSound(sound.Get()));
  std::int32_t highest = -1;
  while (sound->IsPlaying()) {
    // The sound moves on between two reads, so the frame position lies between the positions read around it.
    const std::int32_t position = sound->GetSamplePosition();
    // Asking at the sound's own rate makes frames and samples the same unit, so the three readings
    // can be compared.
    const std::int32_t frame = sound->GetFramePosition(22050);
    const std::int32_t after = sound->GetSamplePosition();
    highest = std::max(highest, after);
    // A reading of -1 means the sound ended between the calls, and there is nothing left to
    // compare.
    if (position >= 0 && after >= 0) {
      EXPECT_GE(frame, position);
      EXPECT_LE(frame, after);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_GT(highest, 2205) << "the position runs on through the repeat";
  EXPECT_LE(highest, 2 * 2205);
  EXPECT_EQ(sound->GetSamplePosition(), -1);
  EXPECT_EQ(FuncSoundSample(), -1);

  const std::vector<std::int16_t> played = Played();
  // The device runs at 44100 frames in stereo, so each sample of this 22050 mono sound becomes two
  // frames of two values.
  ASSERT_GE(played.size(), 4u * 2 * 2205);
  for (int loop = 0; loop < 2; ++loop) {
    for (int i = 0; i + 1 < 2205; ++i) {
      const std::int16_t s = static_cast<std::int16_t>(3000 + (i % 100) * 50);
      // Looks at the left value of the first frame of each sample: the second pass starts at 4 *
      // 2205 = 8820. Volume 50 halves the sample, so 3050 is expected as 1525, give or take 1 for
      // rounding.
      ASSERT_NEAR(played[static_cast<std::size_t>(loop * 4 * 2205 + 4 * i)], s / 2, 1) << loop << " " << i;
    }
  }
}

TEST_F(Sounds, AWholeMultipleOf64KiloBytesPlaysOneByteLess) {
  dir_.Write("long.wav", WaveFile({.channels = 1,
                                   .samplesPerSecond = 44100,
                                   .averageBytesPerSecond = 44100,
                                   .blockAlign = 1,
                                   .bitsPerSample = 8},
                                  std::string(65536, '\xFF')));
  Ref<Sound> sound = LoadSound(Dos("long.wav"));
  ASSERT_TRUE(sound && StartSound(sound.Get()));
  // Waits for the natural end; Played stops whatever is still running and would cut the sound
  // short.
  WaitSound(nullptr);
  const std::vector<std::int16_t> played = Played();
  // An 8-bit 0xFF lies 127 above the middle value 128 and comes out as 127 << 8. At the device's
  // own rate each sample gives one stereo frame, so 65535 samples of the 65536 give twice that
  // many values.
  EXPECT_EQ(std::count(played.begin(), played.end(), 127 << 8), 2 * 65535);
}

TEST_F(Sounds, OneSoundPlaysAtATime) {
  Ref<Sound> first(new Sound), second(new Sound);
  for (Sound* sound : {first.Get(), second.Get()}) {
    sound->SetFormat(16, 1, 22050);
    // The size is in bytes: two for each sample. The sound must be long enough to be still playing
    // through all the checks below.
    sound->AllocSamples(22050 * 2 * 5);  // five seconds of silence
  }
  ASSERT_TRUE(StartSound(first.Get()));
  StartSoundIfIdle(second.Get());
  EXPECT_FALSE(second->IsStarted()) << "a click sound waits for silence";
  // Unlike StartSoundIfIdle, this does not wait: it ends the first sound and takes its place.
  ASSERT_TRUE(StartSound(second.Get()));
  EXPECT_FALSE(first->IsStarted());
  EXPECT_EQ(LastStartedSound(), second.Get());
  EXPECT_GE(FuncSoundSample(), 0);
  StopSound(first.Get());  // not listed: nothing happens
  EXPECT_TRUE(second->IsPlaying());
  // With no sound named, the one now playing is stopped.
  StopSound(nullptr);
  EXPECT_FALSE(second->IsStarted());
  EXPECT_EQ(LastStartedSound(), nullptr);
  ASSERT_TRUE(StartSound(first.Get()));
  StopAllSounds();
  EXPECT_FALSE(first->IsStarted());
  EXPECT_FALSE(host::AudioOutputIsOpen());
}

// Music and CD audio play through the same device as devices of their own: stopping every sound leaves them
// playing, and the device closes once the last of them has ended.
TEST_F(Sounds, StoppingTheSoundsLeavesOtherStreamsPlaying) {
  // Hands back the full number of frames at each call, so the stream has no end of its own and
  // lasts until it is stopped by its id. One value is written for each frame.
  class Endless : public host::AudioSource {
   public:
    std::size_t Fill(std::int16_t* samples, std::size_t frames) override {
      std::fill(samples, samples + frames, std::int16_t{1000});
      return frames;
    }
  };
  const host::AudioStreamId music = host::StartAudioStream(std::make_shared<Endless>(), {.framesPerSecond = 22050});
  ASSERT_NE(music, 0u);
  Ref<Sound> sound(new Sound);
  sound->SetFormat(16, 1, 22050);
  sound->AllocSamples(22050 * 2);
  ASSERT_TRUE(StartSound(sound.Get()));
  StopAllSounds();
  EXPECT_FALSE(sound->IsStarted());
  EXPECT_TRUE(host::AudioOutputIsOpen());
  EXPECT_FALSE(host::AudioStreamEnded(music));
  host::StopAudioStream(music);
  // The same call that left the device open above closes it now that no other stream is left.
  StopAllSounds();
  EXPECT_FALSE(host::AudioOutputIsOpen());
}

// A pump that runs what lets every sound go.
class StoppingHost : public SoundHost {
 public:
  // Runs inside a wait and drops the list's reference to the sound being waited for. Returning
  // false reports no break, so the wait has to end because the sound is gone.
  bool PumpAndCheckBreak(std::int64_t) override {
    ++steps;
    StopAllSounds();
    return false;
  }
  Ref<Object> FindPreloadedSound(std::string_view) override { return {}; }
  int steps = 0;
};

TEST_F(Sounds, AWaitOutlivesTheSoundThatItsPumpLetsGo) {
  StoppingHost host;
  SetSoundHost(&host);
  for (bool viaList : {true, false}) {
    // After the wait this pointer must not be used: the pump has let go of the only reference, and
    // the sound is destroyed with it.
    auto* sound = new Sound;  // held by the list alone
    sound->SetFormat(16, 1, 22050);
    sound->AllocSamples(22050 * 2);
    ASSERT_TRUE(StartSound(sound));
    // Covers both ways in: a wait that finds the sound through the list, and one called on the
    // sound itself, whose own object loses its last outside holder while its method runs.
    if (viaList)
      WaitSound(nullptr);
    else
      LastStartedSound()->WaitUntil(0);
  }
  // One step for each wait: neither goes round again once its sound has been let go.
  EXPECT_EQ(host.steps, 2);
}

TEST_F(Sounds, VolumesArePercentagesOfTheSavedOnesWithinTheChannelRange) {
  host::SetAudioVolume(host::AudioVolume::kMidi, {0x8000, 0x4000});
  // Saves again, because the fixture saved before the MIDI levels were set; the percentages below
  // are taken of these new levels.
  SaveAudioVolumes();
  struct Case {
    std::int32_t percent;
    host::AudioLevels midi;
  };
  // Each percentage is of the saved levels, not of the result before it, so 100 after 50 gives
  // 0x8000 again. The two channels are limited separately: 300 percent of 0x8000 stops at 0xFFFF,
  // while 0x4000 still reaches 0xC000. A negative percentage counts as 0.
  const Case cases[] = {{50, {0x4000, 0x2000}}, {100, {0x8000, 0x4000}}, {300, {0xFFFF, 0xC000}}, {-20, {0, 0}}};
  for (const Case& c : cases) {
    SetMidiVolume(c.percent);
    EXPECT_EQ(host::GetAudioVolume(host::AudioVolume::kMidi), c.midi) << c.percent;
  }
  SetWaveVolume(1000);
  SetAuxVolume(0);
  EXPECT_EQ(host::GetAudioVolume(host::AudioVolume::kWave), (host::AudioLevels{0xFFFF, 0xFFFF}));
  EXPECT_EQ(host::GetAudioVolume(host::AudioVolume::kAux), (host::AudioLevels{0, 0}));
  RestoreAudioVolumes();
  EXPECT_EQ(host::GetAudioVolume(host::AudioVolume::kAux), (host::AudioLevels{}));
  host::SetAudioVolume(host::AudioVolume::kMidi, {});
}

// Does not use the fixture above, whose disk driver would always provide a device.
TEST(SoundsWithoutADevice, PlayFailsQuietlyAndWaitsReturnAtOnce) {
  const testing::TempDir dir;
  const testing::ScopedEnv driver("SDL_AUDIODRIVER", "");
  const testing::ScopedEnv server("PULSE_SERVER", "");
  // Sound servers of the user's session keep their sockets in this directory, so pointing it at a
  // fresh one hides them. The directory is declared first and so outlives the variable that names
  // it.
  const testing::ScopedEnv runtime("XDG_RUNTIME_DIR", dir.Path().string());
  if (host::CountAudioOutputs() != 0) GTEST_SKIP() << "this machine has a sound card";
  GetStatusLog().Reset();
  // A reset keeps the last message, so the test marks it: anything reported from here on replaces the mark.
  ReportMessage("quiet so far");
  Ref<Sound> sound(new Sound);
  sound->SetFormat(8, 1, 11025);
  sound->AllocSamples(11025);
  EXPECT_FALSE(StartSound(sound.Get()));
  // Neither wait has anything to wait for: no sound is playing, and the one named was refused by
  // the device. A wait that relied on a started sound would hang here.
  WaitSound(nullptr);
  WaitSound(sound.Get());
  EXPECT_EQ(GetStatusLog().LastMessage(), "quiet so far");
  EXPECT_FALSE(host::AudioOutputIsOpen());
  StopAllSounds();
}

}  // namespace
}  // namespace vantora
