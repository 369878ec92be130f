// The sequencer: MIDI files are read with their tempo changes, cut files give what can be read of them, and a
// file played through the sound device sounds for its length; pauses, ranges and the library's late loading.
#include "platform/mci_sequencer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "music_fixture.h"
#include "platform/host_files.h"
#include "platform/mci_sequencer_midi.h"

namespace vantora::host {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Lays out one chunk: four tag characters, the body's length as a big-endian 32-bit number, then
// the body. A body of 20 bytes gets the length bytes 00 00 00 14. The tag is copied by count, not
// up to its terminator, so it must hold at least four characters.
Bytes Chunk(const char* tag, const Bytes& body) {
  Bytes out(tag, tag + 4);
  const auto size = static_cast<std::uint32_t>(body.size());
  out.insert(out.end(), {static_cast<std::uint8_t>(size >> 24), static_cast<std::uint8_t>(size >> 16),
                         static_cast<std::uint8_t>(size >> 8), static_cast<std::uint8_t>(size)});
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

// The header body holds format 1, the track count and the time base, high byte first. The count
// goes into one byte with a zero before it, so it is right for up to 255 tracks. With tag and
// length the header takes 14 bytes, a number the cutting test below relies on.
Bytes Smf(std::uint16_t division, const std::vector<Bytes>& tracks) {
  Bytes out = Chunk("MThd", {0, 1, 0, static_cast<std::uint8_t>(tracks.size()),
                             static_cast<std::uint8_t>(division >> 8), static_cast<std::uint8_t>(division)});
  for (const Bytes& track : tracks) {
    const Bytes chunk = Chunk("MTrk", track);
    out.insert(out.end(), chunk.begin(), chunk.end());
  }
  return out;
}

// Two tracks at 480 ticks a quarter: 120 beats a minute, then 60 from tick 960 (two seconds on); a note in
// running status and a controller.
const Bytes kTempoTrack = {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,        // 500000
                           0x87, 0x40, 0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40,  // tick 960: 1000000
                           0x87, 0x40, 0xFF, 0x2F, 0x00};                   // ends at tick 1920
// Delta times carry seven bits a byte, and a set high bit means another byte follows: 8F 00 is 15
// * 128 + 0 = 1920. The closing 3C 00 is a note on with velocity zero, which ends the note.
const Bytes kMusicTrack = {0x00, 0xB1, 0x07, 0x50,                          // volume on channel 2
                           0x00, 0x91, 0x3C, 0x40,                          // note on
                           0x8F, 0x00, 0x3C, 0x00,                          // tick 1920, running status: note off
                           0x00, 0xFF, 0x2F, 0x00};

std::vector<std::uint64_t> Times(const MidiSequence& sequence) {
  std::vector<std::uint64_t> times;
  for (const MidiMessage& message : sequence.messages) times.push_back(message.microseconds);
  return times;
}

TEST(MidiFile, TimesFollowTheTempoChangesOfAnyTrack) {
  const std::optional<MidiSequence> sequence = ReadMidiFile(Smf(480, {kTempoTrack, kMusicTrack}));
  ASSERT_TRUE(sequence);
  // The first 960 ticks are two quarters of 500000 microseconds, one second; the next 960 are two
  // quarters of 1000000, two seconds. The whole comes to 3000000.
  EXPECT_EQ(sequence->lengthMicroseconds, 1'000'000u + 960u * 1'000'000u / 480u);
  // The controller and the two note events are listed; tempo changes and track ends shape the
  // times without becoming messages.
  EXPECT_EQ(Times(*sequence), (std::vector<std::uint64_t>{0, 0, 3'000'000}));
  const MidiMessage& last = sequence->messages.back();
  // A message is an offset and a size into the sequence's own bytes, so it can only be read
  // together with them.
  EXPECT_EQ(Bytes(sequence->bytes.begin() + last.offset, sequence->bytes.begin() + last.offset + last.size),
            (Bytes{0x91, 0x3C, 0x00}))
      << "running status gives the message its status byte";
  EXPECT_FALSE(sequence->messages[0].IsNote(sequence->bytes));
  EXPECT_TRUE(last.IsNote(sequence->bytes));

  // 25 frames a second of 40 ticks: a tick is a millisecond whatever the tempo says.
  const std::optional<MidiSequence> smpte = ReadMidiFile(Smf(0xE728, {kTempoTrack, kMusicTrack}));
  // The high byte E7 is -25 as a signed number and marks frames instead of quarters; the low byte
  // 28 is 40. That makes 1000 ticks a second, so 1920 ticks last 1920 ms.
  ASSERT_TRUE(smpte);
  EXPECT_EQ(smpte->lengthMicroseconds, 1'920'000u);

  // The same song inside a RIFF "RMID" file.
  const Bytes smf = Smf(480, {kTempoTrack, kMusicTrack});
  // The outer RIFF size stays zero, so the song has to be found without it.
  Bytes riff = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'R', 'M', 'I', 'D', 'd', 'a', 't', 'a'};
  const auto size = static_cast<std::uint32_t>(smf.size());
  // RIFF sizes are little-endian, unlike those of the MIDI chunks: the song's 66 bytes are written
  // 42 00 00 00.
  riff.insert(riff.end(), {static_cast<std::uint8_t>(size), static_cast<std::uint8_t>(size >> 8),
                           static_cast<std::uint8_t>(size >> 16), static_cast<std::uint8_t>(size >> 24)});
  riff.insert(riff.end(), smf.begin(), smf.end());
  const std::optional<MidiSequence> rmi = ReadMidiFile(riff);
  ASSERT_TRUE(rmi);
  EXPECT_EQ(Times(*rmi), Times(*sequence));
}

TEST(MidiFile, ACutFileGivesWhatCanBeReadAndOtherFilesNothing) {
  const Bytes whole = Smf(480, {kTempoTrack, kMusicTrack});
  std::size_t lastCount = 0;
  // The shortest cut is the bare 14-byte header, which still gives a sequence, though one without
  // messages. From there the file grows a byte at a time, so cuts fall inside chunk headers, delta
  // times and events.
  for (std::size_t size = 14; size <= whole.size(); ++size) {
    const std::optional<MidiSequence> cut = ReadMidiFile(std::span(whole).first(size));
    ASSERT_TRUE(cut) << size;
    ASSERT_GE(cut->messages.size(), lastCount) << "a longer cut reads no less, at " << size;
    // A cut in the middle of an event must not leave a message that reaches beyond the stored
    // bytes.
    for (const MidiMessage& message : cut->messages) ASSERT_LE(message.offset + message.size, cut->bytes.size());
    lastCount = cut->messages.size();
  }
  EXPECT_EQ(lastCount, 3u);
  EXPECT_FALSE(ReadMidiFile(Bytes{'R', 'I', 'F', 'F'}));
  EXPECT_FALSE(ReadMidiFile(std::span(whole).first(13))) << "a header without its time base";
  EXPECT_FALSE(ReadMidiFile(Smf(0, {kMusicTrack}))) << "no time base";
  // Huge delta times saturate instead of wrapping round.
  const Bytes late = {0xFF, 0xFF, 0xFF, 0x7F, 0x90, 0x3C, 0x40, 0xFF, 0xFF, 0xFF, 0x7F, 0x80, 0x3C, 0x00};
  Bytes many;
  for (int i = 0; i < 4000; ++i) many.insert(many.end(), late.begin(), late.end());
  // Eight thousand deltas of 268435455 ticks add up to about 2.1 million million, far more than 32
  // bits hold. With one tick to the quarter, a tick lasts a full second once the tempo has
  // changed. A time that wrapped would be smaller than the one before it, which the sorted check
  // notices.
  const std::optional<MidiSequence> far = ReadMidiFile(Smf(1, {kTempoTrack, many}));
  ASSERT_TRUE(far);
  const std::vector<std::uint64_t> times = Times(*far);
  EXPECT_TRUE(std::is_sorted(times.begin(), times.end()));
}

class SequencerTest : public MusicTest {
 protected:
  // The base class has already pointed SDL at the disk driver when this runs, so a device opened
  // later writes into the test's folder.
  SequencerTest() { RegisterSequencerDevice(); }

