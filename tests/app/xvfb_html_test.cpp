// Browsing a small site by mouse: the HTML element shows a page from a real web server on loopback, and a click
// on its link brings the next page from the server. Runs when Xvfb, xdotool, ImageMagick and python3 are
// installed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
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

constexpr int kWidth = 320, kHeight = 240;

struct Colour {
  std::uint8_t red, green, blue;
};

// Waits until most of the screen shows the colour (the page's text and its scroll bar aside); answers the
// pixels that still differ at the end.
long WaitForPage(const std::string& display, Colour colour) {
  long differing = -1;
  for (int attempt = 0; attempt < 100; ++attempt) {
    differing = testing::ScreenPixelsOtherThan(display, kWidth, kHeight, colour.red, colour.green, colour.blue);
    if (differing >= 0 && differing < kWidth * kHeight / 5) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return differing;
}

TEST(XvfbHtml, ASiteFromAWebServerIsBrowsedByMouse) {
  if (!OnPath("Xvfb") || !OnPath("xdotool") || !OnPath("import") || !OnPath("python3"))
    GTEST_SKIP() << "Xvfb, xdotool, ImageMagick or python3 is not installed";
  OwnXvfb xvfb(kWidth, kHeight);
  if (xvfb.Display().empty()) GTEST_SKIP() << "no Xvfb could start";
  testing::TempDir folder;
  folder.Write("site/index.htm", "<BODY BGCOLOR=\"#00C800\"><A HREF=\"two.htm\">Onward and onward</A></BODY>");
  folder.Write("site/two.htm", "<BODY BGCOLOR=\"#0000C8\"><P>Arrived.</BODY>");
  const int port = 20000 + static_cast<int>(getpid() % 20000);
  // python3's own web server on the folder, on loopback, for the length of the test.
  const testing::OwnProcess server({"/usr/bin/python3", "-m", "http.server", std::to_string(port), "--bind",
                                    "127.0.0.1", "--directory", (folder.Path() / "site").string()},
                                   {.quiet = true});
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  folder.Write("web.vtx",
               "[Project]\nxmax = 320\nymax = 240\ncolor_mode = 3\n[Screen]\nname = S\n"
               "[Element]\nname = page\ntype = HTML\nxpos = 0\nypos = 0\nxlen = 320\nylen = 240\n"
               "scroll_bar = 2\nurl = http://127.0.0.1:" +
                   std::to_string(port) + "/index.htm\ncondition_mode = 1\n");
  const testing::OwnProcess program({VANTORA_PROGRAM, "web.vtx"},
                                    {.display = xvfb.Display(), .folder = folder.Path(), .quietToolkit = true});
  ASSERT_TRUE(program.Running());
  EXPECT_LT(WaitForPage(xvfb.Display(), {0, 200, 0}), kWidth * kHeight / 5) << "the first page";
  Xdotool(xvfb.Display(), "mousemove 20 8");
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  Xdotool(xvfb.Display(), "click 1");
  EXPECT_LT(WaitForPage(xvfb.Display(), {0, 0, 200}), kWidth * kHeight / 5) << "the linked page";
}

}  // namespace
}  // namespace vantora
