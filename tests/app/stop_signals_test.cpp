// SIGINT and SIGTERM end a script loop, a wait and an idle screen promptly, with the settings written, and the
// program then ends by the signal that asked it to.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "support/temp_dir.h"
#include "support/xvfb.h"

namespace vantora::testing {
namespace {

using Clock = std::chrono::steady_clock;

struct Case {
  const char* name;
  const char* file;
  const char* text;
};

// Each writes a setting, says it is ready, and then waits or works for ever.
constexpr const char* kReady = "%marker = \"seen\"\nsave \"ready.txt\" string \"1\"\n";
const Case kCases[] = {
    {"script loop", "main.sxt", "n = 0\nwhile 1\n\tn++\n"},
    {"delay", "main.sxt", "delay 600\n"},
    {"idle screen", "main.vtx",
     "[Project]\ntitle = idle\nxmax = 160\nymax = 120\nscript = ready.sxt\nstart_action = call ready:\n"
     "[Screen]\nname = One\n"},
};

std::string Indented(const std::string& lines) {
  std::string out;
  for (std::size_t at = 0; at < lines.size();) {
    const std::size_t end = lines.find('\n', at);
    out += "\t" + lines.substr(at, end - at + 1);
    at = end + 1;
  }
  return out;
}

TEST(StopSignals, EndWaitsAndLoopsPromptlyWithTheSettingsWritten) {
  for (const Case& c : kCases) {
    for (const int signal : {SIGINT, SIGTERM}) {
      SCOPED_TRACE(std::string(c.name) + (signal == SIGINT ? " SIGINT" : " SIGTERM"));
      TempDir dir;
      const bool project = std::string(c.file).ends_with(".vtx");
      dir.Write(c.file, project ? c.text : std::string(kReady) + c.text);
      if (project) dir.Write("ready.sxt", "return\nready:\n" + Indented(kReady));
      OwnProcess program({VANTORA_PROGRAM, c.file}, {.offScreen = true,
                                                     .environment = {"XDG_DATA_HOME=" + (dir.Path() / "data").string()},
                                                     .folder = dir.Path()});
      ASSERT_TRUE(program.Running());
      const auto started = Clock::now();
      while (!std::filesystem::exists(dir.Path() / "ready.txt") && Clock::now() - started < std::chrono::seconds(30))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      ASSERT_TRUE(std::filesystem::exists(dir.Path() / "ready.txt"));

      ASSERT_TRUE(program.Signal(signal));
      ASSERT_NE(program.WaitForExit(std::chrono::seconds(5)), -1) << "still running 5 s after the signal";
      EXPECT_EQ(program.State(), "signal " + std::to_string(signal));
      EXPECT_NE(dir.Read("data/vantora/drives/c/WINDOWS/main.ini").find("marker=seen"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace vantora::testing
