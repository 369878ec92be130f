// A form of edit, list and combo boxes filled in on a real X display with xdotool, once by keyboard alone and
// once by mouse alone: the project's procedures must get the values and notifications in the order the user
// made them. Runs when Xvfb and xdotool are installed; starts its own Xvfb and ends only the processes it
// started.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"
#include "support/xvfb.h"

namespace vantora {
namespace {

using testing::OnPath;
using testing::OwnXvfb;
using testing::Xdotool;

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Plays the form and runs each xdotool step once the form is ready; answers what the procedures saved.
std::string FillIn(const std::vector<std::string>& steps) {
  OwnXvfb xvfb(400, 300);
  if (xvfb.Display().empty()) return "no Xvfb";
  const testing::TempDir folder;
  for (const char* file : {"form.vtx", "form.sxt"})
    folder.Write(file, ReadFile(std::filesystem::path(VANTORA_FORM_DIR) / file));
  testing::OwnProcess program({VANTORA_PROGRAM, (folder.Path() / "form.vtx").string()}, {.display = xvfb.Display()});
  if (!program.Running()) return "no program";
  const std::filesystem::path out = folder.Path() / "out.txt";
  for (int i = 0; i < 200 && ReadFile(out).find("ready") == std::string::npos; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the window is shown and active
  for (const std::string& step : steps) {
    Xdotool(xvfb.Display(), step);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  program.WaitForExit(std::chrono::seconds(5));
  program.Stop();
  std::string saved = ReadFile(out);
  std::erase(saved, '\r');
  return saved;
}

bool CanRun() { return OnPath("Xvfb") && OnPath("xdotool"); }

TEST(XvfbForm, FilledInByKeyboardAlone) {
  if (!CanRun()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
  // Tab leaves the edit and the list box; the combo box keeps it, and its procedure moves the focus on.
  EXPECT_EQ(FillIn({"type --delay 30 Ada", "key Tab", "key Down", "key Down", "key Tab", "key Down",
                    "type --delay 30 hi", "key Return"}),
            "ready\n"
            "changed name Ada\n"
            "picked colours green 1\n"
            "picked colours blue 2\n"
            "chose size small\n"
            "final Ada small hi\n"
            "item 0 blue\n");
}

TEST(XvfbForm, FilledInByMouseAlone) {
  if (!CanRun()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
  // A click on "blue" takes the focus from the edit box; the combo box opens and "large" is chosen from its
  // list; a click into the first box takes the focus from the last, whose procedure ends the form.
  EXPECT_EQ(FillIn({"mousemove 40 101 click 1", "mousemove 280 31 click 1", "mousemove 240 82 click 1",
                    "mousemove 60 31 click 1"}),
            "ready\n"
            "picked colours blue 2\n"
            "changed name \n"
            "chose size large\n"
            "final  large \n"
            "item 0 blue\n");
}

}  // namespace
}  // namespace vantora
