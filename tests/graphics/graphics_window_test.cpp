// Graphics windows off-screen: the picture and the screen surface agree after copies in each update mode,
// windows live as long as their holders, saved areas come back at any placement, and charts draw as asked.
#include "graphics/graphics_window.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "graphics/area_buffer.h"
#include "graphics/gdi_utils.h"
#include "graphics/presentation_windows.h"
#include "graphics_support.h"
#include "platform/screen_surface.h"
#include "platform/window_system.h"
#include "support/status_capture.h"
#include "support/temp_dir.h"

namespace vantora {
namespace {

using testing::Fill;
using ::testing::HasSubstr;
using testing::MakeBitmap;

// Up to 64 by 64 no two pixels are alike, because red encodes x and green encodes y, so a copy
// shifted by a single pixel shows. Blue wraps: at (60, 30) it is 34 * 8 = 272, stored as 16.
Rgb Pattern(std::int32_t x, std::int32_t y) {
  return {static_cast<std::uint8_t>(x * 4), static_cast<std::uint8_t>(y * 4), static_cast<std::uint8_t>((x ^ y) * 8)};
}

// Each test opens real windows on Qt's off-screen platform, draws into the picture through Open's
// reference, and reads the screen surface back to see what arrived. Picture and screen are
// separate: FillPicture changes the first alone, and an invalidate or paint call carries it over.
class GraphicsWindowTest : public ::testing::Test {
 protected:
  // The platform is chosen before any test opens a window, because Qt reads this variable when it
  // starts.
  GraphicsWindowTest() : platform_("QT_QPA_PLATFORM", "offscreen") {}
  ~GraphicsWindowTest() override {
    // Windows are closed while the window system still runs. The environment variable is put back
    // last, when the members are destroyed after this body.
    ClosePresentationWindow();
    host::ShutdownWindowSystem();
  }

  // Opens a window and returns it as the current one. The reference lasts only until
  // ClosePresentationWindow, unless the test holds a Ref.
  GraphicsWindow& Open(std::int32_t mode, std::int32_t width = 64, std::int32_t height = 48) {
    EXPECT_NE(OpenPresentationWindow("Test", width, height, mode, false, false), 0);
    GraphicsWindow* window = GetCurrentGraphicsWindow();
    // An 8-bit window needs a known palette before anything is drawn, as colours are matched to
    // the nearest entry. Entry 100 becomes (100, 155, 7).
    if (window->Format() == PixelFormat::kIndex8) {
      Palette palette{};
      for (int i = 0; i < 256; ++i) palette[i] = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i), 7};
      window->SetPalette(palette);
    }
    return *window;
  }

  // The screen as the picture says it should look, compared over the whole window.
  static bool ScreenShowsPicture(GraphicsWindow& window) {
    // The surface is read once as a whole, row by row, so pixel (x, y) lies at y * width + x.
    // Colours must match exactly, and the first difference ends the comparison.
    const std::vector<host::Rgb> screen =
        host::ReadSurface(window.WindowHandle(), {0, 0, window.Width(), window.Height()});
    for (std::int32_t y = 0; y < window.Height(); ++y)
      for (std::int32_t x = 0; x < window.Width(); ++x) {
        const Rgb p = window.GetPixelRgb(x, y).value_or(Rgb{});
        const host::Rgb s = screen[static_cast<std::size_t>(y * window.Width() + x)];
        if (s != host::Rgb{p.red, p.green, p.blue}) return false;
      }
    return true;
  }

  // A pixel that cannot be read gives {1, 2, 3}, so a failed read does not pass for black.
  static host::Rgb ScreenAt(GraphicsWindow& window, std::int32_t x, std::int32_t y) {
    return host::SurfacePixel(window.WindowHandle(), {x, y}).value_or(host::Rgb{1, 2, 3});
  }

  static void FillPicture(GraphicsWindow& window, Rgb (*rule)(std::int32_t, std::int32_t)) {
    Fill(window, [&](std::int32_t x, std::int32_t y) { return rule(x, y); });
  }

  testing::StatusCapture status_;

 private:
  vantora::testing::ScopedEnv platform_;
};

