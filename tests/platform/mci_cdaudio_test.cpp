// The CD device over a generated BIN/CUE image that the user has linked in the drives folder: every frame of
// the image is distinct, so what reaches the sound device shows which sectors played.
#include "platform/mci_cdaudio.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "music_fixture.h"

namespace vantora::host {
namespace {

// Sectors of each track; the disc is two seconds long.
constexpr std::int64_t kTracks[] = {40, 60, 50};
// 588 sample frames at 75 sectors a second make 44100 a second; with two 16-bit samples a frame, a
// sector is 2352 bytes.
constexpr std::int64_t kSectorFrames = 588;

// Builds the image anew for each test. disc_ holds the same samples as the BIN file, so a test can
// compare Played() with a slice of it.
class CdAudioTest : public MusicTest {
 protected:
  CdAudioTest() {
    RegisterCdAudioDevice();
    // Frame i of the disc: track number and frame in the low bits of the left sample, frame in the right.
    std::string bin;
    std::string cue = "FILE \"disc.bin\" BINARY\n";
    std::int64_t start = 0;
    for (std::size_t t = 0; t < std::size(kTracks); ++t) {
      const std::int64_t sector = start;
      char line[96];
      // A cue sheet counts minutes, seconds and sectors from the start of the BIN file, without
      // the two seconds that msf positions add. Track 3 starts at sector 100, which is 00:01:25.
      std::snprintf(line, sizeof line, "  TRACK %02zu AUDIO\n    INDEX 01 %02lld:%02lld:%02lld\n", t + 1,
                    static_cast<long long>(sector / 75 / 60), static_cast<long long>(sector / 75 % 60),
                    static_cast<long long>(sector % 75));
      cue += line;
      for (std::int64_t f = 0; f < kTracks[t] * kSectorFrames; ++f) {
        const std::int64_t frame = start * kSectorFrames + f;
        // The leading 1 keeps samples non-zero, so silence can be told from the disc. Left values
        // run from 4097 to 8096 in track 1 and end at 16288 in track 3, within 16 bits and without
        // overlap between tracks.
        disc_.push_back(static_cast<std::int16_t>(1 + 4096 * static_cast<std::int64_t>(t + 1) + f % 4000));
        disc_.push_back(static_cast<std::int16_t>(1 + frame % 30000));
      }
      start += kTracks[t];
    }
    for (std::int16_t sample : disc_) {
      bin.push_back(static_cast<char>(sample & 0xFF));
      bin.push_back(static_cast<char>((sample >> 8) & 0xFF));
    }
    dir_.Write("images/disc.bin", bin);
    const std::filesystem::path sheet = dir_.Write("images/disc.cue", cue);
    std::filesystem::create_directories(dir_.Path() / "data/vantora/drives");
    // The sheet names disc.bin without a directory, and that file lies beside the sheet, not
    // beside this link, so the image is found only from the link's target.
    std::filesystem::create_symlink(sheet, dir_.Path() / "data/vantora/drives/cdaudio.cue");
  }

  // The disc's samples from one sector to another.
  std::vector<std::int16_t> Sectors(std::int64_t from, std::int64_t to) const {
    // The end is exclusive, and the factor 2 counts left and right: sectors 40 to 100 are samples
    // 47040 up to 117600.
    return {disc_.begin() + from * kSectorFrames * 2, disc_.begin() + to * kSectorFrames * 2};
  }

  std::vector<std::int16_t> disc_;
};

TEST_F(CdAudioTest, PlaysStartOnTheRightSector) {
  struct Case {
    const char* format;
    const char* play;
    std::int64_t from, to;  // sectors
  };
  // The sector at the end position does not play. In msf, 00:02:40 is 190 sectors, less the 150 of
  // the first two seconds, so 40; in milliseconds, 2400 is 400 past the start, or 30 sectors.
  const Case cases[] = {
      {"tmsf", "from 2 to 3", 40, 100},
      {"tmsf", "from 3 to 4", 100, 150},  // just past the last track: the end of the disc
      {"tmsf", "from 2", 40, 150},
      {"tmsf", "from 1:00:00:10 to 2", 10, 40},
      {"msf", "from 00:02:40 to 00:03:25", 40, 100},
      {"milliseconds", "from 2000 to 2400", 0, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.format) + " " + c.play);
    ASSERT_EQ(Send("open cdaudio alias cd"), kMciOk);
    ASSERT_EQ(Send(std::string("set cd time format ") + c.format), kMciOk);
    ASSERT_EQ(Send(std::string("play cd ") + c.play + " wait"), kMciOk);
    EXPECT_EQ(Ask("status cd mode"), "stopped");
    ASSERT_EQ(Send("close cd"), kMciOk);
    std::vector<std::int16_t> played = Played();
    const std::vector<std::int16_t> expected = Sectors(c.from, c.to);
    // The output may run on past the range but not stop short; the check also keeps std::equal
    // below from reading beyond the end of played.
    ASSERT_GE(played.size(), expected.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), played.begin()));
    EXPECT_TRUE(std::all_of(played.begin() + static_cast<std::ptrdiff_t>(expected.size()), played.end(),
                            [](std::int16_t s) { return s == 0; }))
        << "nothing past the end of the range";
  }
}

