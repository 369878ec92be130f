#include "presentation/transitions/transition_run.h"

#include <algorithm>
#include <array>
#include <optional>

#include "core/status_log.h"

namespace vantora {

namespace {

// Rectangles as 64-bit edges, so that blocks far outside the window cannot overflow.
struct Edges {
  std::int64_t left, top, right, bottom;
  bool Empty() const { return right <= left || bottom <= top; }
};

Edges ToEdges(const PixelRect& r) { return {r.x, r.y, std::int64_t{r.x} + r.width, std::int64_t{r.y} + r.height}; }

// Only called on pieces of rectangles that came in as PixelRects, so the values fit.
PixelRect ToRect(const Edges& e) {
  return {static_cast<std::int32_t>(e.left), static_cast<std::int32_t>(e.top),
          static_cast<std::int32_t>(e.right - e.left), static_cast<std::int32_t>(e.bottom - e.top)};
}

Edges Intersect(const Edges& a, const Edges& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

Edges Shifted(const Edges& e, std::int64_t dx, std::int64_t dy) {
  return {e.left + dx, e.top + dy, e.right + dx, e.bottom + dy};
}

// What is left of a after taking b away: at most four pieces, the bands above and below b, then the pieces
// beside it.
struct Pieces {
  std::array<Edges, 4> items{};
  std::size_t count = 0;
  void Add(const Edges& e) {
    if (!e.Empty()) items[count++] = e;
  }
};

Pieces Subtract(const Edges& a, const Edges& b) {
  Pieces pieces;
  if (a.Empty()) return pieces;
  const Edges i = Intersect(a, b);
  if (i.Empty()) {
    pieces.Add(a);
    return pieces;
  }
  pieces.Add({a.left, a.top, a.right, i.top});
  pieces.Add({a.left, i.bottom, a.right, a.bottom});
  pieces.Add({a.left, i.top, i.left, i.bottom});
  pieces.Add({i.right, i.top, a.right, i.bottom});
  return pieces;
}

// A rectangle moved to a point, cut so that it reads inside the picture and lands inside the screen, which have
// the same size: what is read and where it lands; nothing when nothing is left.
struct Move {
  PixelRect read;
  Point to;
};
std::optional<Move> CutMove(const PixelRect& source, Point to, std::int32_t width, std::int32_t height) {
  const Edges window{0, 0, width, height};
  const std::int64_t dx = std::int64_t{to.x} - source.x, dy = std::int64_t{to.y} - source.y;
  const Edges from = Intersect(ToEdges(source), window);
  if (from.Empty()) return std::nullopt;
  const Edges onScreen = Intersect(Shifted(from, dx, dy), window);
  if (onScreen.Empty()) return std::nullopt;
  return Move{ToRect(Shifted(onScreen, -dx, -dy)),
              {static_cast<std::int32_t>(onScreen.left), static_cast<std::int32_t>(onScreen.top)}};
}

}  // namespace

void TransitionRun::PaintInArea(const PixelRect& area) {
  const Edges cut = Intersect(ToEdges(area), ToEdges(area_));
  if (!cut.Empty()) Paint(ToRect(cut));
}

void TransitionRun::PaintMoved(const PixelRect& source, Point to) {
  if (const std::optional<Move> move = CutMove(source, to, width_, height_)) canvas_.PaintPicture(move->read, move->to);
}

void TransitionRun::CopyScreen(const PixelRect& source, Point to) {
  if (const std::optional<Move> move = CutMove(source, to, width_, height_)) canvas_.CopyScreen(move->read, move->to);
}

void TransitionRun::Invalidate(const PixelRect& area) {
  const Edges cut = Intersect(ToEdges(area), Edges{0, 0, width_, height_});
  if (!cut.Empty()) canvas_.Invalidate(ToRect(cut));
}

void TransitionRun::Pause(std::uint16_t ticks) {
  canvas_.Present();
  const std::optional<std::uint32_t> start = canvas_.Ticks();
  if (!start) return;
  // Measured from this pause's own start: a pause of 1 lasts until the next tick.
  while (!ScriptsMustStop()) {
    const std::optional<std::uint32_t> now = canvas_.Ticks();
    if (!now || *now - *start >= ticks) return;
    canvas_.SleepUntilTick(*start + ticks);
  }
}

void TransitionRun::MoveBlock(const Block& block, Point from, Point to, bool entering) {
  const std::int32_t w = block.home.width, h = block.home.height;
  const Edges window{0, 0, width_, height_};
  const Edges oldArea{from.x, from.y, std::int64_t{from.x} + w, std::int64_t{from.y} + h};
  const Edges newArea{to.x, to.y, std::int64_t{to.x} + w, std::int64_t{to.y} + h};

  CopyScreen({from.x, from.y, w, h}, to);

  if (entering) {
    // In block coordinates: what the window shows of the block at its new place and what it showed before.
    const Edges shownNow = Shifted(Intersect(newArea, window), -std::int64_t{to.x}, -std::int64_t{to.y});
    const Edges shownBefore = Shifted(Intersect(oldArea, window), -std::int64_t{from.x}, -std::int64_t{from.y});
    const Pieces pieces = Subtract(shownNow, shownBefore);
    for (std::size_t i = 0; i < pieces.count; ++i) {
      const Edges& p = pieces.items[i];
      PaintMoved(ToRect(Shifted(p, block.home.x, block.home.y)),
                 {static_cast<std::int32_t>(to.x + p.left), static_cast<std::int32_t>(to.y + p.top)});
    }
  }

  // Whatever the block uncovered shows the picture again (text drawn on the screen there is gone).
  const Pieces uncovered = Subtract(Intersect(oldArea, window), newArea);
  for (std::size_t i = 0; i < uncovered.count; ++i) Paint(ToRect(uncovered.items[i]));
}

}  // namespace vantora
