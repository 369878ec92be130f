// The effects that move blocks across the window: slides in and out, the two halves, the meshed rows and the
// bounce. What the screen already shows of a block is moved along screen to screen; only the parts coming into
// the window are painted, and whatever a block uncovers is repainted from the picture, so screen-drawn text on
// the path is wiped out.
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "presentation/transitions/transition_run.h"

namespace vantora {

namespace {

constexpr std::int32_t kStep = 4;

// A block travelling in a straight line from `start` over `distance` pixels, d a step (the last step may be
// shorter, so that it ends exactly where it should).
struct Traveller {
  TransitionRun::Block block;
  Point start;
  std::int32_t dx = 0;
  std::int32_t dy = 0;
  std::int32_t distance = 0;
  std::int32_t travelled = 0;

  bool Arrived() const { return travelled >= distance; }
  Point At(std::int32_t along) const { return {start.x + dx * along, start.y + dy * along}; }
  void Step(TransitionRun& run, std::int32_t d, bool entering) {
    const std::int32_t next = std::min(travelled + d, distance);
    run.MoveBlock(block, At(travelled), At(next), entering);
    travelled = next;
  }
};

// Steps every traveller together, one pause a step, until all have arrived.
void Travel(TransitionRun& run, std::vector<Traveller>& travellers, std::int32_t d, bool entering) {
  for (;;) {
    bool moved = false;
    for (Traveller& t : travellers) {
      if (t.Arrived() || t.block.home.width <= 0 || t.block.home.height <= 0) continue;
      t.Step(run, d, entering);
      moved = true;
    }
    if (!moved) return;
    run.Pause(1);
  }
}

// The repaint of the margin that a moving effect may have left around its rectangle.
void InvalidateAround(TransitionRun& run, bool acrossMargin, bool downMargin) {
  const std::int32_t mx = acrossMargin ? kStep : 0, my = downMargin ? kStep : 0;
  run.Invalidate({run.Left() - mx, run.Top() - my, run.AreaWidth() + 2 * mx, run.AreaHeight() + 2 * my});
}

}  // namespace

void SlideIn(TransitionRun& run, std::int32_t dx, std::int32_t dy) {
  const std::int32_t left = run.Left(), top = run.Top();
  // How far the block travels to come from fully outside the window in that axis.
  const std::int32_t distanceX = dx > 0 ? left + run.AreaWidth() : run.WindowWidth() - left;
  const std::int32_t distanceY = dy > 0 ? top + run.AreaHeight() : run.WindowHeight() - top;
  const std::int32_t distance = dx == 0 ? distanceY : dy == 0 ? distanceX : std::min(distanceX, distanceY);
  std::vector<Traveller> travellers{{.block = {run.Area()},
                                     .start = {left - dx * distance, top - dy * distance},
                                     .dx = dx,
                                     .dy = dy,
                                     .distance = distance}};
  Travel(run, travellers, kStep, true);
  InvalidateAround(run, dx != 0, dy != 0);
}

void SlideOut(TransitionRun& run, std::int32_t dx, std::int32_t dy) {
  const std::int32_t left = run.Left(), top = run.Top();
  // Until the block is outside the window in every axis it moves along.
  const std::int32_t distanceX = dx == 0 ? 0 : dx > 0 ? run.WindowWidth() - left : left + run.AreaWidth();
  const std::int32_t distanceY = dy == 0 ? 0 : dy > 0 ? run.WindowHeight() - top : top + run.AreaHeight();
  std::vector<Traveller> travellers{
      {.block = {run.Area()}, .start = {left, top}, .dx = dx, .dy = dy, .distance = std::max(distanceX, distanceY)}};
  Travel(run, travellers, kStep, false);
}

void ChopHalves(TransitionRun& run, bool across) {
  const std::int32_t left = run.Left(), top = run.Top(), width = run.AreaWidth(), height = run.AreaHeight();
  std::vector<Traveller> halves;
  if (across) {
    const std::int32_t first = width / 2;
    halves.push_back(
        {.block = {{left, top, first, height}}, .start = {-first, top}, .dx = 1, .distance = left + first});
    halves.push_back({.block = {{left + first, top, width - first, height}},
                      .start = {run.WindowWidth(), top},
                      .dx = -1,
                      .distance = run.WindowWidth() - (left + first)});
  } else {
    const std::int32_t first = height / 2;
    halves.push_back({.block = {{left, top, width, first}}, .start = {left, -first}, .dy = 1, .distance = top + first});
    halves.push_back({.block = {{left, top + first, width, height - first}},
                      .start = {left, run.WindowHeight()},
                      .dy = -1,
                      .distance = run.WindowHeight() - (top + first)});
  }
  Travel(run, halves, kStep, true);
  InvalidateAround(run, across, !across);
}

void MeshRows(TransitionRun& run, std::int32_t d) {
  const std::int32_t left = run.Left(), width = run.AreaWidth();
  std::vector<Traveller> rows;
  rows.reserve(static_cast<std::size_t>(run.AreaHeight()));
  for (std::int32_t i = 0; i < run.AreaHeight(); ++i) {
    const std::int32_t y = run.Top() + i;
    // Rows alternate: from the left edge moving right, from the right edge moving left.
    if (i % 2 == 0)
      rows.push_back({.block = {{left, y, width, 1}}, .start = {-width, y}, .dx = 1, .distance = left + width});
    else
      rows.push_back({.block = {{left, y, width, 1}},
                      .start = {run.WindowWidth(), y},
                      .dx = -1,
                      .distance = run.WindowWidth() - left});
  }
  Travel(run, rows, d, true);
  InvalidateAround(run, true, false);
}

void Ricochet(TransitionRun& run) {
  const std::int32_t left = run.Left(), top = run.Top(), width = run.AreaWidth(), height = run.AreaHeight();
  // Where the block touches the right and the bottom edge, and how far its place lies from them.
  const std::int32_t touchRight = run.WindowWidth() - width, touchBottom = run.WindowHeight() - height;
  const std::int32_t gapX = touchRight - left, gapY = touchBottom - top;
  struct Leg {
    Point start;
    std::int32_t dx, dy;
    std::int32_t endX;
  };
  std::array<Leg, 3> legs{};
  Point bounce;  // the end of the first leg, which fixes its line
  if (gapX < gapY) {
    // Off the bottom edge, then the right edge.
    const std::int32_t x1 = touchRight - (gapY - gapX);
    bounce = {x1, touchBottom};
    legs[1] = {{x1, touchBottom}, 1, -1, touchRight};
    legs[2] = {{touchRight, top + gapX}, -1, -1, left};
  } else {
    // Off the right edge, then the bottom edge.
    const std::int32_t y1 = touchBottom - (gapX - gapY);
    bounce = {touchRight, y1};
    legs[1] = {{touchRight, y1}, -1, 1, left + gapY};
    legs[2] = {{left + gapY, touchBottom}, -1, -1, left};
  }
  // The first leg comes in down-right along y = x + c, from where the block is fully left of the window or
  // fully above it, whichever point comes later on the line.
  const std::int32_t c = bounce.y - bounce.x;
  const std::int32_t entryX = std::max(-width, -height - c);
  legs[0] = {{entryX, entryX + c}, 1, 1, bounce.x};

  const TransitionRun::Block block{run.Area()};
  Point shown = legs[0].start;
  for (const Leg& leg : legs) {
    // Each leg starts from its own start point and steps while the block has not reached its end value of x,
    // so a last step may pass it by less than a step; the final repaint puts the block in place.
    Point at = leg.start;
    while (leg.dx > 0 ? at.x < leg.endX : at.x > leg.endX) {
      const Point next{at.x + leg.dx * kStep, at.y + leg.dy * kStep};
      run.MoveBlock(block, shown, next, true);
      shown = at = next;
      run.Pause(1);
    }
  }
  InvalidateAround(run, true, true);
}

}  // namespace vantora
