// The screen saver on a real display: activity brings up its password question, a wrong password keeps it
// playing, and the right one ends it. Runs when Xvfb and xdotool are installed.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/host_files.h"
#include "platform/password_hash.h"
#include "support/temp_dir.h"
#include "support/xvfb.h"

namespace vantora {
namespace {

using testing::Xdotool;

// Waits until a window of that name is shown.
bool WindowShown(const std::string& display, const std::string& name) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    if (Xdotool(display, "search --onlyvisible --name '" + name + "'")) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

TEST(ScreenSaverOnScreen, ThePasswordEndsItAndAWrongOneKeepsItPlaying) {
  if (!testing::OnPath("Xvfb") || !testing::OnPath("xdotool")) GTEST_SKIP() << "Xvfb or xdotool is not installed";
  const testing::OwnXvfb xvfb(640, 480);
  if (xvfb.Display().empty()) GTEST_SKIP() << "no Xvfb could start";
  const std::string& display = xvfb.Display();

  const testing::TempDir folder;
  folder.Write("show/show.vtx", "[Project]\r\ntitle = Show\r\nscript = show.sxt\r\nplay_mode = 1\r\n");
  folder.Write("show/show.sxt",
               "open window \"Show\" size 0,0 mode 3\nclear window color 0,128,0\nupdate window\n"
               "for i = 1 to 100000\n\tdelay 10\n");
  const std::string project = host::ToDosPath((folder.Path() / "show/show.vtx").string());
  folder.Write("data/vantora/drives/c/WINDOWS/control.ini",
               "[Screen Saver.Vantora Graphics]\r\nProject=" + project + "\r\nPassword=" +
                   host::HashPassword("Open Sesame").value() + "\r\nEnablePassword=1\r\nInterrupt=1\r\n");
  const std::filesystem::path saverPath = folder.Path() / "Show.scr";
  std::filesystem::create_symlink(VANTORA_PROGRAM, saverPath);

  testing::OwnProcess saver(
      {saverPath.string(), "/s"},
      {.display = display, .environment = {"XDG_DATA_HOME=" + (folder.Path() / "data").string()}});
  ASSERT_TRUE(saver.Running());
  ASSERT_TRUE(WindowShown(display, "Show"));
  // The first three moves are free; the fourth asks.
  for (int move = 0; move < 6; ++move) {
    Xdotool(display, "mousemove " + std::to_string(100 + move * 40) + " 200");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_TRUE(WindowShown(display, "Vantora Graphics Screen Saver"));
  Xdotool(display, "type --delay 20 'open sesame'");
  Xdotool(display, "key Return");
  ASSERT_TRUE(WindowShown(display, "Sorry"));
  Xdotool(display, "key Return");
  EXPECT_EQ(saver.WaitForExit(std::chrono::milliseconds(500)), -1);

  // The next activity asks again.
  Xdotool(display, "mousemove 300 300");
  ASSERT_TRUE(WindowShown(display, "Vantora Graphics Screen Saver"));
  Xdotool(display, "type --delay 20 'Open Sesame'");
  Xdotool(display, "key Return");
  EXPECT_GE(saver.WaitForExit(std::chrono::seconds(10)), 0);
}

}  // namespace
}  // namespace vantora
