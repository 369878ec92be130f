// The sound device under SDL's disk driver for the music devices' tests, and what it played.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/audio_output.h"
#include "platform/mci.h"
#include "support/disk_audio.h"
#include "support/mapped_libraries.h"
#include "support/temp_dir.h"

namespace vantora::host {

class MusicTest : public ::testing::Test {
 protected:
  MusicTest()
      : driver_("SDL_AUDIODRIVER", "disk"),
        file_("SDL_DISKAUDIOFILE", (dir_.Path() / "out.raw").string()),
        dataHome_("XDG_DATA_HOME", (dir_.Path() / "data").string()) {}
  ~MusicTest() override {
    std::string reply;
    SendMciString("close all", reply);
    CloseAudioOutput();
  }

  std::uint32_t Send(const std::string& command, std::string* reply = nullptr) {
    std::string ignored;
    return SendMciString(command, reply ? *reply : ignored);
  }
  std::string Ask(const std::string& command) {
    std::string reply;
    const std::uint32_t error = SendMciString(command, reply);
    return error == kMciOk ? reply : "error " + std::to_string(error);
  }

  // Closes the device and answers what it played: interleaved stereo samples, from the first sound on when
  // trim is set.
  std::vector<std::int16_t> Played(bool trim = true) {
    CloseAudioOutput();
    return testing::ReadDiskAudio(dir_.Path() / "out.raw", trim);
  }

  testing::TempDir dir_;
  testing::ScopedEnv driver_;
  testing::ScopedEnv file_;
  testing::ScopedEnv dataHome_;
};

using testing::LibraryMapped;

}  // namespace vantora::host
