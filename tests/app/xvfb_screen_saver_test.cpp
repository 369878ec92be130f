// The screen saver on a real display: activity brings up its password question, a wrong password keeps it
// playing, and the right one ends it. Runs when Xvfb and xdotool are installed.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/host_files.h"
#include "platform/password_hash.h"
#include "support/temp_dir.h"
#include "support/xvfb.h"

extern char** environ;  // NOLINT: the environment handed to the spawned processes

namespace vantora {
namespace {

class Saver {
 public:
  Saver(const std::filesystem::path& program, const std::string& display, const std::string& dataHome) {
    std::vector<std::string> args{program.string(), "/s"};
    std::vector<std::string> env{"DISPLAY=" + display, "QT_QPA_PLATFORM=xcb", "XDG_DATA_HOME=" + dataHome};
    for (char** e = environ; *e; ++e) {
      const std::string entry(*e);
      if (!entry.starts_with("DISPLAY=") && !entry.starts_with("QT_QPA_PLATFORM=") &&
          !entry.starts_with("XDG_DATA_HOME=") && !entry.starts_with("WAYLAND_DISPLAY="))
        env.push_back(entry);
    }
    std::vector<char*> argv, envp;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    if (posix_spawn(&pid_, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) pid_ = 0;
  }
  ~Saver() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  Saver(const Saver&) = delete;
  Saver& operator=(const Saver&) = delete;
  bool Started() const { return pid_ > 0; }
  // Whether it ended within the time, reaping it.
  bool EndsWithin(std::chrono::milliseconds time) {
    for (auto waited = std::chrono::milliseconds(0); waited < time; waited += std::chrono::milliseconds(50)) {
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
        pid_ = 0;
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

 private:
  pid_t pid_ = 0;
};

int Xdotool(const std::string& display, const std::string& arguments) {
  return std::system(("DISPLAY=" + display + " xdotool " + arguments + " >/dev/null 2>&1").c_str());
}

// Waits until a window of that name is shown.
bool WindowShown(const std::string& display, const std::string& name) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    if (Xdotool(display, "search --onlyvisible --name '" + name + "'") == 0) return true;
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

  Saver saver(saverPath, display, (folder.Path() / "data").string());
  ASSERT_TRUE(saver.Started());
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
  EXPECT_FALSE(saver.EndsWithin(std::chrono::milliseconds(500)));

  // The next activity asks again.
  Xdotool(display, "mousemove 300 300");
  ASSERT_TRUE(WindowShown(display, "Vantora Graphics Screen Saver"));
  Xdotool(display, "type --delay 20 'Open Sesame'");
  Xdotool(display, "key Return");
  EXPECT_TRUE(saver.EndsWithin(std::chrono::seconds(10)));
}

}  // namespace
}  // namespace vantora
