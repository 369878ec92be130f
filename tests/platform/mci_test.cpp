// The media control interpreter with a recording driver: how devices are opened (by type, extension and
// "type!element", with aliases, quoted names and shareable devices), addressed, waited for and closed; and the
// wave audio driver under SDL's disk driver.
#include "platform/mci.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/audio_output.h"
#include "platform/host_files.h"
#include "platform/wave_file.h"
#include "support/temp_dir.h"

namespace vantora::host {
namespace {

// Commands go in as text, and what reaches a driver is checked through one shared record. The
// factory notes each open request, the recording device notes each verb except status and counts
// its own destruction, and the interpreter fixture clears the record before every test. A test can
// set playingPolls beforehand to make the device claim it is playing for that many status
// requests. The wave audio tests use no record: they play a small generated file through the real
// driver and judge it by its status replies and error codes.
struct Recorded {
  std::vector<MciOpenRequest> opens;
  std::vector<std::string> runs;
  int playingPolls = 0;
  int closed = 0;
};
Recorded recorded;

class RecordingDevice : public MciDevice {
 public:
  ~RecordingDevice() override { ++recorded.closed; }
  std::uint32_t Run(const MciRequest& request, std::string& reply) override {
    std::string line = request.verb;
    // Joining with a bar keeps word borders visible, so a test can see how a command was split:
    // "play T from 10" arrives as play|from|10.
    for (const std::string& word : request.words) line += "|" + word;
    if (request.wait) line += "|(wait)";
    // Status requests count the polls down and are left out of runs, so the number of polls a wait
    // makes does not disturb the recorded verbs. With playingPolls at 3, three replies say playing
    // and the fourth says stopped.
    if (request.verb == "status") {
      reply = recorded.playingPolls > 0 ? "playing" : "stopped";
      if (recorded.playingPolls > 0) --recorded.playingPolls;
      return kMciOk;
    }
    // The line is stored before the verb is judged, so a refused bogus shows up in runs as well.
    recorded.runs.push_back(line);
    return request.verb == "bogus" ? kMciUnrecognizedCommand : kMciOk;
  }
};

std::unique_ptr<MciDevice> MakeRecordingDevice(const MciOpenRequest& request, std::uint32_t& /*error*/) {
  // The request is copied, since the tests look at it after the open has returned.
  recorded.opens.push_back(request);
  return std::make_unique<RecordingDevice>();
}

class MciInterpreter : public ::testing::Test {
 protected:
  MciInterpreter() {
    recorded = {};
    // One extension is registered in capitals while its file is written in small letters, so
    // finding b.ts2 depends on case being ignored.
    RegisterMciDeviceType("testdevice", {"tst", "TS2"}, MakeRecordingDevice);
    dir_.Write("clip one.tst", "x");
    dir_.Write("b.ts2", "x");
    dosDir_ = ToDosPath(dir_.Path().string());
  }
  // Runs before the members go, so the devices are closed while the folder with their files still
  // exists.
  ~MciInterpreter() override { Send("close all"); }

  // Each call hands over the same reply_, so a reply has to be checked before the next command is
  // sent.
  std::uint32_t Send(const std::string& command) { return SendMciString(command, reply_); }

