// Helpers of the element view tests: a real presentation window off-screen with a known pattern in its
// picture, elements written property by property, pictures written as BMP files, and reads of the picture
// and of the screen surface.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "graphics/bmp.h"
#include "graphics/graphics_support.h"
#include "graphics/graphics_window.h"
#include "graphics/presentation_windows.h"
#include "platform/screen_surface.h"
#include "platform/window_system.h"
#include "presentation/element.h"
#include "presentation/timer_service.h"
#include "presentation/transitions/transitions.h"
#include "presentation/transitions/window_transition_canvas.h"
#include "support/status_capture.h"
#include "support/temp_dir.h"

namespace vantora::testing {

// What lies in the window before a view draws: no two neighbours alike, so that any stray pixel shows.
inline Rgb Backdrop(std::int32_t x, std::int32_t y) {
  return {static_cast<std::uint8_t>(x * 3), static_cast<std::uint8_t>(y * 5), static_cast<std::uint8_t>(7 + (x ^ y))};
}

class ViewTest : public ::testing::Test {
 protected:
  // Pictures shown with a transition name reveal through the presentation's effects, as in the program.
  ViewTest() : platform_("QT_QPA_PLATFORM", "offscreen") {
    SetTransitionShower(
        [](GraphicsWindow& window, Bitmap& picture, std::int32_t x, std::int32_t y, std::string_view name) {
          WindowTransitionCanvas canvas(window);
          return ShowBitmapWithTransition(picture, x, y, name, canvas);
        });
  }
  ~ViewTest() override {
    DestroyTimerService();
    ClosePresentationWindow();
    host::ShutdownWindowSystem();
    SetTransitionShower({});
  }

  // A 24-bit window holding the backdrop, on screen as in its picture.
  GraphicsWindow& Open(std::int32_t width = 64, std::int32_t height = 48) {
    EXPECT_NE(OpenPresentationWindow("Views", width, height, 3, false, false), 0);
    GraphicsWindow& window = *GetCurrentGraphicsWindow();
    Fill(window, Backdrop);
    window.PaintArea(0, 0, width, height, false);
    return window;
  }

  static Ref<Element> MakeElement(std::initializer_list<std::pair<std::string_view, std::string_view>> properties) {
    Ref<Element> element(new Element());
    for (const auto& [name, value] : properties) element->WriteStringProperty(name, value);
    return element;
  }

  // A 24-bit BMP file of the rule's colours; answers its name in the program's form.
  std::string WritePicture(const std::string& file, std::int32_t width, std::int32_t height,
                           const std::function<Rgb(std::int32_t, std::int32_t)>& rule) {
    Ref<Bitmap> picture = MakeBitmap(width, height, PixelFormat::kBgr24);
    Fill(*picture, rule);
    const std::string name = "Z:" + (dir_.Path() / file).string();
    EXPECT_TRUE(WriteBmp(*picture, name));
    return name;
  }

  static Rgb At(GraphicsWindow& window, std::int32_t x, std::int32_t y) {
    return window.GetPixelRgb(x, y).value_or(Rgb{1, 2, 3});
  }

  // The screen surface shows exactly the picture.
  static bool ScreenShowsPicture(GraphicsWindow& window) {
    const std::vector<host::Rgb> screen =
        host::ReadSurface(window.WindowHandle(), {0, 0, window.Width(), window.Height()});
    for (std::int32_t y = 0; y < window.Height(); ++y)
      for (std::int32_t x = 0; x < window.Width(); ++x) {
        const Rgb p = At(window, x, y);
        if (screen[static_cast<std::size_t>(y * window.Width() + x)] != host::Rgb{p.red, p.green, p.blue}) return false;
      }
    return true;
  }

  // Every pixel outside the rectangle still shows the backdrop.
  static bool BackdropOutside(GraphicsWindow& window, std::int32_t left, std::int32_t top, std::int32_t width,
                              std::int32_t height) {
    for (std::int32_t y = 0; y < window.Height(); ++y)
      for (std::int32_t x = 0; x < window.Width(); ++x) {
        const bool inside = x >= left && x < left + width && y >= top && y < top + height;
        if (!inside && At(window, x, y) != Backdrop(x, y)) return false;
      }
    return true;
  }

  StatusCapture status_;
  TempDir dir_;

 private:
  ScopedEnv platform_;
};

}  // namespace vantora::testing