TEST_F(GraphicsWindowTest, PictureAndScreenAgreeAfterCopiesInEachUpdateMode) {
  // Modes 1, 2 and 3 give 8-bit, 15-bit and 24-bit pictures, so each pixel format goes through the
  // same steps.
  for (const std::int32_t mode : {1, 2, 3}) {
    SCOPED_TRACE(mode);
    GraphicsWindow& window = Open(mode);
    FillPicture(window, Pattern);
    const host::WindowId video = window.WindowHandle();

    // REFRESH, the base entry: on the screen when the call returns.
    EXPECT_EQ(window.CurrentUpdateMode(), UpdateMode::kRefresh);
    window.InvalidateArea(0, 0, window.Width(), window.Height());
    EXPECT_TRUE(ScreenShowsPicture(window));

    // Nothing: the picture changes off-screen only.
    window.SetUpdateMode(UpdateMode::kNone);
    // Changes pixels 8 to 15 in both directions. The pattern has no white there, so picture and
    // screen must now differ.
    FillRectRgb(window, 8, 8, 8, 8, {255, 255, 255});
    window.InvalidateArea(8, 8, 8, 8);
    EXPECT_TRUE(host::UpdateRegion(video).Empty());
    EXPECT_FALSE(ScreenShowsPicture(window));

    // INVALIDATE: shown at the next paint.
    window.SetUpdateMode(UpdateMode::kInvalidate);
    // The same area is asked for again because the request made under kNone was dropped and left
    // nothing waiting.
    window.InvalidateArea(8, 8, 8, 8);
    EXPECT_FALSE(ScreenShowsPicture(window));
    // Carries out the waiting paint at once, without an event loop.
    host::UpdateHostWindow(video);
    EXPECT_TRUE(ScreenShowsPicture(window));
    ClosePresentationWindow();
  }
}

TEST_F(GraphicsWindowTest, PixelsDrawnOneByOneInRefreshModeReachTheScreenAtOnce) {
  for (const std::int32_t mode : {1, 3}) {
    SCOPED_TRACE(mode);
    GraphicsWindow& window = Open(mode);
    FillPicture(window, Pattern);
    window.InvalidateArea(0, 0, window.Width(), window.Height());
    for (int i = 0; i < 300; ++i) {
      // Spreads the pixels over the window and wraps at its edges: i = 10 gives x = 70 % 64 = 6
      // and y = 16.
      const std::int32_t x = (i * 7) % window.Width(), y = (i * 5 / 3) % window.Height();
      window.SetDrawColor({static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i), 90});
      window.FillSpan(x, y, 1);
      window.InvalidateArea(x, y, 1, 1);
      // The expected colour is read back from the picture, since an 8-bit window may hold a
      // palette colour that differs from the one asked for.
      const Rgb p = window.GetPixelRgb(x, y).value_or(Rgb{});
      ASSERT_EQ(ScreenAt(window, x, y), (host::Rgb{p.red, p.green, p.blue})) << i;
    }
    EXPECT_TRUE(ScreenShowsPicture(window));
    // An empty update region shows that the pixels were painted by the calls themselves and that
    // no paint is still waiting.
    EXPECT_TRUE(host::UpdateRegion(window.WindowHandle()).Empty());
    ClosePresentationWindow();
  }
}

TEST_F(GraphicsWindowTest, RectanglesReachTheScreenInWholeColumns) {
  GraphicsWindow& window = Open(3);
  // In this mode areas collect in the update region, where their bounds can be read before
  // anything is painted.
  window.SetUpdateMode(UpdateMode::kInvalidate);
  // Columns 5 to 8 are widened to multiples of four, giving 4 to 12 with the right edge excluded.
  // Rows are left as they are.
  window.InvalidateArea(5, 0, 4, 10);
  EXPECT_EQ(host::UpdateRegion(window.WindowHandle()).Bounds(), (host::Rect{4, 0, 12, 10}));
  // Empties the update region, so the next bounds come from the next call alone.
  host::ValidateWindow(window.WindowHandle());
  // The edges first grow to whole pixels, 0 to 10. The right edge then goes on to 12, the next
  // multiple of four, while the bottom stays at 10.
  window.InvalidateFloatRect(0.9f, 0.9f, 9.9f, 9.9f);
  EXPECT_EQ(host::UpdateRegion(window.WindowHandle()).Bounds(), (host::Rect{0, 0, 12, 10}));
  // Values of any size are cut, never wrapped.
  host::ValidateWindow(window.WindowHandle());
  // x plus width comes to INT64_MAX - 1, far beyond 32 bits. Neither this call nor the next has an
  // expected result; they only have to return.
  window.InvalidateArea(INT64_MAX / 2, -5, INT64_MAX / 2, 10);
  window.InvalidateFloatRect(NAN, -INFINITY, INFINITY, NAN);
}

