// The sound commands in scripts, on SDL's disk driver: loading, playing, waiting and SOUND_SAMPLE; which objects
// each command takes; and the question a web project must answer before it saves a sound.
#include "media/sound_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "app/media_services.h"
#include "core/file_access.h"
#include "core/memory.h"
#include "core/status_log.h"
#include "graphics/presentation_windows.h"
#include "media/sound.h"
#include "platform/host_files.h"
#include "platform/mci.h"
#include "platform/wave_file.h"
#include "platform/window_system.h"
#include "presentation/actions.h"
#include "presentation/project.h"
#include "script/runtime/script.h"
#include "script_run.h"
#include "support/temp_dir.h"

namespace vantora {
namespace {

// Gives the low four bytes of v, lowest first, as RIFF stores its sizes: 1139 (0x473) becomes 73
// 04 00 00. Any higher bits are dropped.
std::string U32(std::size_t v) {
  return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
}

// Gives each test a folder holding a short tone, and an environment that sends SDL's output to a
// file in that folder. Members are set up in the order of their declaration, so dir_ has to stand
// before file_, whose value is a path inside it.
class SoundCommands : public ScriptRun {
 protected:
  // The number of wave outputs is a setting, not something asked of the driver: the base has its
  // tables before the variables below are set.
  SoundCommands()
      : ScriptRun({.waveOutputs = 1}),
        driver_("SDL_AUDIODRIVER", "disk"),
        file_("SDL_DISKAUDIOFILE", (dir_.Path() / "out.raw").string()),
        display_("DISPLAY", ""),
        wayland_("WAYLAND_DISPLAY", ""),
        platform_("QT_QPA_PLATFORM", "offscreen") {
    const std::vector<std::uint8_t> fmt = host::WriteWaveFormat({.channels = 1,
                                                                 .samplesPerSecond = 11025,
                                                                 .averageBytesPerSecond = 11025,
                                                                 .blockAlign = 1,
                                                                 .bitsPerSample = 8});
    // The tests below count on this length: 1103 in s.samples, 100 ms in the MCI status, and the
    // size of the saved copy. Change them together.
    const std::string samples(1103, '\x90');  // a tenth of a second
    // 36 counts what lies between the RIFF size and the samples: 4 bytes for "WAVE", 8 + 16 for
    // the format chunk and 8 for the head of the data chunk. The format bytes must therefore be
    // exactly 16, the size written before them.
    dir_.Write("tone.wav", "RIFF" + U32(36 + samples.size()) + "WAVEfmt " + U32(16) +
                               std::string(fmt.begin(), fmt.end()) + "data" + U32(samples.size()) + samples);
  }
  ~SoundCommands() override {
    // The script goes first, then the sounds are stopped, all while the folder and the variables
    // still exist: members are destroyed only after this body.
    script_.Reset();
    StopAllSounds();
  }
  // Scripts read a backslash in a string as the start of an escape.
  std::string Dos(const std::string& name) const {
    std::string path = host::ToDosPath((dir_.Path() / name).string());
    // With forward slashes the path can be put between quotes in a script as it is, with nothing
    // to escape.
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
  }

