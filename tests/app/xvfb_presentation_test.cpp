// A project played by the program under an Xvfb of its own, driven with real keys and clicks (xdotool): the
// order of screens, conditions, function keys, going back and the Escape question, and after every
// transition the screen shows the picture. Runs when Xvfb, xdotool and ImageMagick are installed.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"
#include "support/xvfb.h"

namespace vantora {
namespace {

using testing::CaptureScreen;
using testing::OnPath;
using testing::OwnXvfb;
using testing::Xdotool;

constexpr int kWidth = 320, kHeight = 240;

struct Colour {
  std::uint8_t red, green, blue;
};

// The program on a project, in the project's folder, on the display.
testing::OwnProcess Program(const std::string& project, const testing::TempDir& folder, const std::string& display) {
  return testing::OwnProcess({VANTORA_PROGRAM, project},
                             {.display = display, .folder = folder.Path(), .quietToolkit = true});
}

// Waits until the whole screen shows the colour; answers the pixels that still differ at the end.
long WaitForScreen(const std::string& display, Colour colour) {
  long differing = -1;
  for (int attempt = 0; attempt < 100 && differing != 0; ++attempt) {
    differing = testing::ScreenPixelsOtherThan(display, kWidth, kHeight, colour.red, colour.green, colour.blue);
    if (differing != 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return differing;
}

// Waits until the program's log holds the line count; answers the log.
std::string WaitForLines(const testing::TempDir& folder, std::size_t lines) {
  std::string log;
  for (int attempt = 0; attempt < 200; ++attempt) {
    log = std::filesystem::exists(folder.Path() / "out.txt") ? folder.Read("out.txt") : std::string();
    std::size_t count = 0;
    for (char c : log) count += c == '\n';
    if (count >= lines) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  return log;
}

// One screen: a rectangle over the whole window in one colour, shown through a transition.
std::string ScreenText(const std::string& name, Colour c, const std::string& transition,
                       const std::string& extra = {}) {
  const std::string red = std::to_string(c.red), green = std::to_string(c.green), blue = std::to_string(c.blue);
  return "[Screen]\nname = " + name + "\nstart_action = call note: \"" + name + "\"\n" + extra +
         "[Element]\nname = fill\ntype = Rectangle\nxlen = 320\nylen = 240\nfilled = 1\nborder = 0\n"
         "border_width = 0\ntop_red = " +
         red + "\ntop_green = " + green + "\ntop_blue = " + blue + "\nbottom_red = " + red +
         "\nbottom_green = " + green + "\nbottom_blue = " + blue + "\ntransition = " + transition +
         "\ncondition_mode = 1\n";
}

TEST(XvfbPresentation, KeysClicksAndTheEscapeQuestionDrivePlay) {
  if (!OnPath("Xvfb") || !OnPath("xdotool") || !OnPath("import"))
    GTEST_SKIP() << "Xvfb, xdotool or ImageMagick is not installed";
  OwnXvfb xvfb(kWidth, kHeight);
  if (xvfb.Display().empty()) GTEST_SKIP() << "no Xvfb could start";
  const std::string& display = xvfb.Display();

  constexpr Colour kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255};
  const testing::TempDir folder;
  folder.Write("note.sxt", "note: text\n\tsave \"out.txt\" string $text, CRLF\n");
  folder.Write("keys.vtx",
               "[Project]\ntitle = keys\nxmax = 320\nymax = 240\ncolor_mode = 3\nscript = note.sxt\n"
               "finish_action = call note: \"finish\"\n" +
                   ScreenText("Red", kRed, "Wipe right", "") +
                   ScreenText("Skipped", kRed, "Display", "condition_mode = 2\n") +
                   ScreenText("Green", kGreen, "Particle", "condition_mode = 0\ncondition = code 2\n") +
                   ScreenText("Blue", kBlue, "Slide down", "") +
                   ScreenText("White", kWhite, "Radial", "condition_mode = 2\nfunction_key = F9\n"));
  testing::OwnProcess program = Program((folder.Path() / "keys.vtx").string(), folder, display);
  ASSERT_TRUE(program.Running());
  // Keys are typed in a call of their own: typed in the call that focuses, they go to the window of that
  // call, and a box that opens on the press would leave the key held down at the server.
  const auto type = [&display](const std::string& keys) {
    Xdotool(display, "search --sync --name '^keys$' windowfocus --sync");
    Xdotool(display, keys);
  };

  struct Step {
    const char* keys;  // what the user does on the screen before
    const char* log;   // the log once the next screen started
    Colour colour;     // what the whole screen then shows
  };
  const Step steps[] = {
      {nullptr, "Red\r\n", kRed},
      // F2 finds no screen of its own but sets flag 2, which the green screen's condition asks for.
      {"key F2 key Right", "Red\r\nGreen\r\n", kGreen},
      // The right button advances ("mouse_advance").
      {"mousemove 100 100 click 3", "Red\r\nGreen\r\nBlue\r\n", kBlue},
      // F9 jumps to the screen that the loop never shows by itself.
      {"key F9", "Red\r\nGreen\r\nBlue\r\nWhite\r\n", kWhite},
      {"key Left", "Red\r\nGreen\r\nBlue\r\nWhite\r\nBlue\r\n", kBlue},
      {"key Left", "Red\r\nGreen\r\nBlue\r\nWhite\r\nBlue\r\nGreen\r\n", kGreen},
  };
  std::size_t lines = 0;
  for (const Step& step : steps) {
    if (step.keys) type(step.keys);
    ++lines;
    EXPECT_EQ(WaitForLines(folder, lines), step.log);
    EXPECT_EQ(WaitForScreen(display, step.colour), 0) << step.log;
  }

  // Escape asks; Escape again answers No and play goes on; Enter answers Yes and play ends.
  type("key Escape");
  Xdotool(display, "search --sync --name '^Escape key$'");
  Xdotool(display, "key Escape");
  EXPECT_EQ(program.WaitForExit(std::chrono::milliseconds(500)), -1);
  EXPECT_EQ(WaitForScreen(display, kGreen), 0);
  type("key Escape");
  Xdotool(display, "search --sync --name '^Escape key$'");
  Xdotool(display, "key Return");
  EXPECT_EQ(program.WaitForExit(std::chrono::seconds(10)), 0);
  EXPECT_EQ(WaitForLines(folder, lines + 1), std::string(steps[std::size(steps) - 1].log) + "finish\r\n");
}

TEST(XvfbPresentation, EveryTransitionFamilyEndsOnThePicture) {
  if (!OnPath("Xvfb") || !OnPath("xdotool") || !OnPath("import"))
    GTEST_SKIP() << "Xvfb, xdotool or ImageMagick is not installed";
  OwnXvfb xvfb(kWidth, kHeight);
  if (xvfb.Display().empty()) GTEST_SKIP() << "no Xvfb could start";
  const std::string& display = xvfb.Display();

  // One screen per revealing family, each left through a removing one; the colours alternate, so that every
  // transition changes the whole screen.
  struct Family {
    const char* on;
    const char* off;
  };
  const Family families[] = {
      {"Particle", "Wipe left"},          {"Radial", "Particle"},          {"Inward radial", "Radial"},
      {"Interlace", "Inward radial"},     {"Shutter", "Interlace"},        {"Shutter up", "Shutter"},
      {"Rolling", "Shutter up"},          {"Wipe right", "Slide up left"}, {"Wipe left", "Wipe right"},
      {"Slide down right", "Slide down"}, {"Chop across", "Slide right"},  {"Mesh across", "Particle"},
      {"Richochet", "All at once"}};
  const Colour colours[] = {{200, 30, 40}, {20, 180, 60}, {30, 40, 210}, {240, 220, 30}};
  std::string project = "[Project]\ntitle = families\nxmax = 320\nymax = 240\ncolor_mode = 3\nscript = note.sxt\n";
  for (std::size_t i = 0; i < std::size(families); ++i)
    project += ScreenText(families[i].on, colours[i % std::size(colours)], families[i].on,
                          std::string("transition_off = ") + families[i].off + "\n");
  const testing::TempDir folder;
  folder.Write("note.sxt", "note: text\n\tsave \"out.txt\" string $text, CRLF\n");
  folder.Write("families.vtx", project);
  testing::OwnProcess program = Program((folder.Path() / "families.vtx").string(), folder, display);
  ASSERT_TRUE(program.Running());
  for (std::size_t i = 0; i < std::size(families); ++i) {
    const std::string log = WaitForLines(folder, i + 1);
    EXPECT_TRUE(log.ends_with(std::string(families[i].on) + "\r\n")) << log;
    EXPECT_EQ(WaitForScreen(display, colours[i % std::size(colours)]), 0) << families[i].on;
    Xdotool(display, "search --sync --name '^families$' windowfocus --sync");
    Xdotool(display, "key Right");
  }
  EXPECT_EQ(program.WaitForExit(std::chrono::seconds(10)), 0);
}

// The colour of one screen pixel.
Colour PixelAt(const std::string& display, int x, int y) {
  const std::vector<std::uint8_t> screen = CaptureScreen(display);
  if (screen.size() != static_cast<std::size_t>(kWidth) * kHeight * 3) return {1, 1, 1};
  const std::uint8_t* at = screen.data() + (static_cast<std::size_t>(y) * kWidth + x) * 3;
  return {at[0], at[1], at[2]};
}

TEST(XvfbPresentation, AProjectFromTheWebShowsTheSplashUntilAKey) {
  if (!OnPath("Xvfb") || !OnPath("xdotool") || !OnPath("import"))
    GTEST_SKIP() << "Xvfb, xdotool or ImageMagick is not installed";
  OwnXvfb xvfb(kWidth, kHeight);
  if (xvfb.Display().empty()) GTEST_SKIP() << "no Xvfb could start";
  const std::string& display = xvfb.Display();
  const testing::TempDir folder;
  // Nothing can be fetched here, so after the splash the project is not found.
  testing::OwnProcess program = Program("HTTP://nowhere/none.vtx", folder, display);
  ASSERT_TRUE(program.Running());
  // The splash's bottom left, below its lettering: the darkest band of the blue gradient.
  Colour corner{};
  for (int attempt = 0; attempt < 600; ++attempt) {
    corner = PixelAt(display, 4, kHeight - 4);
    if (corner.blue != 0) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_EQ(corner.red, 0);
  EXPECT_EQ(corner.green, 0);
  EXPECT_GE(corner.blue, 100);
  EXPECT_LT(corner.blue, 120);
  EXPECT_EQ(program.WaitForExit(std::chrono::milliseconds(500)), -1);
  Xdotool(display, "key space");
  EXPECT_EQ(program.WaitForExit(std::chrono::seconds(10)), 1);
}

TEST(XvfbPresentation, AFollowedLinkEndsInTheUpgradeDialog) {
  if (!OnPath("Xvfb") || !OnPath("xdotool")) GTEST_SKIP() << "Xvfb or xdotool is not installed";
  OwnXvfb xvfb(kWidth, kHeight);
  if (xvfb.Display().empty()) GTEST_SKIP() << "no Xvfb could start";
  const std::string& display = xvfb.Display();
  const testing::TempDir folder;
  folder.Write("link.vtx",
               "[Project]\nxmax = 320\nymax = 240\nstart_action = link \"more\"; set 1\n"
               "[Screen]\nname = Never\n");
  testing::OwnProcess program = Program((folder.Path() / "link.vtx").string(), folder, display);
  ASSERT_TRUE(program.Running());
  EXPECT_EQ(std::system(("DISPLAY=" + display +
                         " timeout 20 xdotool search --sync --onlyvisible --name '^Upgrade$' "
                         "windowfocus --sync >/dev/null 2>&1")
                            .c_str()),
            0);
  EXPECT_EQ(program.WaitForExit(std::chrono::milliseconds(300)), -1);
  Xdotool(display, "key Return");
  EXPECT_EQ(program.WaitForExit(std::chrono::seconds(10)), 0);
}

TEST(XvfbPresentation, AnErrorWaitsInTheStatusBoxUntilItIsAnswered) {
  if (!OnPath("Xvfb") || !OnPath("xdotool")) GTEST_SKIP() << "Xvfb or xdotool is not installed";
  OwnXvfb xvfb(kWidth, kHeight);
  if (xvfb.Display().empty()) GTEST_SKIP() << "no Xvfb could start";
  const std::string& display = xvfb.Display();
  const testing::TempDir folder;
  folder.Write("boom.sxt", "open window \"boom\" size 64,64 mode 3\nerror \"boom\"\n");
  testing::OwnProcess program = Program((folder.Path() / "boom.sxt").string(), folder, display);
  ASSERT_TRUE(program.Running());
  EXPECT_EQ(std::system(("DISPLAY=" + display +
                         " timeout 20 xdotool search --sync --onlyvisible --name '^Status$' "
                         "windowfocus --sync >/dev/null 2>&1")
                            .c_str()),
            0);
  EXPECT_EQ(program.WaitForExit(std::chrono::milliseconds(300)), -1);
  Xdotool(display, "key Return");
  EXPECT_EQ(program.WaitForExit(std::chrono::seconds(10)), 1);
}

}  // namespace
}  // namespace vantora