TEST_F(GraphicsWindowTest, UpdateModesStackAndGuardsPutTheModeBack) {
  GraphicsWindow& window = Open(3);
  FillPicture(window, Pattern);
  EXPECT_EQ(window.UpdateModeDepth(), 1u);
  {
    // The guard pushes its mode here and pops it at the closing brace, so the checks after the
    // block see the base entry again.
    UpdateModeGuard guard(&window, UpdateMode::kInvalidate);
    EXPECT_EQ(window.CurrentUpdateMode(), UpdateMode::kInvalidate);
    window.InvalidateArea(0, 0, window.Width(), window.Height());
    EXPECT_FALSE(ScreenShowsPicture(window));
  }
  // Popping back to REFRESH with refresh paints what waited.
  EXPECT_EQ(window.CurrentUpdateMode(), UpdateMode::kRefresh);
  EXPECT_TRUE(ScreenShowsPicture(window));

  window.PushUpdateMode(UpdateMode::kInvalidate);
  FillRectRgb(window, 0, 0, 0, 0, {9, 9, 9});
  window.InvalidateArea(0, 0, 8, 8);
  // Without refresh the pop paints nothing, even though the mode below is kRefresh. The area stays
  // in the update region.
  window.PopUpdateMode(false);
  EXPECT_FALSE(host::UpdateRegion(window.WindowHandle()).Empty());

  // A pop at the base keeps the base entry.
  EXPECT_EQ(window.PopUpdateMode(false), UpdateMode::kRefresh);
  EXPECT_EQ(window.UpdateModeDepth(), 1u);
  // Only 0 and 2 are modes of their own; any other number invalidates.
  for (const auto& [number, mode] :
       {std::pair{0, UpdateMode::kNone}, std::pair{1, UpdateMode::kInvalidate}, std::pair{2, UpdateMode::kRefresh},
        std::pair{3, UpdateMode::kInvalidate}, std::pair{-1, UpdateMode::kInvalidate}})
    EXPECT_EQ(UpdateModeFromNumber(number), mode) << number;
}

TEST_F(GraphicsWindowTest, CopiesTakeTheColoursAsLastRealised) {
  GraphicsWindow& window = Open(1);
  FillRectRgb(window, 0, 0, 0, 0, {});
  // The pixel keeps this index throughout. Only the palette entry behind it changes, so a
  // different colour on the screen can come from the palette alone.
  const std::uint8_t index = *window.PixelAddress(0, 0);
  (*window.GetPalette())[index] = {1, 2, 3};
  window.PaintArea(0, 0, 4, 4, false);
  EXPECT_NE(ScreenAt(window, 0, 0), (host::Rgb{1, 2, 3}));
  // Palette entries written directly reach the screen only after this call. The paint before it
  // still uses the earlier colours.
  window.RealizeWindowPalette(true);
  window.PaintArea(0, 0, 4, 4, false);
  EXPECT_EQ(ScreenAt(window, 0, 0), (host::Rgb{1, 2, 3}));
}

TEST_F(GraphicsWindowTest, APictureGivenSharedSlotsShowsItsOwnColours) {
  // An 8-bit picture of an element takes shared slots of the window's palette; what it draws must reach the
  // screen in its own colours, also for slots that held other colours before.
  GraphicsWindow& window = Open(1);
  const std::uint16_t client = window.Palettes()->OpenPaletteClient(1);
  const Ref<Bitmap> picture = MakeBitmap(4, 1, PixelFormat::kIndex8);
  ASSERT_TRUE(picture->AllocPalette());
  const Rgb colours[] = {{40, 88, 200}, {224, 56, 64}, {248, 200, 40}, {24, 24, 48}};
  for (std::uint8_t i = 0; i < 4; ++i) {
    (*picture->GetPalette())[i] = colours[i];
    *picture->PixelAddress(i, 0) = i;
  }
  // The mapping to the client's slots has to exist before the picture is drawn into the window,
  // since it decides which window entries the four pixels use.
  picture->PreparePaletteMapping(client);
  picture->ShowWithTransition(0, 0, "");
  window.PaintArea(0, 0, 4, 1, false);
  for (std::int32_t i = 0; i < 4; ++i)
    EXPECT_EQ(ScreenAt(window, i, 0), (host::Rgb{colours[i].red, colours[i].green, colours[i].blue})) << i;
}

