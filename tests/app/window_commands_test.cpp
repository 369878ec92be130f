// Scripts that open graphics windows off-screen, draw in them and close them, through the whole vocabulary.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/file_access.h"
#include "core/memory.h"
#include "core/status_log.h"
#include "graphics/graphics_window.h"
#include "graphics/presentation_windows.h"
#include "platform/host_files.h"
#include "platform/screen_surface.h"
#include "platform/window_system.h"
#include "presentation/play.h"
#include "presentation/resource_cache.h"
#include "script/runtime/script.h"
#include "script_run.h"
#include "support/temp_dir.h"

namespace vantora {
namespace {

// Each test runs script text through Run and then looks at three things: the window's own picture,
// the pixels on its off-screen surface, and the messages collected in host_.shown. Windows outlive
// a single Run, so a test can open one in a first script and go on with it in a second. The
// teardown in the destructor's body runs before platform_ and the ScriptRun base are destroyed, so
// the off-screen setting and script_ still exist while the windows close.
class WindowCommands : public ScriptRun {
 protected:
  WindowCommands() : platform_("QT_QPA_PLATFORM", "offscreen") {}
  ~WindowCommands() override {
    script_.Reset();
    ClosePresentationWindow();
    host::ShutdownWindowSystem();
  }

  vantora::testing::ScopedEnv platform_;
};

constexpr Rgb kBlack{0, 0, 0};

TEST_F(WindowCommands, ADrawingReachesThePictureAndTheScreen) {
  ASSERT_TRUE(
      Run("open window \"Draw\" size 64,48 mode 3\n"
          "clear window color 0,0,80\n"
          "pixel 3,4 color 255,0,0\n"
          "pixel 0,10 to 8,10 color 0,255,0\n"
          "polygon 20,20 ;30,20 ;30,30 ;20,30 color 255,255,0\n"
          "update window\n"))
      << host_.shown;
  GraphicsWindow* window = GetCurrentGraphicsWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->Width(), 64);
  // The points sit on both sides of each shape's edge. A line leaves out its end point: 0,10 to
  // 8,10 colours 7,10 but not 8,10. A polygon includes its far corner: 30,30 is filled and 31,30
  // is background.
  const struct {
    std::int32_t x, y;
    Rgb colour;
  } cases[] = {{3, 4, {255, 0, 0}},     {0, 10, {0, 255, 0}},    {7, 10, {0, 255, 0}}, {8, 10, {0, 0, 80}},
               {20, 20, {255, 255, 0}}, {30, 30, {255, 255, 0}}, {31, 30, {0, 0, 80}}, {50, 40, {0, 0, 80}}};
  for (const auto& c : cases) {
    EXPECT_EQ(window->GetPixelRgb(c.x, c.y), c.colour) << c.x << "," << c.y;
    const auto shown = host::SurfacePixel(window->WindowHandle(), {c.x, c.y});
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ((host::Rgb{c.colour.red, c.colour.green, c.colour.blue}), *shown) << c.x << "," << c.y;
  }
}

TEST_F(WindowCommands, UpdateModesDecideWhenTheScreenFollows) {
  ASSERT_TRUE(Run("open window \"u\" size 64,48 mode 3\nupdate mode 0\npixel 2,2 color 200,0,0")) << host_.shown;
  GraphicsWindow* window = GetCurrentGraphicsWindow();
  ASSERT_NE(window, nullptr);
  // The handle is read once and used across the later runs, which keep drawing in this same
  // window.
  const host::WindowId video = window->WindowHandle();
  EXPECT_EQ(window->GetPixelRgb(2, 2), (Rgb{200, 0, 0}));
  // The picture already has the red pixel while the surface is still black. An empty result would
  // fail this comparison too, so it needs no has_value check.
  EXPECT_EQ(host::SurfacePixel(video, {2, 2}), (host::Rgb{0, 0, 0}));
  ASSERT_TRUE(Run("update area 0,0,64,48"));  // nothing under mode 0
  EXPECT_EQ(host::SurfacePixel(video, {2, 2}), (host::Rgb{0, 0, 0}));
  // The small area is enough because it covers 2,2.
  ASSERT_TRUE(Run("update mode REFRESH\nupdate area 0,0,4,4"));
  EXPECT_EQ(host::SurfacePixel(video, {2, 2}), (host::Rgb{200, 0, 0}));
}

TEST_F(WindowCommands, WindowCommandsNeedAWindow) {
  for (const char* source : {"pixel 1,1 color 1,2,3", "close window", "bound x,y window", "clear window"}) {
    EXPECT_FALSE(Run(source)) << source;
    // The whole text is compared on each pass, so a message left over from the previous source
    // would fail it. The bar closes each message.
    EXPECT_EQ(host_.shown, "Error: test.sxt: Line 1:\r\nGraphics window required\r\n|") << source;
  }
}

TEST_F(WindowCommands, OnlyModesOneToThreeOpenAndOnlyInPlay) {
  EXPECT_FALSE(Run("open window \"x\" size 32,32 mode 4"));
  EXPECT_EQ(host_.shown, "Error: test.sxt: Line 1:\r\nNot a valid graphics mode\r\n|");
  EXPECT_EQ(GetCurrentGraphicsWindow(), nullptr);
  // Outside play the same command is no error: the run succeeds and simply opens nothing.
  SetPlayerMode(false);
  EXPECT_TRUE(Run("open window \"x\" size 32,32 mode 3"));
  EXPECT_EQ(GetCurrentGraphicsWindow(), nullptr);
}

// bound stops at the size itself, so 700 becomes 320 and not 319. wrap sends a value to the
// opposite edge rather than taking a remainder: 700 becomes 0, and both -1 and -2 become 319,
// while -0.5 stays as it is.
TEST_F(WindowCommands, BoundAndWrapKeepPointsInTheWindow) {
  const struct {
    const char* command;
    float x, y;
    const char* shown;
  } cases[] = {
      // a value left inside the window keeps its fraction
      {"bound", 700, 300, "320 200"}, {"bound", -5, 12.7f, "0 12.7"},  {"bound", 319, 199, "319 199"},
      {"wrap", 700, 300, "0 0"},      {"wrap", -1, -0.5f, "319 -0.5"}, {"wrap", -2, -1, "319 199"},
  };
  for (const auto& c : cases) {
    const std::string source = "open window \"b\" size 320,200 mode 3\nx = " + std::to_string(c.x) +
                               "\ny = " + std::to_string(c.y) + "\n" + c.command + " x,y window\nmessage x, \" \", y";
    EXPECT_TRUE(Run(source)) << source;
    EXPECT_EQ(host_.shown, std::string(c.shown) + "\r\n|") << source;
    // Without this the next case would open its window beside this one, since opening again does
    // not close the earlier window.
    ClosePresentationWindow();
  }
}

TEST_F(WindowCommands, ClosingAChildReturnsToItsParent) {
  ASSERT_TRUE(
      Run("open window \"p\" size 64,48 mode 3\n"
          "open window at 8,8 size 10,6\n"
          "pixel 0,0 color 255,255,255\n"
          "close window\n"
          "pixel 1,1 color 9,9,9\n"))
      << host_.shown;
  GraphicsWindow* window = GetCurrentGraphicsWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->IsTopLevel());
  EXPECT_EQ(window->GetPixelRgb(1, 1), (Rgb{9, 9, 9}));
  // The child's white pixel was drawn at its own 0,0, which lies over 8,8 of the parent. The
  // parent's picture must not have received it.
  EXPECT_EQ(window->GetPixelRgb(8, 8), kBlack);
}

