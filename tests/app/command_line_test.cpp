// The command line: projects and scripts whose names hold blanks and non-ASCII letters, from any working
// directory, and the program named after the project, started once play is over.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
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

TEST(CommandLineTest, NamesWithBlanksAndAccentsPlayFromAnyDirectory) {
  TempDir dir;
  const std::filesystem::path folder = dir.Path() / "Mein Pr\xC3\xA4sentation";
  std::filesystem::create_directories(folder);
  dir.Write("Mein Pr\xC3\xA4sentation/T\xC3\xBCr Nr 1.vtx",
            "[Project]\r\ntitle = T\r\nscript = mein skript.sxt\r\n"
            "play_mode = 1\r\n");
  dir.Write("Mein Pr\xC3\xA4sentation/mein skript.sxt", "save \"out.txt\" string \"played\"\n");
  const std::string project = (folder / "T\xC3\xBCr Nr 1.vtx").string();
  EXPECT_EQ(RunOffScreen("'" + project + "'"), 0);
  std::string saved;
  if (FILE* file = std::fopen((folder / "out.txt").string().c_str(), "rb")) {
    char buffer[16] = {};
    saved.assign(buffer, std::fread(buffer, 1, sizeof buffer, file));
    std::fclose(file);
  }
  EXPECT_EQ(saved, "played");
}

TEST(CommandLineTest, StartsAfterPlayWithQuietFlagOrIsAskedForAgain) {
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
