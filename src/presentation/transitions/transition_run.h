// The working state of one transition and the effects that step through it. A TransitionRun holds the clipped
// rectangle and the window size, and offers the few drawing steps effects are made of, each clipped so that
// nothing outside the picture is read and nothing outside the screen is written, and the pause between steps.
#pragma once

#include <cstdint>

#include "core/rect.h"
#include "graphics/pixel_format.h"
#include "presentation/transitions/transition_canvas.h"

namespace vantora {

class TransitionRun {
 public:
  TransitionRun(TransitionCanvas& canvas, const PixelRect& area)
      : canvas_(canvas), area_(area), width_(canvas.Width()), height_(canvas.Height()) {}

  // The clipped rectangle (L, T, Wd, Ht) and the window's size (W, H).
  const PixelRect& Area() const { return area_; }
  std::int32_t Left() const { return area_.x; }
  std::int32_t Top() const { return area_.y; }
  std::int32_t AreaWidth() const { return area_.width; }
  std::int32_t AreaHeight() const { return area_.height; }
  std::int32_t WindowWidth() const { return width_; }
  std::int32_t WindowHeight() const { return height_; }

  // The picture area to the same place on the screen, cut to the window.
  void Paint(const PixelRect& area) { PaintMoved(area, {area.x, area.y}); }
  // The same, cut to the transition's rectangle as well.
  void PaintInArea(const PixelRect& area);
  // One picture row span shown on another screen row.
  void PaintRow(std::int32_t sourceRow, std::int32_t screenRow, std::int32_t x, std::int32_t width) {
    PaintMoved({x, sourceRow, width, 1}, {x, screenRow});
  }
  // The picture area shown at another screen position; only the part whose source lies in the picture and whose
  // destination lies on the screen.
  void PaintMoved(const PixelRect& source, Point to);
  // A screen area copied to another screen position, cut the same way on both sides.
  void CopyScreen(const PixelRect& source, Point to);
  // Cut to the window; nothing when empty.
  void Invalidate(const PixelRect& area);

  // Waits until `ticks` ticks have passed since the call, measured on the 32-bit count, without pumping.
  // Returns at once without a timing library and once scripts must stop, so an effect then completes unpaused.
  void Pause(std::uint16_t ticks);

  // A Wd x Ht block of the moving effects, carrying the picture content of its final place `home`.
  struct Block {
    PixelRect home;
  };
  // One step of a moving block from one position to another: what the screen shows of it is moved along
  // (MoveScreenBlock); with `entering`, the parts that come into the window are painted from its home in the
  // picture (PaintEnteringParts); the parts of its old area that it no longer covers are repainted from the
  // picture at their own places (RepaintUncoveredParts).
  void MoveBlock(const Block& block, Point from, Point to, bool entering);

 private:
  TransitionCanvas& canvas_;
  PixelRect area_;
  std::int32_t width_;
  std::int32_t height_;
};

// The effect families. Pauses are in ticks; d is the distance a moving effect travels in one step.
void CellDissolve(TransitionRun& run, std::int32_t cellWidth, std::int32_t cellHeight);
void GrowingRing(TransitionRun& run);
void ShrinkingRing(TransitionRun& run);
void InterlacedRows(TransitionRun& run, std::int32_t passes, std::uint16_t pause);
void Blinds(TransitionRun& run, std::int32_t bandHeight, std::uint16_t pause, bool upward);
void RollingStrip(TransitionRun& run, std::int32_t stripRows);
void Wipe(TransitionRun& run, bool leftward, std::uint16_t pause);
// (dx, dy) is the direction of travel, each -1, 0 or 1.
void SlideIn(TransitionRun& run, std::int32_t dx, std::int32_t dy);
void SlideOut(TransitionRun& run, std::int32_t dx, std::int32_t dy);
void ChopHalves(TransitionRun& run, bool across);
void MeshRows(TransitionRun& run, std::int32_t d);
void Ricochet(TransitionRun& run);

}  // namespace vantora