TEST_F(GraphicsWindowTest, AnEightBitDisplayShowsTheDisplaysPaletteAsRealised) {
  // Set before the window opens, because the palette is laid out for the display's depth at that
  // time.
  host::SubstituteScreenBitsPerPixel(8);
  GraphicsWindow& window = Open(1);
  EXPECT_EQ(window.Palettes()->FirstShareable(), 10);
  *window.PixelAddress(0, 0) = 3;
  *window.PixelAddress(4, 0) = 100;
  window.PaintArea(0, 0, 8, 1, false);
  // Index 3 lies below the first shareable slot, 10, so it shows the system's fixed colour and not
  // the (3, 252, 7) that Open asked for. Index 100 follows the window's palette.
  const Rgb fixed = StaticSystemPalette()[3], shared = (*window.GetPalette())[100];
  EXPECT_EQ(ScreenAt(window, 0, 0), (host::Rgb{fixed.red, fixed.green, fixed.blue}));
  EXPECT_EQ(ScreenAt(window, 4, 0), (host::Rgb{shared.red, shared.green, shared.blue}));
  ClosePresentationWindow();
  // Replaces the 8 set above, so that tests run later in the same process do not open on an 8-bit
  // display.
  host::SubstituteScreenBitsPerPixel(0);
}

TEST_F(GraphicsWindowTest, OutputPathsAndFormatsByGraphicsMode) {
  struct Case {
    std::int32_t mode;
    PixelFormat format;
    std::string_view label;
  };
  for (const Case& c : {Case{1, PixelFormat::kIndex8, "VFW 256"}, Case{2, PixelFormat::kRgb555, "VFW 16"},
                        Case{3, PixelFormat::kBgr24, "VFW 24"}, Case{4, PixelFormat::kBgr24, "VFW 24"}}) {
    // A width of 637 is rounded up to 640, the next multiple of four.
    GraphicsWindow& window = Open(c.mode, 637, 100);
    EXPECT_EQ(window.Width(), 640);
    EXPECT_EQ(window.Format(), c.format);
    EXPECT_EQ(window.OutputLabel(), c.label);
    EXPECT_FALSE(window.Dithering());
    EXPECT_FALSE(window.NoWinG());
    EXPECT_TRUE(window.IsType("Graphics"));
    EXPECT_EQ(window.GetName(), "Graphics Window");
    ClosePresentationWindow();
  }
  // Mode 4 follows the display: 8 bits give an 8-bit picture, 16 bits a 15-bit one, and 4 bits
  // fall back to 24-bit. Mode 0 has no format at all.
  EXPECT_EQ(PixelFormatForGraphicsMode(4, 8), PixelFormat::kIndex8);
  EXPECT_EQ(PixelFormatForGraphicsMode(4, 16), PixelFormat::kRgb555);
  EXPECT_EQ(PixelFormatForGraphicsMode(4, 4), PixelFormat::kBgr24);
  EXPECT_EQ(PixelFormatForGraphicsMode(0, 24), PixelFormat::kNone);
}

TEST_F(GraphicsWindowTest, BadModesAndSizesOpenNothing) {
  struct Case {
    std::int32_t mode, width, height, childWidth;
    const char* message;
  };
  for (const Case& c :
       {Case{0, 64, 48, 0, "Not a valid graphics mode"}, Case{5, 64, 48, 0, "Not a valid graphics mode"},
        Case{1, -64, 48, 0, "Cannot open presentation window"},
        Case{3, 64, -1, 0, "Cannot open presentation window"}}) {
    EXPECT_EQ(OpenPresentationWindow("Test", c.width, c.height, c.mode, false, false), 0);
    EXPECT_THAT(status_.TakeLast(), HasSubstr(c.message));
    // A refused open leaves neither a current window nor a frame behind.
    EXPECT_EQ(GetCurrentGraphicsWindow(), nullptr);
    EXPECT_EQ(GetPresentationWindowHandle(), 0);
  }
  GraphicsWindow& window = Open(3);
  EXPECT_EQ(OpenChildGraphicsWindow(0, 0, -4, 10, window), 0);
  EXPECT_THAT(status_.TakeLast(), HasSubstr("Cannot open presentation window"));
  // A child that cannot be opened leaves its parent as the current window.
  EXPECT_EQ(GetCurrentGraphicsWindow(), &window);
  // An empty chain closes quietly.
  ClosePresentationWindow();
  ClosePresentationWindow();
}

TEST_F(GraphicsWindowTest, PlacementOfTheFrameAndTheVideoWindow) {
  const std::int32_t sw = host::ScreenWidth(), sh = host::ScreenHeight();
  ASSERT_NE(OpenPresentationWindow("Test", 320, 200, 3, true, false), 0);
  EXPECT_EQ(host::KindOfWindow(GetPresentationWindowHandle()), host::WindowKind::kCover);
  // The window is centred on the screen: with a screen 800 wide, a width of 320 would start at
  // (800 - 320) / 2 = 240.
  EXPECT_EQ(host::WindowBounds(CurrentGraphicsWindowHandle()),
            host::Rect::FromSize((sw - 320) / 2, (sh - 200) / 2, 320, 200));
  ClosePresentationWindow();
  // A size of 0 by 0 asks for the full screen, so the picture takes the screen's height.
  ASSERT_NE(OpenPresentationWindow("Test", 0, 0, 3, false, false), 0);
  EXPECT_EQ(host::KindOfWindow(GetPresentationWindowHandle()), host::WindowKind::kFull);
  EXPECT_EQ(GetCurrentGraphicsWindow()->Height(), sh);
  ClosePresentationWindow();
  ASSERT_NE(OpenPresentationWindow("Test", 320, 200, 3, false, false), 0);
  EXPECT_EQ(host::KindOfWindow(GetPresentationWindowHandle()), host::WindowKind::kFramed);
}

