// The transition canvas of a graphics window: its picture, the screen surface of its video window, and the
// ticks of the timing service. Effects run only while a timing service exists and the window's output takes
// its picture as it is (no dithering to a shallower display, no 8-bit palette path).
#pragma once

#include "graphics/graphics_window.h"
#include "presentation/transitions/transition_canvas.h"

namespace vantora {

class WindowTransitionCanvas : public TransitionCanvas {
 public:
  explicit WindowTransitionCanvas(GraphicsWindow& window) : window_(window) {}

  std::int32_t Width() const override { return window_.Width(); }
  std::int32_t Height() const override { return window_.Height(); }
  Bitmap& Picture() override { return window_; }
  bool EffectsAvailable() const override;
  void PaintPicture(const PixelRect& area, Point to) override;
  void CopyScreen(const PixelRect& area, Point to) override;
  void Invalidate(const PixelRect& area) override;
  void Present() override;
  std::optional<std::uint32_t> Ticks() override;
  void SleepUntilTick(std::uint32_t tick) override;

 private:
  GraphicsWindow& window_;
};

}  // namespace vantora
