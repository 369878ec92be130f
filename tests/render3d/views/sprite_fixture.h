// The sprite view tests: a running presentation whose script timers the test fires, the sprite views registered,
// and pictures whose every pixel differs from its neighbours, so that a picture drawn a pixel off shows.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "elements/timed/timed_fixture.h"
#include "render3d/views/sprite_views.h"

namespace vantora::testing {

inline constexpr std::string_view kShapeNames[] = {"cposx", "cposy", "cnr1x", "cnr1y", "cnr1z", "cnr2x", "cnr2y",
                                                   "cnr2z", "cnr3x", "cnr3y", "cnr3z", "cnr4x", "cnr4y", "cnr4z"};

inline Rgb PicturePixel(std::int32_t x, std::int32_t y) {
  return {static_cast<std::uint8_t>(200 - x * 9), static_cast<std::uint8_t>(30 + y * 25), 250};
}

class SpriteTest : public TimedTest {
 protected:
  SpriteTest() { RegisterSpriteViews(); }

  // A 16 x 8 picture of PicturePixel.
  std::string Picture() { return WritePicture("face.bmp", 16, 8, PicturePixel); }

  // Corner and centre properties of keyframes given by their top-left corner, flat and upright at 16 x 8.
  static void SetKeyframes(Element& element, const std::vector<std::pair<float, float>>& origins) {
    std::vector<std::string> lists(14);
    for (const auto& [x, y] : origins) {
      const float values[] = {x + 8, y + 4, x, y, 0, x + 16, y, 0, x + 16, y + 8, 0, x, y + 8, 0};
      for (std::size_t i = 0; i < lists.size(); ++i)
        lists[i] += (lists[i].empty() ? "" : ",") + std::to_string(values[i]);
    }
    for (std::size_t i = 0; i < lists.size(); ++i) element.WriteStringProperty(kShapeNames[i], lists[i]);
    element.WriteNumberProperty("keyframe_count", static_cast<float>(origins.size()));
  }

  static bool BackdropEverywhere() {
    GraphicsWindow& window = *GetCurrentGraphicsWindow();
    for (std::int32_t y = 0; y < window.Height(); ++y)
      for (std::int32_t x = 0; x < window.Width(); ++x)
        if (At(window, x, y) != Backdrop(x, y)) return false;
    return true;
  }

  // The window shows the picture upright with its top-left corner at (x, y), and the backdrop one pixel
  // beyond it all round.
  static ::testing::AssertionResult ShowsPictureAt(std::int32_t x, std::int32_t y) {
    GraphicsWindow& window = *GetCurrentGraphicsWindow();
    for (std::int32_t v = 0; v < 8; ++v)
      for (std::int32_t u = 0; u < 16; ++u)
        if (At(window, x + u, y + v) != PicturePixel(u, v))
          return ::testing::AssertionFailure() << "texel " << u << "," << v << " differs";
    for (std::int32_t py = 0; py < window.Height(); ++py)
      for (std::int32_t px = 0; px < window.Width(); ++px) {
        const bool near = px >= x - 1 && px <= x + 16 && py >= y - 1 && py <= y + 8;
        if (!near && At(window, px, py) != Backdrop(px, py))
          return ::testing::AssertionFailure() << "stray pixel at " << px << "," << py;
      }
    return ::testing::AssertionSuccess();
  }
};

}  // namespace vantora::testing