// The current project's properties decide the frame over what the caller passed.
TEST_F(GraphicsWindowTest, TheProjectsCoverPropertyDecidesTheFrame) {
  struct Project : PresentationListener {
    std::optional<std::int32_t> ProjectNumber(std::string_view name) override {
      return name == "cover_desktop" ? 1 : 0;
    }
  } project;
  SetPresentationListener(&project);
  // The call asks for no cover, so the kCover found below can only come from the listener's answer
  // of 1.
  ASSERT_NE(OpenPresentationWindow("Test", 320, 200, 3, false, false), 0);
  EXPECT_EQ(host::KindOfWindow(GetPresentationWindowHandle()), host::WindowKind::kCover);
  ClosePresentationWindow();
  // The listener is a local object, so it is taken out before it goes out of scope.
  SetPresentationListener(nullptr);
}

TEST_F(GraphicsWindowTest, ChildWindowsShowTheirColoursFromTheStart) {
  GraphicsWindow& parent = Open(1);
  // Both sizes are rounded up to multiples of four: 101 becomes 104 and 50 becomes 52.
  const host::WindowId video = OpenChildGraphicsWindow(10, 10, 101, 50, parent);
  ASSERT_NE(video, 0);
  GraphicsWindow* child = GetCurrentGraphicsWindow();
  ASSERT_EQ(child->Parent(), &parent);
  EXPECT_EQ(child->Width(), 104);
  EXPECT_EQ(child->Height(), 52);
  EXPECT_EQ(CurrentWindowPicture(), child);
  // The test sets no palette on the child, so the nearest colours come from whatever palette it
  // was opened with.
  FillPicture(*child, Pattern);
  child->InvalidateArea(0, 0, child->Width(), child->Height());
  EXPECT_TRUE(ScreenShowsPicture(*child));
  // Without this check, a black picture on a black screen would also pass the comparison above.
  EXPECT_NE(ScreenAt(*child, 60, 30), (host::Rgb{}));
}

TEST_F(GraphicsWindowTest, ClosedWindowsLiveOnEmptyWhileHeld) {
  GraphicsWindow& parent = Open(3);
  ASSERT_NE(OpenChildGraphicsWindow(0, 0, 32, 32, parent), 0);
  const Ref<GraphicsWindow> heldChild(GetCurrentGraphicsWindow());
  const Ref<GraphicsWindow> heldTop(&parent);
  // The chain holds each window: a variable letting go does not close it.
  { const Ref<GraphicsWindow> other(heldChild); }
  EXPECT_TRUE(heldChild->IsOpen());

  // Closing the child makes its parent current again and drops the chain's own reference, which
  // leaves heldChild as the single holder.
  DestroyWindowChain(*heldChild);
  EXPECT_EQ(GetCurrentGraphicsWindow(), &parent);
  EXPECT_EQ(heldChild->ReferenceCount(), 1);
  // A closed window that is still held remains a valid object, but with no size and no pixels.
  EXPECT_FALSE(heldChild->IsOpen());
  EXPECT_EQ(heldChild->Width(), 0);
  EXPECT_FALSE(heldChild->HasPixels());

  ClosePresentationWindow();
  EXPECT_EQ(GetCurrentGraphicsWindow(), nullptr);
  EXPECT_EQ(heldTop->ReferenceCount(), 1);
  EXPECT_EQ(heldTop->Width(), 0);
  // A closed window takes drawing and painting without effect.
  FillRectRgb(*heldTop, 0, 0, 0, 0, {1, 1, 1});
  heldTop->InvalidateArea(0, 0, 10, 10);
  heldTop->PaintArea(0, 0, 10, 10, true);
  heldTop->GdiFillRect(0, 0, 10, 10);
}