  testing::TempDir dir_;
  testing::ScopedEnv driver_;
  testing::ScopedEnv file_;
  testing::ScopedEnv display_;
  testing::ScopedEnv wayland_;
  testing::ScopedEnv platform_;
};

// SOUND_SAMPLE is -1 while nothing plays, so a and c are -1 and b, read just after the start, is
// at least 0 and gives the 1. The second save writes to the same file and its text follows the
// first, which gives the last " -1", read after the stop.
TEST_F(SoundCommands, ALoadedSoundPlaysAndIsWaitedFor) {
  const std::string out = Dos("out.txt");
  ASSERT_TRUE(Run("load \"" + Dos("tone.wav") + "\" sound s\n" +
                  "a = SOUND_SAMPLE\n"
                  "sound volume 80\n"
                  "play sound s\n"
                  "b = SOUND_SAMPLE\n"
                  "wait sound s\n"
                  "c = SOUND_SAMPLE\n"
                  "play sound s\n"
                  "wait sound\n"
                  "save \"" +
                  out + "\" string a, \" \", b >= 0, \" \", c, \" \", s.samples, \" \", s.sample_rate, " +
                  "\" \", s.channels, \" \", s.sample_bits, \" \", SOUND_SAMPLE\n" +
                  "play sound s\n"
                  "stop sound\n"
                  "save \"" +
                  out + "\" string \" \", SOUND_SAMPLE\n"))
      << host_.shown;
  EXPECT_EQ(dir_.Read("out.txt"), "-1 1 -1 1103 11025 1 8 -1 -1");
}

// RunActions gives 1 for an action carried out and 0 for the one refused. The wait shows only in
// the position read afterwards: -1 once the tone has ended, 0 or more while it is still being
// played.
TEST_F(SoundCommands, TheSoundActionPlaysAFileAndWaitsOnlyForLowerCaseWait) {
  const Project project;
  const std::string tone = "\"" + Dos("tone.wav") + "\"";
  EXPECT_EQ(RunActions(nullptr, "sound " + tone + " wait", nullptr), 1) << host_.shown;
  EXPECT_EQ(FuncSoundSample(), -1) << "waited for to its end";
  EXPECT_EQ(RunActions(nullptr, "sound " + tone, nullptr), 1) << host_.shown;
  // This has to follow the action directly, since the tone lasts only about a tenth of a second.
  EXPECT_GE(FuncSoundSample(), 0) << "still playing";
  EXPECT_EQ(RunActions(nullptr, "sound " + tone + " WAIT", nullptr), 0);
  EXPECT_NE(host_.shown.find("Action syntax: WAIT"), std::string::npos) << host_.shown;
}

// "stop sound" accepts the structure without a counted error, while "play sound" and "wait sound"
// refuse it. Waiting for s after the stop shows that the script still runs to its end.
TEST_F(SoundCommands, OnlySoundsArePlayedOrWaitedForAndOtherObjectsStopNothing) {
  const std::string load = "load \"" + Dos("tone.wav") + "\" sound s\nbox = new structure\n";
  EXPECT_TRUE(Run(load + "play sound s\nstop sound box\nwait sound s\n")) << host_.shown;
  // Each refused line gets a run of its own, with the loading repeated, because one counted error
  // is enough to make Run false and would hide the result of the other line.
  for (const char* line : {"play sound box", "wait sound box"}) {
    EXPECT_FALSE(Run(load + line)) << line;
    EXPECT_NE(host_.shown.find("was given where Sound was expected"), std::string::npos) << host_.shown;
  }
  EXPECT_TRUE(Run("wait sound\nstop sound\n")) << "nothing listed: nothing to do";
}

TEST_F(SoundCommands, AWebProjectAsksBeforeItSavesASound) {
  const std::string save = "load \"" + Dos("tone.wav") + "\" sound s\nsave \"" + Dos("copy.wav") + "\" sound s\n";
  GetFileDirectories().SetProjectDirectory("http://example.org/show/");
  // The result of this run is left unchecked; the file that must not exist is the proof.
  Run(save);
  // The project directory is shared by the whole process, so it is put back before the same script
  // runs again, this time without the question.
  GetFileDirectories().SetProjectDirectory("");
  EXPECT_FALSE(std::filesystem::exists(dir_.Path() / "copy.wav")) << "refused without a display to ask on";
  EXPECT_TRUE(Run(save)) << host_.shown;
  // The copy has 1148 bytes: 44 of headers, laid out as in the fixture's file, the 1103 samples,
  // and one more because RIFF pads a chunk of odd length to an even one.
  EXPECT_EQ(std::filesystem::file_size(dir_.Path() / "copy.wav"), 1103u + 45);
}

// The length is in milliseconds: 1103 samples at 11025 a second give 100. The mode reads "stopped"
// because "play tone wait" returns only at the end. The unknown alias puts the error's text in
// $missing and lets the script go on.
TEST_F(SoundCommands, TheMciCommandReachesTheWaveAudioDevice) {
  InstallMediaServices();
  const std::string out = Dos("mci.txt");
  ASSERT_TRUE(
      Run("open window \"Sound\" size 16,8 mode 3\n"
          "$opened = MCI \"open " +
          Dos("tone.wav") + " alias tone\"\n" +
          "$length = MCI \"status tone length\"\n"
          "$played = MCI \"play tone wait\"\n"
          "$state = MCI \"status tone mode\"\n"
          "$missing = MCI \"status nothing mode\"\n"
          "MCI \"close tone\"\n"
          "save \"" +
          out + "\" string $opened, \"|\", $length, \"|\", $state, \"|\", $missing\n"))
      << host_.shown;
  EXPECT_EQ(dir_.Read("mci.txt"), "1|100|stopped|" + host::MciErrorText(host::kMciUnknownDevice));
  // The window is closed before the window system under it is shut down.
  ClosePresentationWindow();
  host::ShutdownWindowSystem();
}

// The program itself: a project without sound never starts the device, one that plays a sound does, and a
// preloaded sound plays from the cache.
TEST(SoundDevice, StartsOnlyForTheFirstSoundPlayed) {
  const testing::TempDir dir;
  const std::vector<std::uint8_t> fmt = host::WriteWaveFormat({});
  dir.Write("click.wav", "RIFF" + U32(36 + 2205) + "WAVEfmt " + U32(16) + std::string(fmt.begin(), fmt.end()) + "data" +
                             U32(2205) + std::string(2205, '\x20'));
  dir.Write("silent.sxt", "save \"out.txt\" string SOUND_DEVICE, \" \", SOUND_SAMPLE\n");
  dir.Write("loud.sxt",
            "preload \"click.wav\"\nload \"click.wav\" sound s\nplay sound s\nwait sound\n"
            "save \"out.txt\" string s.samples\n");
  // Runs the program from within the folder, so that the relative names in the scripts and in the
  // device's variable lead there. The old device file is removed first: if it exists afterwards,
  // this run opened the device.
  const auto run = [&](const std::string& script) {
    std::filesystem::remove(dir.Path() / "device.raw");
    const std::string command = "cd '" + dir.Path().string() +
                                "' && env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=disk "
                                "SDL_DISKAUDIOFILE=device.raw " +
                                std::string(VANTORA_PROGRAM) + " " + script + " >/dev/null 2>&1";
    return std::system(command.c_str());
  };
  ASSERT_EQ(run("silent.sxt"), 0);
  // SOUND_DEVICE reports an output although the device was never opened, so asking for the count
  // must not start it.
  EXPECT_EQ(dir.Read("out.txt"), "1 -1");
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "device.raw")) << "no device for a silent script";
  // Without this, the text left by the silent script could be taken for output of the loud one.
  std::filesystem::remove(dir.Path() / "out.txt");
  ASSERT_EQ(run("loud.sxt"), 0);
  EXPECT_EQ(dir.Read("out.txt"), "2205");
  EXPECT_TRUE(std::filesystem::exists(dir.Path() / "device.raw"));
}