TEST_F(WindowCommands, AChildIsSizedInFoursAndDrawnInItself) {
  ASSERT_TRUE(Run("open window \"p\" size 64,48 mode 3\nopen window at 8,8 size 10,6\npixel 9,7 color 1,2,3"));
  GraphicsWindow* child = GetCurrentGraphicsWindow();
  ASSERT_NE(child, nullptr);
  EXPECT_FALSE(child->IsTopLevel());
  // Sizes are rounded up to a multiple of four: 10 becomes 12 and 6 becomes 8. The pixel at 9,7
  // exists only because of this, as row 7 lies beyond the six rows asked for.
  EXPECT_EQ(child->Width(), 12);
  EXPECT_EQ(child->Height(), 8);
  EXPECT_EQ(child->GetPixelRgb(9, 7), (Rgb{1, 2, 3}));
}

TEST_F(WindowCommands, ClosingTheTopLevelWindowEndsTheRunWithoutAnError) {
  // Run answers true although the script stops at the close: the message after it is never shown,
  // and the stop is visible only as the abort request in the status log.
  EXPECT_TRUE(Run("open window \"t\" size 64,48 mode 3\nclose window\nmessage \"after\""));
  EXPECT_EQ(host_.shown, "");
  EXPECT_TRUE(GetStatusLog().IsAbortRequested());
  EXPECT_EQ(GetCurrentGraphicsWindow(), nullptr);
  EXPECT_EQ(GetPresentationWindowHandle(), 0);
}