TEST_F(GraphicsWindowTest, MovedAndUnclippedPaintsReadOnlyThePicture) {
  GraphicsWindow& window = Open(3);
  FillPicture(window, Pattern);
  window.PaintArea(0, 0, 64, 48, false);
  // Marks the screen without touching the picture, so each pixel that is still {1, 2, 3} was not
  // painted.
  host::FillSurfaceRect(window.WindowHandle(), {0, 0, 64, 48}, {1, 2, 3});
  // Source partly left of and above the picture: only its picture part is shown, where it belongs.
  window.PaintAreaMoved(0, 0, -8, -8, 16, 16);
  const Rgb origin = *window.GetPixelRgb(0, 0);
  EXPECT_EQ(ScreenAt(window, 8, 8), (host::Rgb{origin.red, origin.green, origin.blue}));
  EXPECT_EQ(ScreenAt(window, 0, 0), (host::Rgb{1, 2, 3}));
  // The values lie on and around the edges of the 64 by 48 picture and at the limits of 32 bits.
  // The loop checks no colours; the calls only have to come back without reading outside the
  // picture.
  for (const std::int32_t v : {-100000, -33, -1, 0, 1, 47, 63, 64, 100000, INT32_MIN, INT32_MAX}) {
    const std::int32_t minusV = v == INT32_MIN ? INT32_MAX : -v;  // the test itself must not overflow
    window.PaintAreaMoved(v, 3, minusV, v, 64, 48);
    window.PaintAreaMoved(3, v, v, minusV, v, v);
    window.PaintAreaUnclipped(v, v, 64, 48, false);
    window.PaintAreaUnclipped(minusV, 3, v, v, true);
    window.PaintRowSpan(v, 3, v, 64);
    window.PaintArea(v, minusV, v, 64, false);
  }
  // Draws picture row 5 at the top of the screen. At x = 10 the pattern's green is 20 in row 5 and
  // 0 in row 0, so a mix-up of rows would show.
  window.PaintRowSpan(0, 5, 0, 64);
  const Rgb row5 = *window.GetPixelRgb(10, 5);
  EXPECT_EQ(ScreenAt(window, 10, 0), (host::Rgb{row5.red, row5.green, row5.blue}));
}

TEST_F(GraphicsWindowTest, SavedAreasComeBackAtAnyPlacement) {
  GraphicsWindow& window = Open(3);
  FillPicture(window, Pattern);
  const Ref<Bitmap> before = MakeBitmap(64, 48, PixelFormat::kBgr24);
  window.CopyAreaTo(*before, 0, 0);
  struct Case {
    std::int32_t x, y, width, height;
  };
  // The areas cover the whole picture, reach over its corners, exceed its width, lie wholly
  // outside it and shrink to a single pixel. Capture succeeds for each, even with no picture pixel
  // inside.
  for (const Case& c : {Case{0, 0, 64, 48}, Case{-10, -10, 20, 20}, Case{60, 40, 20, 20}, Case{-100, 5, 300, 10},
                        Case{70, 70, 5, 5}, Case{-5, -5, 4, 4}, Case{10, 10, 1, 1}}) {
    SCOPED_TRACE(c.x);
    AreaBuffer buffer;
    ASSERT_TRUE(buffer.Capture(c.x, c.y, c.width, c.height));
    FillRectRgb(window, c.x, c.y, c.width, c.height, {255, 0, 255});
    // Restoring with false keeps the saved area, so it can be restored a second time. Restoring
    // with true lets it go, and the buffer is then empty.
    EXPECT_TRUE(buffer.Restore(false));
    EXPECT_TRUE(buffer.Restore(true));
    EXPECT_TRUE(buffer.Empty());
    // The whole picture is compared, so a restore that writes outside its area is caught as well.
    EXPECT_EQ(testing::ColorsOf(window), testing::ColorsOf(*before));
  }
  // The pattern was never painted explicitly. The screen has it because the first case restores
  // the whole window.
  EXPECT_TRUE(ScreenShowsPicture(window));
}