// A Sound element on a screen plays its file through the same list, as often as it is told.
TEST(SoundDevice, ASoundElementPlaysItsFileRepeated) {
  const testing::TempDir dir;
  // The count below expects one output frame for each sample of the file. A conversion to another
  // rate would change the number of loud samples.
  const std::vector<std::uint8_t> fmt = host::WriteWaveFormat(
      {.channels = 1, .samplesPerSecond = 44100, .averageBytesPerSecond = 44100, .blockAlign = 1, .bitsPerSample = 8});
  dir.Write("chime.wav", "RIFF" + U32(36 + 4410) + "WAVEfmt " + U32(16) + std::string(fmt.begin(), fmt.end()) + "data" +
                             U32(4410) + std::string(4410, '\xC0'));
  dir.Write("main.vtx",
            "[Project]\r\ntitle = chime\r\nxmax = 32\r\nymax = 32\r\ncolor_mode = 3\r\n[Screen]\r\nname = One\r\n"
            "[Element]\r\nname = chime\r\ntype = Sound\r\nfilename = chime.wav\r\nmode = 1\r\nloop_count = 2\r\n"
            "condition_mode = 1\r\n[Element]\r\nname = done\r\ntype = Action\r\naction = exit\r\n"
            "condition_mode = 1\r\n");
  const std::string command = "cd '" + dir.Path().string() +
                              "' && env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=disk "
                              "SDL_DISKAUDIOFILE=device.raw " +
                              std::string(VANTORA_PROGRAM) + " main.vtx >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::string raw = dir.Read("device.raw");
  std::size_t loud = 0;
  // 0xC0 is 64 above the 8-bit middle of 128, half of full scale. As a 16-bit sample that is
  // 0x4000, stored as the bytes 00 40, so the output is read two bytes at a time.
  for (std::size_t i = 0; i + 1 < raw.size(); i += 2)
    if (raw[i] == 0 && raw[i + 1] == 0x40) ++loud;
  // 4410 samples in two channels, played twice, make 17640. A repeat that was cut off or left out
  // would give fewer.
  EXPECT_EQ(loud, 2u * 2 * 4410) << "two channels, twice over";
}

