// A stand-in window for transitions: a 24-bit picture, a screen kept as one value per pixel, a record of every
// area written on the screen and every invalidation, and a clock that jumps to the tick it is asked to sleep to.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "graphics/bitmap.h"
#include "presentation/transitions/transition_canvas.h"

namespace vantora::testing {

class FakeCanvas : public TransitionCanvas {
 public:
  // A screen value that no picture pixel has: the content shown before the transition.
  static constexpr std::uint32_t kOld = 0x01000000;

  FakeCanvas(std::int32_t width, std::int32_t height) : picture_(new Bitmap) {
    picture_->SetGeometry(width, height, PixelFormat::kBgr24);
    picture_->AllocPixels();
    // Every pixel a colour of its own.
    for (std::int32_t y = 0; y < height; ++y)
      for (std::int32_t x = 0; x < width; ++x)
        SetPictureRgb(x, y, {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 7});
    screen_.resize(static_cast<std::size_t>(width) * height);
    for (std::int32_t y = 0; y < height; ++y)
      for (std::int32_t x = 0; x < width; ++x) Screen(x, y) = PictureValue(x, y);
  }

  void SetPictureRgb(std::int32_t x, std::int32_t y, Rgb c) {
    std::uint8_t* p = picture_->PixelAddress(x, y);
    p[0] = c.blue, p[1] = c.green, p[2] = c.red;
  }
  std::uint32_t PictureValue(std::int32_t x, std::int32_t y) const {
    const Rgb c = picture_->GetPixelRgb(x, y).value_or(Rgb{});
    return std::uint32_t{c.red} << 16 | std::uint32_t{c.green} << 8 | c.blue;
  }
  std::uint32_t& Screen(std::int32_t x, std::int32_t y) { return screen_[static_cast<std::size_t>(y) * Width() + x]; }

  // The screen shows old content inside the area.
  void ShowOld(const PixelRect& area) {
    for (std::int32_t y = area.y; y < area.y + area.height; ++y)
      for (std::int32_t x = area.x; x < area.x + area.width; ++x) Screen(x, y) = kOld | PictureValue(x, y);
  }
  // The pixels where the screen differs from the picture.
  std::int32_t DifferencesFromPicture() {
    std::int32_t count = 0;
    for (std::int32_t y = 0; y < Height(); ++y)
      for (std::int32_t x = 0; x < Width(); ++x) count += Screen(x, y) != PictureValue(x, y);
    return count;
  }
  // What the next repaint does: the invalidated areas show the picture.
  void Repaint() {
    for (const PixelRect& r : invalidated)
      for (std::int32_t y = r.y; y < r.y + r.height; ++y)
        for (std::int32_t x = r.x; x < r.x + r.width; ++x) Screen(x, y) = PictureValue(x, y);
  }
  // True when every write on the screen fell inside the area.
  bool WroteOnlyInside(const PixelRect& area) const {
    for (const PixelRect& w : writes)
      if (w.x < area.x || w.y < area.y || w.x + w.width > area.x + area.width || w.y + w.height > area.y + area.height)
        return false;
    return true;
  }
  std::uint32_t ElapsedTicks() const { return ticks_ - startTicks_; }
  void StartClockAt(std::uint32_t tick) { ticks_ = startTicks_ = tick; }

  std::int32_t Width() const override { return picture_->Width(); }
  std::int32_t Height() const override { return picture_->Height(); }
  Bitmap& Picture() override { return *picture_; }
  bool EffectsAvailable() const override { return available; }

  void PaintPicture(const PixelRect& area, Point to) override {
    if (!ExpectInside(area) || !ExpectInside({to.x, to.y, area.width, area.height})) return;
    writes.push_back({to.x, to.y, area.width, area.height});
    for (std::int32_t y = 0; y < area.height; ++y)
      for (std::int32_t x = 0; x < area.width; ++x) Screen(to.x + x, to.y + y) = PictureValue(area.x + x, area.y + y);
  }
  void CopyScreen(const PixelRect& area, Point to) override {
    if (!ExpectInside(area) || !ExpectInside({to.x, to.y, area.width, area.height})) return;
    writes.push_back({to.x, to.y, area.width, area.height});
    std::vector<std::uint32_t> copy;
    for (std::int32_t y = 0; y < area.height; ++y)
      for (std::int32_t x = 0; x < area.width; ++x) copy.push_back(Screen(area.x + x, area.y + y));
    for (std::int32_t y = 0, i = 0; y < area.height; ++y)
      for (std::int32_t x = 0; x < area.width; ++x) Screen(to.x + x, to.y + y) = copy[i++];
  }
  void Invalidate(const PixelRect& area) override {
    if (ExpectInside(area)) invalidated.push_back(area);
  }
  void Present() override { ++presents; }
  std::optional<std::uint32_t> Ticks() override {
    if (!hasLibrary) return std::nullopt;
    return ticks_;
  }
  void SleepUntilTick(std::uint32_t tick) override {
    ++sleeps;
    ticks_ = tick;
    if (onSleep) onSleep(sleeps);
  }

  bool available = true;
  bool hasLibrary = true;
  std::vector<PixelRect> writes;
  std::vector<PixelRect> invalidated;
  std::int32_t presents = 0;
  std::int32_t sleeps = 0;
  std::function<void(std::int32_t sleeps)> onSleep;

 private:
  // Canvas calls get areas inside the picture and the screen only.
  bool ExpectInside(const PixelRect& r) const {
    const bool inside =
        r.width > 0 && r.height > 0 && r.x >= 0 && r.y >= 0 && r.x + r.width <= Width() && r.y + r.height <= Height();
    EXPECT_TRUE(inside) << r.x << "," << r.y << " " << r.width << "x" << r.height;
    return inside;
  }

  Ref<Bitmap> picture_;
  std::vector<std::uint32_t> screen_;
  std::uint32_t ticks_ = 0;
  std::uint32_t startTicks_ = 0;
};

}  // namespace vantora::testing
