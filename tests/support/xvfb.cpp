/*
 * Starts and ends child processes for tests, and drives or photographs an X display through shell
 * commands. A child's id stays in pid_ until it has been waited for and is then set to 0, so no
 * signal goes to an id the system may have given to another process. OwnXvfb learns its display
 * number through a pipe. That name then goes into ProcessOptions for programs under test and into
 * the xdotool and capture helpers. OwnProcess keeps the raw wait status, from which WaitForExit
 * and State draw their answers.
 */
#include "support/xvfb.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>

extern char** environ;  // NOLINT: the environment handed to the spawned processes

namespace vantora::testing {

namespace {

// Waits for the process; the status, or -1 when it did not end.
int Reap(pid_t pid, bool block) {
  int status = 0;
  // With WNOHANG, waitpid gives 0 while the child still runs and -1 on an error. Neither equals
  // pid, so both become -1.
  return waitpid(pid, &status, block ? 0 : WNOHANG) == pid ? status : -1;
}

// The pointers lead into the strings' own buffers, so the vector must stay alive and unchanged
// until the spawn returns. The closing null ends the list, as exec requires.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

std::string LeakSuppressions(const std::filesystem::path& folder) {
  const std::filesystem::path file = folder / "leaks-not-ours.txt";
  // The unnamed stream closes at the end of this statement, so the list is complete on disk before
  // the child starts.
  std::ofstream(file) << "leak:libdbus-1.so\nleak:libfontconfig.so\n";
  return "LSAN_OPTIONS=suppressions=" + file.string();
}

// Keeping the '=' makes a prefix match exact: "DISPLAY=:5" gives "DISPLAY=", which does not match
// "DISPLAYS=1". Entries must therefore have the form NAME=value.
std::string Name(const std::string& entry) { return entry.substr(0, entry.find('=') + 1); }

}  // namespace

// The name goes to the shell unquoted, so it must be a plain word. The tool itself is not run.
bool OnPath(const std::string& tool) { return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0; }

OwnXvfb::OwnXvfb(int width, int height) {
  int fds[2];
  if (pipe(fds) != 0) return;
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  std::vector<std::string> args{"Xvfb",      "-displayfd", std::to_string(fds[1]), "-screen", "0", screen,
                                "-nolisten", "tcp"};
  std::vector<char*> argv = Pointers(args);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  pid_t pid = 0;
  const bool spawned = posix_spawnp(&pid, "Xvfb", &actions, nullptr, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  // The server must hold the only write end now. With this copy open, the read below would never
  // see the end of the pipe if the server died without an answer.
  close(fds[1]);
  pid_ = spawned ? pid : 0;
  // The server writes its display number once it accepts connections.
  std::string number;
  char c;
  while (spawned && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  // No digits means that the spawn failed or the server ended early. Stop does nothing in the
  // first case, as pid_ is 0.
  if (number.empty()) {
    Stop();
    return;
  }
  display_ = ":" + number;
}

OwnXvfb::~OwnXvfb() { Stop(); }

void OwnXvfb::Stop() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  Reap(pid_, true);
  pid_ = 0;
}

OwnProcess::OwnProcess(std::vector<std::string> args, const ProcessOptions& options) {
  std::vector<std::string> env = options.environment;
  // A set display wins over offScreen.
  const bool offScreen = options.offScreen && options.display.empty();
  if (!options.display.empty()) {
    env.push_back("DISPLAY=" + options.display);
    env.emplace_back("QT_QPA_PLATFORM=xcb");
  } else if (offScreen) {
    env.emplace_back("QT_QPA_PLATFORM=offscreen");
  }
  if (options.quietToolkit) {
    env.emplace_back("QT_LOGGING_RULES=default.warning=false");
    if (!options.folder.empty()) env.push_back(LeakSuppressions(options.folder));
  }
  std::vector<std::string> replaced;
  for (const std::string& own : env) replaced.push_back(Name(own));
  // Inherited entries of these names are dropped without a replacement, so that the toolkit finds
  // no other display to open.
  if (!options.display.empty() || offScreen) replaced.emplace_back("WAYLAND_DISPLAY=");
  if (offScreen) replaced.emplace_back("DISPLAY=");
  for (char** e = environ; *e; ++e) {
    const std::string entry(*e);
    bool ours = false;
    for (const std::string& name : replaced) ours |= entry.starts_with(name);
    if (!ours) env.push_back(entry);
  }
  // Pointers are taken only once env is complete, because a later push_back could move the
  // strings.
  std::vector<char*> argv = Pointers(args), envp = Pointers(env);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!options.folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, options.folder.c_str());
  if (options.quiet) posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  // With pid_ at 0 and status_ still -1, State answers "not started".
  if (posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = 0;
  posix_spawn_file_actions_destroy(&actions);
}

int OwnProcess::WaitForExit(std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (pid_ > 0) {
    // The child is asked before the clock is read, so a limit of 0 still notices one that has
    // ended. State relies on this.
    if (const int status = Reap(pid_, false); status >= 0) {
      pid_ = 0;
      status_ = status;
      break;
    }
    if (std::chrono::steady_clock::now() >= end) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (status_ < 0) return -1;
  return WIFEXITED(status_) ? WEXITSTATUS(status_) : 128;
}

std::string OwnProcess::State() {
  if (pid_ > 0 && WaitForExit(std::chrono::milliseconds(0)) < 0) return "running";
  if (status_ < 0) return "not started";
  return WIFEXITED(status_) ? "exit " + std::to_string(WEXITSTATUS(status_))
                            : "signal " + std::to_string(WTERMSIG(status_));
}

// The test on pid_ matters, because kill with id 0 would signal the test's whole process group.
bool OwnProcess::Signal(int signal) { return pid_ > 0 && kill(pid_, signal) == 0; }

void OwnProcess::Stop() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  if (WaitForExit(std::chrono::seconds(5)) >= 0) return;
  kill(pid_, SIGKILL);
  // SIGKILL cannot be caught, so this wait may block. State then reports "signal 9".
  status_ = Reap(pid_, true);
  pid_ = 0;
}

// A timeout makes the shell's status nonzero, so it reads as a failure.
bool Xdotool(const std::string& display, const std::string& arguments) {
  // A search that waits for a window a failed program never opens gives up, so the test fails instead of hanging.
  return std::system(("DISPLAY=" + display + " timeout 30 xdotool " + arguments + " >/dev/null 2>&1").c_str()) == 0;
}

std::vector<std::uint8_t> CaptureScreen(const std::string& display) {
  const std::string command = "DISPLAY=" + display + " import -window root -depth 8 rgb:- 2>/dev/null";
  std::vector<std::uint8_t> bytes;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    std::vector<std::uint8_t> buffer(65536);
    for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
      bytes.insert(bytes.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(n));
    pclose(pipe);
  }
  return bytes;
}

long ScreenPixelsOtherThan(const std::string& display, int width, int height, std::uint8_t red, std::uint8_t green,
                           std::uint8_t blue) {
  const std::vector<std::uint8_t> screen = CaptureScreen(display);
  // Three bytes a pixel: 640 by 480 must give 921600. This also turns away a capture cut short and
  // keeps i + 2 in range below.
  if (screen.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3) return -1;
  long differing = 0;
  for (std::size_t i = 0; i < screen.size(); i += 3)
    differing += screen[i] != red || screen[i + 1] != green || screen[i + 2] != blue;
  return differing;
}

// The path stands in single quotes in the command, so it must not hold one itself.
bool SaveScreenshot(const std::string& display, const std::filesystem::path& file) {
  return std::system(("DISPLAY=" + display + " import -window root '" + file.string() + "' 2>/dev/null").c_str()) == 0;
}

}  // namespace vantora::testing