  // Writes the song with a Python script and returns its DOS path. The space in the name is
  // deliberate work for the parser: commands must put the path in quotes. Without
  // VANTORA_SOURCE_DIR the script is looked for under the current directory.
  std::string MakeSong() {
    const std::string path = (dir_.Path() / "song one.mid").string();
    const char* source = std::getenv("VANTORA_SOURCE_DIR");
    const std::string script = std::string(source ? source : ".") + "/tests/platform/make_midi.py";
    EXPECT_EQ(std::system(("python3 '" + script + "' '" + path + "'").c_str()), 0);
    return ToDosPath(path);
  }
};

// The span between the first and the last sample louder than the floor, in milliseconds.
double SoundingMilliseconds(const std::vector<std::int16_t>& samples) {
  constexpr int kFloor = 64;
  // Starting first past the end and last at zero lets a buffer with no loud sample be told apart
  // by first > last.
  std::size_t first = samples.size(), last = 0;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    if (std::abs(samples[i]) <= kFloor) continue;
    first = std::min(first, i);
    last = i;
  }
  if (first > last) return 0;
  // Left and right samples alternate, so half an index is a frame number, and the 1 counts the
  // last frame too. First 0 and last 88199 give 44099 - 0 + 1 = 44100 frames, or 1000 ms.
  return static_cast<double>(last / 2 - first / 2 + 1) * 1000.0 / 44100.0;
}

// How long something sounds, pauses left out: the 10 ms windows that hold a sample louder than the floor.
double HeardMilliseconds(const std::vector<std::int16_t>& samples) {
  // Ten milliseconds at 44100 Hz are 441 frames of two samples each. One loud sample counts the
  // whole window, so a result may run a little over the true length.
  constexpr std::size_t kWindow = 2 * 441;
  int windows = 0;
  for (std::size_t at = 0; at < samples.size(); at += kWindow) {
    // The last window may be short; the minimum keeps its end inside the buffer.
    const auto end = samples.begin() + static_cast<std::ptrdiff_t>(std::min(samples.size(), at + kWindow));
    windows += std::any_of(samples.begin() + static_cast<std::ptrdiff_t>(at), end,
                           [](std::int16_t s) { return std::abs(s) > 64; });
  }
  return windows * 10.0;
}