  testing::TempDir dir_;
  std::string dosDir_;
  std::string reply_;
};

TEST_F(MciInterpreter, OpensByTypeExtensionOrBothAndKnowsTheAlias) {
  ASSERT_EQ(Send("open \"" + dosDir_ + "\\clip one.tst\" alias clip shareable"), kMciOk);
  const std::uint16_t clip = FindMciDevice("CLIP");
  EXPECT_NE(clip, 0);
  // A successful open replies with the device's number, the same one the alias leads to.
  EXPECT_EQ(reply_, std::to_string(clip));
  ASSERT_EQ(recorded.opens.size(), 1u);
  EXPECT_EQ(recorded.opens[0].type, "testdevice");
  EXPECT_EQ(recorded.opens[0].element, (dir_.Path() / "clip one.tst").string()) << "a host path";
  // The alias and its name are used up by the interpreter; words it has no use for, such as
  // shareable, are passed on to the driver.
  EXPECT_EQ(recorded.opens[0].words, std::vector<std::string>{"shareable"});

  EXPECT_EQ(Send("open TestDevice!" + dosDir_ + "\\B.TS2"), kMciOk) << "type and element, any case";
  // The command says B.TS2, but the driver receives the name as it is on disk.
  EXPECT_EQ(recorded.opens.back().element, (dir_.Path() / "b.ts2").string());
  EXPECT_EQ(Send("open testdevice alias bare"), kMciOk) << "by type alone";
  EXPECT_EQ(recorded.opens.back().element, "");
  EXPECT_EQ(Send("open " + dosDir_ + "\\b.ts2 type testdevice alias typed"), kMciOk);

  // The alias already belongs to the clip, and this open asks for a different device. The next one
  // names the same file and says shareable, so it gets the existing number back.
  EXPECT_EQ(Send("open testdevice alias clip"), kMciDeviceInUse);
  EXPECT_EQ(Send("open \"" + dosDir_ + "\\clip one.tst\" alias clip shareable"), kMciOk) << "the same device";
  EXPECT_EQ(reply_, std::to_string(clip));
  // Here the extension is known and the file is missing; in the next line the extension itself is
  // unknown, which gives a different error.
  EXPECT_EQ(Send("open " + dosDir_ + "\\missing.tst alias gone"), kMciCannotOpenFile);
  EXPECT_EQ(Send("open " + dosDir_ + "\\b.xyz"), kMciUnknownDevice);
  // Drivers stay registered for the life of the program, so the test takes a known type that no earlier test
  // has registered.
  for (const auto& [type, extension] :
       {std::pair{"sequencer", "mid"}, {"cdaudio", "cda"}, {"waveaudio", "wav"}, {"digitalvideo", "avi"}}) {
    if (IsMciDeviceTypeRegistered(type)) continue;
    EXPECT_EQ(Send(std::string("open ") + type + " alias known"), kMciNoDevice)
        << "a known type whose driver is not there";
    // There is no file called song either, so this also fixes the order of the checks: a missing
    // driver is reported before a missing file.
    EXPECT_EQ(Send("open " + dosDir_ + "\\song." + extension + " alias known"), kMciNoDevice);
    break;
  }
  EXPECT_EQ(Send("open \"" + dosDir_ + "\\clip one.tst alias broken"), kMciBadParameter) << "an open quote";
  EXPECT_EQ(Send("open"), kMciMissingParameter);
  EXPECT_EQ(Send("open testdevice alias"), kMciMissingParameter);
}

TEST_F(MciInterpreter, HandsVerbsToTheDeviceByAliasOrIdAndWaits) {
  ASSERT_EQ(Send("open testdevice alias t"), kMciOk);
  const std::uint16_t id = FindMciDevice("t");
  // The word notify does not reach the driver's word list, as the recorded line below shows.
  EXPECT_EQ(Send("play T from 10 to 20 notify"), kMciOk);
  EXPECT_EQ(Send("bogus t"), kMciUnrecognizedCommand);
  std::string reply;
  // A command sent by number carries no device name: the words after the verb all belong to the
  // command. The verb arrives in small letters.
  EXPECT_EQ(SendMciToDevice(id, "SEEK to start", reply), kMciOk);
  EXPECT_EQ(recorded.runs, (std::vector<std::string>{"play|from|10|to|20", "bogus", "seek|to|start"}));

  recorded.playingPolls = 3;
  EXPECT_EQ(Send("play t wait"), kMciOk);
  EXPECT_EQ(recorded.playingPolls, 0) << "the wait lasts while the device plays";
  // The mark comes from the request's wait flag; as an ordinary word it would be recorded without
  // brackets.
  EXPECT_EQ(recorded.runs.back(), "play|(wait)");

  EXPECT_EQ(Send("play nobody"), kMciUnknownDevice);
  EXPECT_EQ(Send("close nobody"), kMciUnknownDevice);
  EXPECT_EQ(SendMciToDevice(id, "close", reply), kMciOk);
  EXPECT_EQ(FindMciDevice("t"), 0);
  // Closing destroys the device at once, not when the fixture ends.
  EXPECT_EQ(recorded.closed, 1);
  EXPECT_EQ(SendMciToDevice(id, "play", reply), kMciUnknownDevice) << "ids are not given out again";
}

TEST_F(MciInterpreter, ADeviceNamedByItsFileOpensItselfAndCloseAllEndsEveryDevice) {
  const std::string name = dosDir_ + "\\b.ts2";
  EXPECT_EQ(Send("play " + name), kMciOk);
  EXPECT_NE(FindMciDevice(name), 0);
  EXPECT_EQ(Send("stop " + name), kMciOk);
  // The play opened the file without an alias and left it open under its path, so the stop found
  // that device instead of opening a second.
  EXPECT_EQ(recorded.opens.size(), 1u);
  ASSERT_EQ(Send("open testdevice alias other"), kMciOk);
  EXPECT_EQ(Send("close all"), kMciOk);
  // One is the device that opened itself, the other the one opened by alias.
  EXPECT_EQ(recorded.closed, 2);
  EXPECT_EQ(FindMciDevice("other"), 0);
}

// A wave audio device on the disk driver.
class WaveAudio : public ::testing::Test {
 protected:
  WaveAudio() : driver_("SDL_AUDIODRIVER", "disk"), file_("SDL_DISKAUDIOFILE", (dir_.Path() / "out.raw").string()) {
    RegisterWaveAudioDevice();
    // 4410 samples of two bytes make 8820 bytes, and 4410 / 22050 is 0.2 s. The tests expect these
    // numbers back as 200 ms, 4410 samples and 8820 bytes.
    std::string samples(2 * 4410, '\0');  // 16-bit mono, 22050 Hz, 0.2 s
    // The bytes run from 1 to 251 and repeat, so none of the data is zero.
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<char>(i % 251 + 1);
    const std::vector<std::uint8_t> fmt = WriteWaveFormat({.channels = 1,
                                                           .samplesPerSecond = 22050,
                                                           .averageBytesPerSecond = 44100,
                                                           .blockAlign = 2,
                                                           .bitsPerSample = 16});
    const auto u32 = [](std::size_t v) {
      return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                         static_cast<char>(v >> 24)};
    };
    // The RIFF size counts everything after itself: 4 for WAVE, 8 + 16 for the format chunk and 8
    // for the data header make 36, plus the samples.
    dir_.Write("tone.wav", "RIFF" + u32(36 + samples.size()) + "WAVEfmt " + u32(16) +
                               std::string(fmt.begin(), fmt.end()) + "data" + u32(samples.size()) + samples);
    wav_ = ToDosPath((dir_.Path() / "tone.wav").string());
  }
  // Closing the devices leaves the sound device open, writing to this test's file: later tests open their own.
  ~WaveAudio() override {
    Ask("close all");
    CloseAudioOutput();
  }

