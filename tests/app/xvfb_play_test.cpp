// The program run on a script under an Xvfb of its own: what the script draws must be on the screen. Runs when
// Xvfb and ImageMagick are installed.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"

extern char** environ;  // NOLINT: the environment handed to the spawned processes

namespace vantora {
namespace {

bool OnPath(const std::string& tool) { return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0; }

// A child process of ours, ended when it goes out of scope.
class Child {
 public:
  explicit Child(std::vector<std::string> args, const std::vector<std::string>& environment = {}) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env(environment);
    for (char** e = environ; *e; ++e) {
      const std::string entry(*e);
      bool replaced = false;
      for (const std::string& own : environment) replaced |= entry.starts_with(own.substr(0, own.find('=') + 1));
      if (!replaced) env.push_back(entry);
    }
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    if (posix_spawnp(&pid_, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) pid_ = 0;
  }
  Child(pid_t pid) : pid_(pid) {}  // NOLINT
  ~Child() { Stop(); }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  bool Running() const { return pid_ > 0; }
  void Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = 0;
  }

 private:
  pid_t pid_ = 0;
};

// Starts an Xvfb on a display number it picks itself, so that tests side by side never meet; answers ":N".
std::string StartXvfb(int width, int height, pid_t& pid) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  std::vector<std::string> args{"Xvfb",      "-displayfd", std::to_string(fds[1]),
                                "-screen",   "0",          std::to_string(width) + "x" + std::to_string(height) + "x24",
                                "-nolisten", "tcp"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  if (posix_spawnp(&pid, "Xvfb", &actions, nullptr, argv.data(), environ) != 0) pid = 0;
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  std::string number;
  char c;
  while (pid > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  return number.empty() ? std::string{} : ":" + number;
}

// The whole screen as RGB bytes, rows top-down.
std::vector<std::uint8_t> CaptureScreen(const std::string& display) {
  const std::string command = "DISPLAY=" + display + " import -window root -depth 8 rgb:- 2>/dev/null";
  std::vector<std::uint8_t> bytes;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    std::uint8_t buffer[65536];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
      bytes.insert(bytes.end(), buffer, buffer + n);
    pclose(pipe);
  }
  return bytes;
}

TEST(ProgramOnScreen, AScriptsDrawingIsOnTheScreenWhileItRuns) {
  if (!OnPath("Xvfb") || !OnPath("import")) GTEST_SKIP() << "Xvfb or ImageMagick is not installed";
  constexpr int kWidth = 160, kHeight = 120;
  pid_t xvfbPid = 0;
  const std::string display = StartXvfb(kWidth, kHeight, xvfbPid);
  const Child xvfb(xvfbPid);
  if (display.empty()) GTEST_SKIP() << "no Xvfb could start";

  // A window as large as the screen, so that the picture sits at the screen's corner; the script then keeps
  // showing it for some seconds, unless it is ended first.
  const testing::TempDir folder;
  folder.Write("main.sxt",
               "open window \"Screen\" size 0,0 mode 3\n"
               "clear window color 0,0,96\n"
               "pixel 5,6 color 255,0,0\n"
               "pixel 10,20 to 40,20 color 0,255,0\n"
               "polygon 60,60 ;100,60 ;100,90 ;60,90 color 255,255,0\n"
               "for i = 1 to 6000000\n"
               "\tupdate window\n");
  Child program({VANTORA_PROGRAM, (folder.Path() / "main.sxt").string()},
                {"DISPLAY=" + display, "QT_QPA_PLATFORM=xcb", "WAYLAND_DISPLAY="});
  ASSERT_TRUE(program.Running());

  struct Probe {
    int x, y;
    std::uint8_t red, green, blue;
  };
  const Probe probes[] = {{5, 6, 255, 0, 0},     {10, 20, 0, 255, 0},    {39, 20, 0, 255, 0}, {40, 20, 0, 0, 96},
                          {60, 60, 255, 255, 0}, {100, 90, 255, 255, 0}, {101, 90, 0, 0, 96}, {150, 110, 0, 0, 96}};
  std::size_t mismatches = SIZE_MAX;
  for (int attempt = 0; attempt < 100 && mismatches != 0; ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const std::vector<std::uint8_t> screen = CaptureScreen(display);
    if (screen.size() != static_cast<std::size_t>(kWidth) * kHeight * 3) continue;
    mismatches = 0;
    for (const Probe& p : probes) {
      const std::uint8_t* at = screen.data() + (static_cast<std::size_t>(p.y) * kWidth + p.x) * 3;
      mismatches += at[0] != p.red || at[1] != p.green || at[2] != p.blue;
    }
  }
  EXPECT_EQ(mismatches, 0u);
}

}  // namespace
}  // namespace vantora
