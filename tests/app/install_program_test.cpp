// The program named after the project on the command line is started once play is over.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "support/temp_dir.h"

namespace vantora::testing {
namespace {

int RunOffScreen(const std::string& arguments) {
  const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen " +
                              std::string(VANTORA_PROGRAM) + " " + arguments + " >/dev/null 2>&1";
  return std::system(command.c_str());
}

TEST(InstallProgramTest, StartsAfterPlayWithQuietFlagOrIsAskedForAgain) {
  TempDir dir;
  const std::filesystem::path project = dir.Write("p.vtx", "[Project]\r\ntitle = T\r\n");
  const std::filesystem::path marker = dir.Path() / "ran";
  const std::filesystem::path install = dir.Write("setup.sh", "#!/bin/sh\necho \"$1\" > '" + marker.string() + "'\n");
  std::filesystem::permissions(install, std::filesystem::perms::owner_all);
  EXPECT_EQ(RunOffScreen("'" + project.string() + "' '" + install.string() + "'"), 0);
  for (int i = 0; i < 100 && !std::filesystem::exists(marker); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_TRUE(std::filesystem::exists(marker));
  // A missing program is asked for again; nobody can answer without a display, so the program ends.
  EXPECT_EQ(RunOffScreen("'" + project.string() + "' '" + (dir.Path() / "missing").string() + "'"), 0);
}

}  // namespace
}  // namespace vantora::testing