TEST_F(WindowCommands, OpeningAgainKeepsTheEarlierWindowUntilPlayEnds) {
  ASSERT_TRUE(Run("open window \"a\" size 64,48 mode 3")) << host_.shown;
  // Handles are kept instead of window pointers, so they can still be asked about after the
  // windows are gone.
  const host::WindowId earlierFrame = GetPresentationWindowHandle();
  const host::WindowId earlierVideo = GetCurrentGraphicsWindow()->WindowHandle();
  ASSERT_TRUE(Run("open window \"b\" size 32,16 mode 3")) << host_.shown;
  GraphicsWindow* current = GetCurrentGraphicsWindow();
  ASSERT_NE(current, nullptr);
  EXPECT_EQ(current->Width(), 32);
  // The second window is a top-level one of its own, not a child of the first.
  EXPECT_EQ(current->Parent(), nullptr);
  EXPECT_NE(GetPresentationWindowHandle(), earlierFrame);
  EXPECT_TRUE(host::IsHostWindow(earlierFrame));
  EXPECT_TRUE(host::IsHostWindow(earlierVideo));
  // One call takes down the earlier frame and its video window along with the current one.
  ClosePresentationWindow();
  EXPECT_FALSE(host::IsHostWindow(earlierFrame));
  EXPECT_FALSE(host::IsHostWindow(earlierVideo));
}

// A script run that hid the mouse pointer shows it again once it has ended.
TEST_F(WindowCommands, TheEndOfAScriptRunShowsTheMousePointerAgain) {
  const testing::TempDir dir;
  SetPlayLanguage(Tables());
  // The script's names resolve in its own folder.
  const std::string path = host::ToDosPath(
      dir.Write("hide.sxt", "open window \"Hide\" size 16,8 mode 3\nmouse mode 0\nsave \"out.txt\" string \"hidden\"\n")
          .string());
  SetProjectDirectoryFromFile(path);
  EXPECT_TRUE(PlayScriptFile(path)) << host_.shown;
  // This shows that the script got past hiding the pointer; without it the next check would also
  // pass for a script that never ran.
  EXPECT_EQ(dir.Read("out.txt"), "hidden");
  EXPECT_FALSE(MouseCursorHidden());
  // The language and the project directory are set outside the fixture, so they are cleared by
  // hand. The checks above are all EXPECT, so a failure still reaches these lines.
  SetPlayLanguage(nullptr);
  GetFileDirectories().SetProjectDirectory("");
}

TEST_F(WindowCommands, WindowValuesDescribeTheCurrentWindow) {
  ASSERT_TRUE(
      Run("open window \"v\" size 64,48 mode 2\nopen window at 4,4 size 10,6\n"
          "message GRAPHICS_WINDOW_XMAX, \" \", GRAPHICS_WINDOW_YMAX, \" \", GRAPHICS_WINDOW_BITS\n"
          "message in_window 11,7, \" \", in_window 12,0, \" \", in_window 0,-1\n"
          "message GRAPHICS_WINDOW, \" \", APPLICATION_WINDOW, \" \", VIDEO_FOR_WINDOWS, \" \", GRAPHICS_DEVICE"))
      << host_.shown;
  const std::string video = std::to_string(GetCurrentGraphicsWindow()->WindowHandle());
  const std::string handles = video + " " + std::to_string(GetPresentationWindowHandle()) + " 1 " + video;
  // The values belong to the child: 10 by 6 gives 12 and 8, and mode 2 gives 16 bits. Hence 11,7
  // is the last point inside and 12,0 is already outside.
  EXPECT_EQ(host_.shown, "12 8 16\r\n|1 0 0\r\n|" + handles + "\r\n|");
  ClosePresentationWindow();
  EXPECT_FALSE(Run("x = GRAPHICS_WINDOW_XMAX"));
  EXPECT_EQ(host_.shown, "Error: test.sxt: Line 1:\r\nGraphics window not open\r\n|");
}

}  // namespace
}  // namespace vantora