TEST_F(CdAudioTest, PlaysAtTheAuxiliaryVolume) {
  // 0x8000 halves the left channel and 0xFFFF leaves the right as it is: the first frame, 4097 and
  // 1, comes out as 2048 and 1.
  SetAudioVolume(AudioVolume::kAux, {.left = 0x8000, .right = 0xFFFF});
  ASSERT_EQ(Send("open cdaudio alias cd"), kMciOk);
  ASSERT_EQ(Send("set cd time format tmsf"), kMciOk);
  ASSERT_EQ(Send("play cd from 1 to 2 wait"), kMciOk);
  SetAudioVolume(AudioVolume::kAux, {});
  const std::vector<std::int16_t> played = Played();
  const std::vector<std::int16_t> track = Sectors(0, 40);
  ASSERT_GE(played.size(), track.size());
  for (std::size_t i = 0; i < track.size(); i += 2) {
    ASSERT_EQ(played[i], track[i] / 2) << i;
    ASSERT_EQ(played[i + 1], track[i + 1]) << i;
  }
}

TEST_F(CdAudioTest, TellsTracksLengthsAndPositions) {
  ASSERT_EQ(Send("open cdaudio alias cd"), kMciOk);
  EXPECT_EQ(Ask("status cd time format"), "msf");
  EXPECT_EQ(Ask("status cd position"), "00:02:00") << "the program area starts after two seconds";
  ASSERT_EQ(Send("set cd time format tmsf"), kMciOk);
  const std::pair<const char*, const char*> answers[] = {
      {"number of tracks", "3"},
      {"media present", "true"},
      {"length", "00:02:00"},
      {"length track 2", "00:00:60"},
      {"position track 3", "03:00:00:00"},
      {"type track 1", "audio"},
      {"position", "01:00:00:00"},
      {"current track", "1"},
      {"mode", "stopped"},
  };
  for (const auto& [item, answer] : answers) EXPECT_EQ(Ask(std::string("status cd ") + item), answer) << item;

  ASSERT_EQ(Send("seek cd to 2:00:00:05"), kMciOk);
  EXPECT_EQ(Ask("status cd position"), "02:00:00:05");
  EXPECT_EQ(Ask("status cd current track"), "2");
  ASSERT_EQ(Send("seek cd to end"), kMciOk);
  EXPECT_EQ(Ask("status cd position"), "03:00:00:50");
  ASSERT_EQ(Send("set cd time format milliseconds"), kMciOk);
  // The length leaves out the two seconds before the program area, while a position counts them
  // in, hence 2000 + 2000 at the end of the disc.
  EXPECT_EQ(Ask("status cd length"), "2000");
  EXPECT_EQ(Ask("status cd position"), "4000");

  ASSERT_EQ(Send("set cd time format tmsf"), kMciOk);
  // A bare 4 names the end of the disc and is accepted in the play further down; one sector beyond
  // it is not.
  for (const char* bad : {"play cd from 5", "play cd from 4:00:00:01", "play cd from 0", "play cd from 3 to 2",
                          "play cd from 1:x", "status cd length track 4", "set cd time format frames"})
    EXPECT_EQ(Send(bad), kMciBadParameter) << bad;

  ASSERT_EQ(Send("play cd from 1 to 4"), kMciOk);
  EXPECT_EQ(Ask("status cd mode"), "playing");
  ASSERT_EQ(Send("pause cd"), kMciOk);
  EXPECT_EQ(Ask("status cd mode"), "paused");
  ASSERT_EQ(Send("play cd wait"), kMciOk) << "a play without from resumes";
  EXPECT_EQ(Ask("status cd position"), "03:00:00:50");
  // The pause is silence between the two parts; every sample of the disc itself is non-zero.
  std::vector<std::int16_t> heard = Played();
  std::erase(heard, std::int16_t{0});
  EXPECT_EQ(Sectors(0, 150), heard) << "the whole disc once, the pause left out";

  // Without the link the device is the drive's, when there is one.
  std::filesystem::remove(dir_.Path() / "data/vantora/drives/cdaudio.cue");
  // Both outcomes are accepted, as they depend on the machine: a drive, taken to hold no disc, or
  // no drive at all.
  const std::uint32_t error = Send("open cdaudio alias drive");
  if (error == kMciOk)
    EXPECT_EQ(Ask("status drive media present"), "false");
  else
    EXPECT_EQ(error, kMciNoDevice);
}

TEST_F(CdAudioTest, TheDiscLibraryLoadsWithTheFirstDevice) {
  // Earlier tests in this process may have mapped the library already, so the test runs itself
  // again in a new process; the variable marks that run and stops it from starting another. The
  // path uses this process's id because /proc/self in the command would mean the process that the
  // shell runs in.
  if (!std::getenv("VANTORA_FRESH_PROCESS")) {
    const std::string command = "VANTORA_FRESH_PROCESS=1 /proc/" + std::to_string(getpid()) +
                                "/exe --gtest_filter=CdAudioTest.TheDiscLibraryLoadsWithTheFirstDevice >/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0);
    return;
  }
  EXPECT_TRUE(IsMciDeviceTypeRegistered("cdaudio"));
  // Must come before the open: registering the device type alone may not bring the library in.
  EXPECT_FALSE(LibraryMapped("libcdio"));
  ASSERT_EQ(Send("open cdaudio alias cd"), kMciOk);
  EXPECT_TRUE(LibraryMapped("libcdio"));
  EXPECT_TRUE(CdBackendIsLoaded());
  EXPECT_FALSE(LibraryMapped("fluidsynth"));
}

}  // namespace
}  // namespace vantora::host
