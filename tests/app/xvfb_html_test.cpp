// Browsing a small site by mouse: the HTML element shows a page from a real web server on loopback, and a click
// on its link brings the next page from the server. Runs when Xvfb, xdotool, ImageMagick and python3 are
// installed.
#include <fcntl.h>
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
#include "support/xvfb.h"

extern char** environ;  // NOLINT: the environment handed to the program

namespace vantora {
namespace {

using testing::OnPath;
using testing::OwnXvfb;

constexpr int kWidth = 320, kHeight = 240;

struct Colour {
  std::uint8_t red, green, blue;
};

// The program on a project, in the project's folder, on the given display; ended when it goes out of scope.
class Program {
 public:
  Program(const std::string& project, const std::string& folder, const std::string& display) {
    // Under the leak checker: the desktop's message bus and font libraries keep buffers to the end, which are
    // not the program's.
    const std::string suppressions = folder + "/leaks-not-ours.txt";
    if (FILE* file = std::fopen(suppressions.c_str(), "w")) {
      std::fputs("leak:libdbus-1.so\nleak:libfontconfig.so\n", file);
      std::fclose(file);
    }
    std::vector<std::string> env{"DISPLAY=" + display, "QT_QPA_PLATFORM=xcb", "QT_LOGGING_RULES=default.warning=false",
                                 "LSAN_OPTIONS=suppressions=" + suppressions};
    for (char** e = environ; *e; ++e) {
      const std::string entry(*e);
      if (!entry.starts_with("DISPLAY=") && !entry.starts_with("WAYLAND_DISPLAY=") &&
          !entry.starts_with("QT_QPA_PLATFORM=") && !entry.starts_with("QT_LOGGING_RULES=") &&
          !entry.starts_with("LSAN_OPTIONS="))
        env.push_back(entry);
    }
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string program = VANTORA_PROGRAM;
    std::string path = project;
    char* argv[] = {program.data(), path.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv, envp.data()) != 0) pid_ = 0;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~Program() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  bool Running() const { return pid_ > 0; }
  // The exit status once the program ended within the time, else -1.
  int WaitForExit(std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (pid_ > 0 && std::chrono::steady_clock::now() < end) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = 0;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
  }

 private:
  pid_t pid_ = 0;
};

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

// How many pixels of the whole screen differ from the colour; -1 when no capture could be taken.
long Mismatches(const std::string& display, Colour colour) {
  const std::vector<std::uint8_t> screen = CaptureScreen(display);
  if (screen.size() != static_cast<std::size_t>(kWidth) * kHeight * 3) return -1;
  long differing = 0;
  for (std::size_t i = 0; i < screen.size(); i += 3)
    differing += screen[i] != colour.red || screen[i + 1] != colour.green || screen[i + 2] != colour.blue;
  return differing;
}

// Waits until most of the screen shows the colour (the page's text and its scroll bar aside); answers the
// pixels that still differ at the end.
long WaitForPage(const std::string& display, Colour colour) {
  long differing = -1;
  for (int attempt = 0; attempt < 100; ++attempt) {
    differing = Mismatches(display, colour);
    if (differing >= 0 && differing < kWidth * kHeight / 5) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return differing;
}

void Xdotool(const std::string& display, const std::string& arguments) {
  std::system(("DISPLAY=" + display + " xdotool " + arguments + " >/dev/null 2>&1").c_str());
}

// python3's own web server on a folder, on loopback, for the length of the test.
class WebServer {
 public:
  WebServer(const std::string& folder, int port) {
    std::string python = "/usr/bin/python3";
    std::string module = "-m", name = "http.server", portText = std::to_string(port), bind = "--bind",
                address = "127.0.0.1", directory = "--directory", where = folder;
    char* argv[] = {python.data(),  module.data(),    name.data(),  portText.data(), bind.data(),
                    address.data(), directory.data(), where.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv, environ) != 0) pid_ = 0;
    posix_spawn_file_actions_destroy(&actions);
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
  }
  ~WebServer() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  WebServer(const WebServer&) = delete;
  WebServer& operator=(const WebServer&) = delete;

 private:
  pid_t pid_ = 0;
};

TEST(XvfbHtml, ASiteFromAWebServerIsBrowsedByMouse) {
  if (!OnPath("Xvfb") || !OnPath("xdotool") || !OnPath("import") || !OnPath("python3"))
    GTEST_SKIP() << "Xvfb, xdotool, ImageMagick or python3 is not installed";
  OwnXvfb xvfb(kWidth, kHeight);
  if (xvfb.Display().empty()) GTEST_SKIP() << "no Xvfb could start";
  testing::TempDir folder;
  folder.Write("site/index.htm", "<BODY BGCOLOR=\"#00C800\"><A HREF=\"two.htm\">Onward and onward</A></BODY>");
  folder.Write("site/two.htm", "<BODY BGCOLOR=\"#0000C8\"><P>Arrived.</BODY>");
  const int port = 20000 + static_cast<int>(getpid() % 20000);
  WebServer server((folder.Path() / "site").string(), port);
  folder.Write("web.vtx",
               "[Project]\nxmax = 320\nymax = 240\ncolor_mode = 3\n[Screen]\nname = S\n"
               "[Element]\nname = page\ntype = HTML\nxpos = 0\nypos = 0\nxlen = 320\nylen = 240\n"
               "scroll_bar = 2\nurl = http://127.0.0.1:" +
                   std::to_string(port) + "/index.htm\ncondition_mode = 1\n");
  Program program("web.vtx", folder.Path().string(), xvfb.Display());
  ASSERT_TRUE(program.Running());
  EXPECT_LT(WaitForPage(xvfb.Display(), {0, 200, 0}), kWidth * kHeight / 5) << "the first page";
  Xdotool(xvfb.Display(), "mousemove 20 8");
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  Xdotool(xvfb.Display(), "click 1");
  EXPECT_LT(WaitForPage(xvfb.Display(), {0, 0, 200}), kWidth * kHeight / 5) << "the linked page";
}

}  // namespace
}  // namespace vantora