  // Returns the reply and keeps the error code in last_. The next Ask overwrites that code, so it
  // must be checked first.
  std::string Ask(const std::string& command) {
    std::string reply;
    last_ = SendMciString(command, reply);
    return reply;
  }

  // Must be declared before file_, whose value is built from this folder's path in the
  // constructor; members are initialised in the order of declaration.
  testing::TempDir dir_;
  testing::ScopedEnv driver_;
  testing::ScopedEnv file_;
  std::string wav_;
  std::uint32_t last_ = kMciOk;
};

TEST_F(WaveAudio, PlaysSeeksAndReportsInEachTimeFormat) {
  Ask("open " + wav_ + " alias tone");
  ASSERT_EQ(last_, kMciOk);
  EXPECT_EQ(Ask("status tone length"), "200");
  EXPECT_EQ(Ask("status tone time format"), "milliseconds");
  EXPECT_EQ(Ask("status tone mode"), "stopped");
  EXPECT_EQ(Ask("status tone ready"), "true");
  Ask("set tone time format samples");
  EXPECT_EQ(Ask("status tone length"), "4410");
  Ask("set tone time format bytes");
  EXPECT_EQ(Ask("status tone length"), "8820");
  Ask("set tone time format frames");
  EXPECT_EQ(last_, kMciBadParameter);
  Ask("set tone door open");
  EXPECT_EQ(last_, kMciUnsupportedFunction);

  Ask("set tone time format samples");
  // From 1000 to 3205 is 2205 samples, a tenth of a second. Positions follow the chosen time
  // format, so the place it stops at reads 3205.
  Ask("play tone from 1000 to 3205 wait");
  ASSERT_EQ(last_, kMciOk);
  EXPECT_EQ(Ask("status tone mode"), "stopped");
  EXPECT_EQ(Ask("status tone position"), "3205");

  Ask("play tone from 0");
  EXPECT_EQ(Ask("status tone mode"), "playing");
  Ask("pause tone");
  EXPECT_EQ(Ask("status tone mode"), "paused");
  const std::string held = Ask("status tone position");
  // Had it gone on playing, 30 ms would have moved the position by about 661 samples.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(Ask("status tone position"), held);
  Ask("resume tone");
  EXPECT_EQ(Ask("status tone mode"), "playing");
  // A seek during play also stops it, and the end is position 4410, one past the last sample.
  Ask("seek tone to end");
  EXPECT_EQ(Ask("status tone mode"), "stopped");
  EXPECT_EQ(Ask("status tone position"), "4410");
  Ask("play tone from 5000");
  EXPECT_EQ(last_, kMciBadParameter);
  Ask("seek tone to 10");
  EXPECT_EQ(Ask("status tone position"), "10");
}

TEST_F(WaveAudio, RefusesWhatIsNotAPlayableWaveFile) {
  dir_.Write("text.wav", "just some words");
  Ask("open " + ToDosPath((dir_.Path() / "text.wav").string()) + " alias text");
  EXPECT_EQ(last_, kMciCannotOpenFile);
  // The recording device opens by type alone, but this driver needs a file.
  Ask("open waveaudio alias empty");
  EXPECT_EQ(last_, kMciMissingParameter);
  // These two take the place of the fixture's disk driver until the test ends. An empty driver
  // name leaves the choice to SDL, and the changed runtime directory hides sound servers whose
  // sockets live there.
  const testing::ScopedEnv none("SDL_AUDIODRIVER", "");
  const testing::ScopedEnv noServer("XDG_RUNTIME_DIR", dir_.Path().string());
  // A machine may still offer outputs by another way, so the error is expected only when none are
  // counted.
  if (CountAudioOutputs() == 0) {
    Ask("open " + wav_ + " alias tone");
    EXPECT_EQ(last_, kMciNoDevice) << "a machine without sound";
  }
}

}  // namespace
}  // namespace vantora::host