TEST_F(GraphicsWindowTest, AreaBufferRules) {
  GraphicsWindow& window = Open(3);
  FillPicture(window, Pattern);
  AreaBuffer buffer;
  EXPECT_FALSE(buffer.GetRect());
  EXPECT_FALSE(buffer.Restore(false));
  ASSERT_TRUE(buffer.Capture(4, 4, 8, 8));
  const Bitmap* saved = buffer.Saved();
  // Turned on so that the check below can show that a capture leaves the window with transparency
  // off.
  window.SetTransparency(true);
  EXPECT_TRUE(buffer.Capture(6, 6, 8, 8));
  EXPECT_EQ(buffer.Saved(), saved);  // the same size reuses the saved picture
  EXPECT_FALSE(window.Transparent());
  // An empty size is refused without giving up the earlier capture, whose area remains 6 to 14.
  EXPECT_FALSE(buffer.Capture(0, 0, 0, 5));
  EXPECT_EQ(buffer.GetRect(), (host::Rect{6, 6, 14, 14}));

  struct FloatCase {
    float l, t, r, b;
    host::Rect saved;
  };
  // Each side gains one pixel and is then cut to the picture: 5 to 9 becomes 4 to 10, and 60 to 70
  // becomes 59 to 64.
  for (const FloatCase& c : {FloatCase{0, 0, 9.5f, 9.5f, {0, 0, 10, 10}}, FloatCase{5, 5, 9, 9, {4, 4, 10, 10}},
                             FloatCase{60, 40, 70, 50, {59, 39, 64, 48}}}) {
    ASSERT_TRUE(buffer.CaptureFloatRect(c.l, c.t, c.r, c.b));
    EXPECT_EQ(buffer.GetRect(), c.saved);
  }
  // Values that are not finite still give an area inside the picture.
  buffer.CaptureFloatRect(NAN, -INFINITY, INFINITY, NAN);
  // A capture of such values may yield no area at all, so the bounds are checked only if there is
  // one.
  if (const auto rect = buffer.GetRect()) {
    EXPECT_EQ(rect->Intersect({0, 0, 64, 48}), *rect);
  }

  // A mask selects what comes back; a capture of another size drops it.
  Ref<Bitmap> mask = MakeBitmap(8, 8, PixelFormat::kIndex8);
  // The left four columns are set and the right four are clear. With the area at x = 20, pixel 20
  // falls in the restored half and pixel 26 in the other.
  for (std::int32_t y = 0; y < 8; ++y)
    for (std::int32_t x = 0; x < 8; ++x) *mask->PixelAddress(x, y) = x < 4 ? 0xFF : 0;
  const Rgb under = *window.GetPixelRgb(20, 20), right = *window.GetPixelRgb(26, 20);
  buffer.CaptureUnder(20, 20, mask);
  FillRectRgb(window, 20, 20, 8, 8, {255, 0, 255});
  EXPECT_TRUE(buffer.Restore(false));
  EXPECT_EQ(*window.GetPixelRgb(20, 20), under);
  EXPECT_EQ(*window.GetPixelRgb(26, 20), (Rgb{255, 0, 255}));
  // The pattern at (26, 20) is (104, 80, 112), so the magenta found there proves that the pixel
  // was painted over and not restored.
  EXPECT_NE(right, (Rgb{255, 0, 255}));
  buffer.Capture(20, 20, 16, 16);
  EXPECT_EQ(buffer.Mask(), nullptr);
  buffer.CaptureUnder(20, 20, mask);
  // Same size at another place: the mask still fits and is kept, unlike after the 16 by 16
  // capture.
  buffer.Capture(21, 21, 8, 8);
  EXPECT_EQ(buffer.Mask(), mask.Get());
}

TEST_F(GraphicsWindowTest, SavedScreenAreasPutTheScreenBack) {
  GraphicsWindow& window = Open(3);
  SavedScreenArea area;
  host::FillSurfaceRect(window.WindowHandle(), {0, 0, 64, 48}, {10, 20, 30});
  // Only the part from 0 to 3 lies on the surface. The right and bottom edges are excluded, so
  // after the restore (3, 3) has the old colour and (4, 4) stays black.
  area.Capture(window.WindowHandle(), {-4, -4, 4, 4});
  host::FillSurfaceRect(window.WindowHandle(), {0, 0, 64, 48}, {0, 0, 0});
  area.Restore(window.WindowHandle());
  EXPECT_EQ(ScreenAt(window, 3, 3), (host::Rgb{10, 20, 30}));
  EXPECT_EQ(ScreenAt(window, 4, 4), (host::Rgb{}));
  area.Free();
  EXPECT_TRUE(area.Empty());
}

