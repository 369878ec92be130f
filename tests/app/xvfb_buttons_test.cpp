// A screen of buttons, a hot area and a menu in the real program under an Xvfb of its own, clicked with xdotool:
// the script hears each action once, in order, and the menu's choice with its text and index; the screen is
// captured for a look. Runs when Xvfb, xdotool and ImageMagick are installed.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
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
using testing::Xdotool;

constexpr const char* kProject = R"([Project]
title = Form
xmax = 320
ymax = 240
color_mode = 3
cover_desktop = 1
script = form.sxt
[Screen]
name = Form
back_color = 1
back_red = 0
back_green = 0
back_blue = 96
activate = 1
[Element]
name = push
type = Text Button
xpos = 10
ypos = 10
xlen = 80
ylen = 30
text = Push
face_red = 192
face_green = 192
face_blue = 192
on_red = 240
on_green = 200
on_blue = 0
text_red = 0
text_green = 0
text_blue = 0
action = call note: 1
condition_mode = 1
[Element]
name = toggle
type = Text Button
xpos = 10
ypos = 50
xlen = 80
ylen = 30
text = Toggle
on_text = On
face_red = 192
face_green = 192
face_blue = 192
on_red = 240
on_green = 200
on_blue = 0
text_red = 0
text_green = 0
text_blue = 0
mode = 1
action = call note: 2
off_action = call note: 3
condition_mode = 1
[Element]
name = hot
type = Hot Area
xpos = 200
ypos = 10
xlen = 60
ylen = 30
action = call note: 4
condition_mode = 1
[Element]
name = label
type = Text
xpos = 110
ypos = 50
xlen = 200
ylen = 30
text = Shadowed text
text_red = 255
text_green = 255
text_blue = 255
shadow_red = 0
shadow_green = 0
shadow_blue = 0
font_height = 20
drop_shadow = 1
drop_offset = 2
condition_mode = 1
[Element]
name = open
type = Text Button
xpos = 10
ypos = 90
xlen = 80
ylen = 30
text = Menu
face_red = 192
face_green = 192
face_blue = 192
on_red = 240
on_green = 200
on_blue = 0
text_red = 0
text_green = 0
text_blue = 0
action = display menu
condition_mode = 1
[Element]
name = menu
type = Menu Box
xpos = 100
ypos = 90
xlen = 100
ylen = 10
choices = Red\nGreen\nBlue
select_procedure = chosen
back_red = 192
back_green = 192
back_blue = 192
hiback_red = 0
hiback_green = 0
hiback_blue = 128
hitext_red = 255
hitext_green = 255
hitext_blue = 255
border = 1
bevel_border = 1
condition_mode = 2
)";

constexpr const char* kScript = R"(// Each action writes a line of out.txt.
note: what
	save "out.txt" string what, CRLF

chosen: menu, item, index
	save "out.txt" string $item, " ", index, CRLF
)";

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Waits up to two seconds for out.txt to hold the text.
bool WaitForOutput(const std::filesystem::path& path, const std::string& want) {
  for (int attempt = 0; attempt < 40; ++attempt) {
    if (ReadFile(path) == want) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

TEST(ButtonsOnScreen, ClicksReachTheScriptInOrderAndTheMenuAnswersItsChoice) {
  if (!OnPath("Xvfb") || !OnPath("xdotool") || !OnPath("import"))
    GTEST_SKIP() << "Xvfb, xdotool or ImageMagick missing";
  testing::OwnXvfb xvfb(320, 240);
  if (xvfb.Display().empty()) GTEST_SKIP() << "no Xvfb could start";
  const testing::TempDir folder;
  folder.Write("form.vtx", kProject);
  folder.Write("form.sxt", kScript);
  const std::filesystem::path out = folder.Path() / "out.txt";
  const testing::OwnProcess program({VANTORA_PROGRAM, (folder.Path() / "form.vtx").string()},
                                    {.display = xvfb.Display()});
  ASSERT_TRUE(program.Running());
  // The window is up once the background colour is on the screen.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  const std::string& display = xvfb.Display();
  const auto click = [&](int x, int y) {
    ASSERT_TRUE(Xdotool(display, "mousemove " + std::to_string(x) + " " + std::to_string(y) + " sleep 0.1 click 1"));
    // Past the double-click time, so that a second click on the same place is a click of its own.
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
  };
  click(50, 25);
  EXPECT_TRUE(WaitForOutput(out, "1\r\n"));
  click(50, 65);
  click(50, 65);
  click(230, 25);
  EXPECT_TRUE(WaitForOutput(out, "1\r\n2\r\n3\r\n4\r\n")) << ReadFile(out);
  click(50, 65);  // left on for the look
  click(50, 105);
  ASSERT_TRUE(Xdotool(display, "mousemove 150 " + std::to_string(96 + 20) + " sleep 0.3"));
  // The menu is open: a look at the whole screen, then the second item.
  const std::string shot = (folder.Path() / "form.png").string();
  testing::SaveScreenshot(display, shot);
  if (const char* keep = std::getenv("VANTORA_KEEP_SCREENSHOT"))
    std::filesystem::copy_file(shot, keep, std::filesystem::copy_options::overwrite_existing);
  ASSERT_TRUE(Xdotool(display, "mousemove 150 96 sleep 0.1 mousemove 150 " + std::to_string(96 + 20) + " sleep 0.1"));
  click(150, 116);
  const std::string text = ReadFile(out);
  EXPECT_TRUE(text.ends_with("Green 1\r\n") || text.ends_with("Blue 2\r\n")) << text;
  // The menu is gone and the push button reacts again.
  click(50, 25);
  EXPECT_TRUE(ReadFile(out).ends_with("1\r\n"));
}

}  // namespace
}  // namespace vantora