// A "Wait" element of mode 1 holds the screen until the sound started last has ended.
TEST(SoundDevice, AWaitElementWaitsForTheSoundStartedLast) {
  const testing::TempDir dir;
  const std::vector<std::uint8_t> fmt = host::WriteWaveFormat(
      {.channels = 1, .samplesPerSecond = 11025, .averageBytesPerSecond = 11025, .blockAlign = 1, .bitsPerSample = 8});
  // 3300 samples at 11025 a second last about 0.3 s, long enough for the first note to be written
  // while the tone plays.
  dir.Write("tone.wav", "RIFF" + U32(36 + 3300) + "WAVEfmt " + U32(16) + std::string(fmt.begin(), fmt.end()) + "data" +
                            U32(3300) + std::string(3300, '\x90'));
  // Each call adds its text, the position and a blank to out.txt, so the file reads like "playing
  // 0 waited -1 ". The closing blank lets the search below match the whole number.
  dir.Write("note.sxt", "note: text\n\tsave \"out.txt\" string $text, \" \", SOUND_SAMPLE, \" \"\n");
  // The text stops after "name = ", so whatever is joined to it must begin with the element's
  // name.
  const std::string element = "[Element]\r\ncondition_mode = 1\r\nname = ";
  dir.Write("main.vtx",
            "[Project]\r\ntitle = waits\r\nxmax = 32\r\nymax = 32\r\nscript = note.sxt\r\n"
            "[Screen]\r\nname = One\r\n" +
                element + "a\r\ntype = Action\r\naction = sound \"tone.wav\"; call note: \"playing\"\r\n" + element +
                "b\r\ntype = Wait\r\nmode = 1\r\n" + element +
                "c\r\ntype = Action\r\naction = call note: \"waited\"; exit\r\n");
  const std::string command = "cd '" + dir.Path().string() +
                              "' && env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=disk "
                              "SDL_DISKAUDIOFILE=device.raw " +
                              std::string(VANTORA_PROGRAM) + " main.vtx >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::string out = dir.Read("out.txt");
  EXPECT_EQ(out.substr(0, 8), "playing ");
  // The position starts at index 8, right behind "playing ". Anything but -1 there shows that the
  // tone was sounding before the Wait element was reached.
  EXPECT_NE(out.substr(8, 2), "-1") << out;
  EXPECT_NE(out.find("waited -1 "), std::string::npos) << out;
}

}  // namespace
}  // namespace vantora