TEST_F(GraphicsWindowTest, PiesFramesAndFillsOnTheScreen) {
  GraphicsWindow& window = Open(3, 104, 104);
  const host::WindowId video = window.WindowHandle();
  const auto clear = [&] { host::FillSurfaceRect(video, {0, 0, 104, 104}, {}); };
  window.SetDrawColor({200, 0, 0});
  const host::Rgb red{200, 0, 0};

  clear();
  // Angles run counterclockwise from the right, so 0 to a quarter turn fills the upper right of an
  // ellipse centred at (50, 50). The two dark points lie in neighbouring quarters.
  window.GdiPie(0, 0, 100, 100, 0, std::numbers::pi_v<float> / 2);
  EXPECT_EQ(ScreenAt(window, 75, 25), red);
  EXPECT_EQ(ScreenAt(window, 25, 25), host::Rgb{});
  EXPECT_EQ(ScreenAt(window, 75, 75), host::Rgb{});

  // Coinciding rays: nothing for a tiny wedge, the whole ellipse for a full turn.
  clear();
  // At a radius of 50 this angle moves the end point by only 0.005 pixels, so both rays meet the
  // ellipse in the same pixel.
  window.GdiPie(0, 0, 100, 100, 0, 0.0001f);
  EXPECT_EQ(ScreenAt(window, 50, 30), host::Rgb{});
  window.GdiPie(0, 0, 100, 100, 0, 2 * std::numbers::pi_v<float>);
  EXPECT_EQ(ScreenAt(window, 25, 75), red);

  clear();
  // The frame covers 10 to 29 in both directions. The lower right corner takes the dark colour,
  // the two neighbouring corners the light one, and the inside is not filled.
  window.GdiRaisedFrame(10, 10, 20, 20);
  EXPECT_EQ(ScreenAt(window, 29, 29), (host::Rgb{128, 128, 128}));
  EXPECT_EQ(ScreenAt(window, 29, 10), (host::Rgb{255, 255, 255}));
  EXPECT_EQ(ScreenAt(window, 10, 29), (host::Rgb{255, 255, 255}));
  EXPECT_EQ(ScreenAt(window, 20, 20), host::Rgb{});

  window.GdiFillRect(40, 40, 4, 4);
  EXPECT_EQ(ScreenAt(window, 43, 43), red);
  window.GdiFilledCircle(80, 80, 10);
  EXPECT_EQ(ScreenAt(window, 80, 80), red);
  // Platform drawing never reaches the picture.
  EXPECT_EQ(*window.GetPixelRgb(43, 43), Rgb{});
}

TEST_F(GraphicsWindowTest, MousePositionsAreClampedToThePicture) {
  GraphicsWindow& window = Open(3);
  std::int32_t x = -5, y = 1000;
  // Changes x and y in place. For a picture 48 high the largest row is 47.
  MapWindowPoint(x, y, window);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 47);
}

}  // namespace
}  // namespace vantora

namespace vantora {
namespace {

TEST_F(GraphicsWindowTest, ButtonBordersHintsAndSmallHelpers) {
  GraphicsWindow& window = Open(3);
  const host::WindowId video = window.WindowHandle();
  // A colour unlike black makes it visible which pixels the border leaves alone, such as its
  // corners.
  host::FillSurfaceRect(video, {0, 0, 64, 48}, {1, 2, 3});
  DrawButtonBorder(video, 0, 0, 10, 10, false);
  EXPECT_EQ(ScreenAt(window, 0, 0), (host::Rgb{1, 2, 3}));
  EXPECT_EQ(ScreenAt(window, 9, 9), (host::Rgb{1, 2, 3}));
  EXPECT_EQ(ScreenAt(window, 5, 0), kColorWindowFrame);
  EXPECT_EQ(ScreenAt(window, 8, 5), kColorButtonShadow);
  DrawButtonBorder(video, 20, 0, 10, 10, true);
  EXPECT_EQ(ScreenAt(window, 25, 9), kColorButtonHighlight);

  // A hint 500 wide over a 640-wide window is wrapped to 320 and two lines; at the corner it moves inside.
  const host::Rect wrapped = PlaceHintRect({0, 0, 640, 480}, {320, 240}, 500, 20);
  EXPECT_EQ(wrapped.Width(), 320);
  EXPECT_EQ(wrapped.Height(), 40);
  // At the screen's corner the hint keeps a distance of 4 pixels from both edges.
  const host::Rect corner = PlaceHintRect({0, 0, 640, 480}, {0, 0}, 100, 20);
  EXPECT_EQ(corner.left, 4);
  EXPECT_EQ(corner.top, 4);

  EXPECT_EQ(ScaleRect({1, 2, 3, 4}, 2, 1), (host::Rect{2, 4, 6, 8}));
  const host::FontSpec editor = EditorFont();
  EXPECT_EQ(editor.face, "Courier");
  EXPECT_EQ(editor.height, 17);
  EXPECT_EQ(editor.weight, 400);
  EXPECT_FALSE(editor.italic);

  // Loading and saving both fail whatever the file name, and a status message gives the reason.
  FractalBitmap fractal;
  EXPECT_FALSE(fractal.LoadFile("a.fif", 0));
  EXPECT_FALSE(fractal.SaveFile("a.fif"));
  EXPECT_THAT(status_.TakeLast(), HasSubstr("Fractal compression not supported in 16 bit version"));
}

}  // namespace
}  // namespace vantora
