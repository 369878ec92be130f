// Test helpers for a real X display: an Xvfb server of the test's own, on a display number the server picks
// itself (so tests running side by side never meet), ended when the object goes; programs run on it (or
// off-screen), signalled and ended by their id; xdotool and screen captures on it; and a test for installed tools.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vantora::testing {

// Whether a program is on PATH.
bool OnPath(const std::string& tool);

class OwnXvfb {
 public:
  OwnXvfb(int width, int height);
  ~OwnXvfb();
  OwnXvfb(const OwnXvfb&) = delete;
  OwnXvfb& operator=(const OwnXvfb&) = delete;

  // ":N", or empty when the server did not start. The server answers by the time this is known.
  const std::string& Display() const { return display_; }

 private:
  void Stop();
  pid_t pid_ = 0;
  std::string display_;
};

struct ProcessOptions {
  // Set: the process uses this X display through the toolkit's X back end, and no Wayland one.
  std::string display;
  // The process opens its windows off-screen and reaches no display of any kind (when no display is set).
  bool offScreen = false;
  // "NAME=value" entries in place of the test's own of the same names.
  std::vector<std::string> environment;
  // Set: the working directory.
  std::filesystem::path folder;
  // The process's error output goes nowhere.
  bool quiet = false;
  // The toolkit keeps its warnings to itself, and (with a folder, where its list is written) the leak checker
  // passes over what the desktop's message bus and font libraries keep to the end, which is not the program's.
  bool quietToolkit = false;
};

// A process of the test's own (the program under test, a helper server), found on PATH when its name has no
// slash; ended by its id when the object goes, and only that process.
class OwnProcess {
 public:
  explicit OwnProcess(std::vector<std::string> args, const ProcessOptions& options = {});
  ~OwnProcess() { Stop(); }
  OwnProcess(const OwnProcess&) = delete;
  OwnProcess& operator=(const OwnProcess&) = delete;

  bool Running() const { return pid_ > 0; }
  // The process's id until it has been waited for, else 0.
  pid_t Pid() const { return pid_; }
  // Sends the signal to the process while it has not been waited for; whether it was sent.
  bool Signal(int signal);
  // The exit status once the process ended within the time (128 when a signal ended it), else -1.
  int WaitForExit(std::chrono::milliseconds limit);
  // How the process ended ("exit 0", "signal 11"), or "running", or "not started".
  std::string State();
  // Asks the process to end (SIGTERM) and waits; one that is still running after a few seconds is killed.
  void Stop();

 private:
  pid_t pid_ = 0;
  int status_ = -1;  // what waitpid said once it ended
};

// Runs xdotool on the display, for 30 seconds at most; whether it succeeded. The arguments are shell words.
bool Xdotool(const std::string& display, const std::string& arguments);

// The whole screen as 8-bit RGB bytes, rows top-down; empty when no capture could be taken.
std::vector<std::uint8_t> CaptureScreen(const std::string& display);

// How many pixels of the whole screen, of this size, differ from the colour; -1 when no capture could be taken.
long ScreenPixelsOtherThan(const std::string& display, int width, int height, std::uint8_t red, std::uint8_t green,
                           std::uint8_t blue);

// Saves the whole screen as a picture file of the type its extension names; whether it did.
bool SaveScreenshot(const std::string& display, const std::filesystem::path& file);

}  // namespace vantora::testing