TEST_F(SequencerTest, AFileSoundsForItsLength) {
  ASSERT_TRUE(IsMciDeviceTypeRegistered("sequencer"));
  ASSERT_EQ(Send("open \"" + MakeSong() + "\" alias midi"), kMciOk);
  EXPECT_EQ(Ask("status midi length"), "1250");
  EXPECT_EQ(Ask("status midi mode"), "stopped");
  ASSERT_EQ(Send("play midi wait"), kMciOk);
  EXPECT_EQ(Ask("status midi mode"), "stopped");
  EXPECT_EQ(Ask("status midi position"), "1250");
  // Played closes the sound device before it reads the file, so the position and mode are asked
  // for first.
  EXPECT_NEAR(SoundingMilliseconds(Played()), 1250.0, 100.0);
}

TEST_F(SequencerTest, PlaysAtTheMidiVolume) {
  // The volume is set by a free function, not on an opened device, so the default-constructed
  // level is put back below for whatever runs next in this process.
  SetAudioVolume(AudioVolume::kMidi, {.left = 0, .right = 0});
  ASSERT_EQ(Send("open \"" + MakeSong() + "\" alias midi"), kMciOk);
  ASSERT_EQ(Send("play midi to 300 wait"), kMciOk);
  EXPECT_EQ(Ask("status midi position"), "300");
  SetAudioVolume(AudioVolume::kMidi, {});
  // Nothing is trimmed here: the point is that the whole recording stays under the floor, while
  // the position still moved on to 300.
  EXPECT_EQ(HeardMilliseconds(Played(false)), 0.0);
}

TEST_F(SequencerTest, PausesResumesAndPlaysARange) {
  ASSERT_EQ(Send("open \"" + MakeSong() + "\" alias midi"), kMciOk) << "found by its extension";
  ASSERT_EQ(Send("play midi from 0 to 400"), kMciOk);
  EXPECT_EQ(Ask("status midi mode"), "playing");
  ASSERT_EQ(Send("pause midi"), kMciOk);
  EXPECT_EQ(Ask("status midi mode"), "paused");
  const std::string paused = Ask("status midi position");
  usleep(100'000);
  EXPECT_EQ(Ask("status midi position"), paused) << "a paused sequence stands still";
  ASSERT_EQ(Send("play midi wait"), kMciOk) << "a play without from resumes";
  // The resumed play names no end either, yet stops at 400: the range given before the pause still
  // holds.
  EXPECT_EQ(Ask("status midi position"), "400");
  // The pause may leave a silent gap in the recording, so the loud windows are counted instead of
  // the span from first to last sound.
  EXPECT_NEAR(HeardMilliseconds(Played()), 400.0, 30.0);

  EXPECT_EQ(Send("seek midi to 1000"), kMciOk);
  EXPECT_EQ(Ask("status midi position"), "1000");
  // The song is 1250 ms long, so a start at 1300 lies outside it.
  EXPECT_EQ(Send("play midi from 1300"), kMciBadParameter) << "past the end";
  EXPECT_EQ(Send("play midi from 900 to 800"), kMciBadParameter);
  EXPECT_EQ(Send("play midi at 5"), kMciBadParameter);
  EXPECT_EQ(Send("set midi time format smpte 30"), kMciBadParameter);
  const std::string bad = (dir_.Path() / "bad.mid").string();
  dir_.Write("bad.mid", "not music");
  // The extension leads to the sequencer, which then refuses the file for its content.
  EXPECT_EQ(Send("open " + ToDosPath(bad) + " alias other"), kMciCannotOpenFile);
}

TEST_F(SequencerTest, TheSynthesiserLoadsWithTheFirstFile) {
  // Asked of a fresh process: this test runs itself again on its own.
  if (!std::getenv("VANTORA_FRESH_PROCESS")) {
    // The shell started by system would find itself under /proc/self, so the path names this
    // process by its number. The variable set in front makes the second run take the other branch
    // instead of starting a third.
    const std::string command = "VANTORA_FRESH_PROCESS=1 /proc/" + std::to_string(getpid()) +
                                "/exe --gtest_filter=SequencerTest.TheSynthesiserLoadsWithTheFirstFile >/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0);
    return;
  }
  EXPECT_TRUE(IsMciDeviceTypeRegistered("sequencer"));
  // Registering the device type, done by the fixture, must not bring in the synthesiser; only the
  // open below does.
  EXPECT_FALSE(LibraryMapped("fluidsynth"));
  EXPECT_FALSE(SynthBackendIsLoaded());
  ASSERT_EQ(Send("open \"" + MakeSong() + "\" alias midi"), kMciOk);
  EXPECT_TRUE(LibraryMapped("libfluidsynth"));
  EXPECT_TRUE(SynthBackendIsLoaded());
  EXPECT_FALSE(LibraryMapped("libcdio"));
}

}  // namespace
}  // namespace vantora::host
