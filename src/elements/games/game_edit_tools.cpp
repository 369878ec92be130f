// The design-time tools of the game views: what an editor's mouse would do to the world and the shapes. The
// player starts none of them; they are kept apart from the playing code.
#include <algorithm>
#include <limits>
#include <string>

#include "core/number.h"
#include "elements/element_reads.h"
#include "elements/games/game_background_view.h"
#include "elements/games/game_input_view.h"
#include "elements/games/game_shape_views.h"
#include "elements/games/game_sprite_view.h"
#include "graphics/graphics_window.h"
#include "graphics/presentation_windows.h"
#include "graphics/sprite.h"
#include "platform/screen_surface.h"
#include "presentation/element.h"
#include "presentation/resource_cache.h"

namespace vantora {

namespace {

// Besides the stroke width, this is the margin by which the line tool widens its saved area.
constexpr std::int32_t kToolPen = 2;

// Orders two corners so that left is not beyond right and top not below bottom, whichever way the
// mouse was dragged: (30, 5) and (10, 20) give {10, 5, 30, 20}.
host::Rect Normalised(host::Point a, host::Point b) {
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

host::Rect Inflated(const host::Rect& r, std::int32_t by) {
  return {r.left - by, r.top - by, r.right + by, r.bottom + by};
}

}  // namespace

// ---- Every game view ---------------------------------------------------------------------------------------

void GameViewBase::StartEditTool(std::string_view tool) { tool_.assign(tool); }

// The last point starts out equal to the press point, so the first move measures its delta from
// the press.
void GameViewBase::OnToolPress(std::int32_t x, std::int32_t y) {
  dragging_ = true;
  press_ = last_ = {x, y};
}

// The delta is the step since the previous call, not the distance from the press: a press at x 10
// followed by moves to 13 and 15 gives 3 and then 2. Without a drag it is zero, but the last point
// still follows the mouse.
bool GameViewBase::OnToolMove(std::int32_t x, std::int32_t y) {
  delta_ = dragging_ ? host::Point{x - last_.x, y - last_.y} : host::Point{};
  last_ = {x, y};
  return dragging_;
}

// Only a release on exactly the pressed pixel counts as a click. Dragging() is still true while
// OnToolClick runs.
void GameViewBase::OnToolRelease(std::int32_t x, std::int32_t y) {
  if (host::Point{x, y} == press_) OnToolClick();
  dragging_ = false;
}

// ---- Background: "move screen" -----------------------------------------------------------------------------

void GameBackgroundView::StartEditTool(std::string_view tool) {
  // The base stores the name that Tool() hands to the later mouse calls.
  GameViewBase::StartEditTool(tool);
  if (tool == "move screen") SetCursorByName("hand");
}

bool GameBackgroundView::OnToolMove(std::int32_t x, std::int32_t y) {
  // The base has to run first, because it computes the LastDelta() used for scrolling.
  const bool dragging = GameViewBase::OnToolMove(x, y);
  if (dragging && Tool() == "move screen") ScrollBy(LastDelta().x, LastDelta().y);
  return dragging;
}

// ---- Shapes and input: "move screen" -----------------------------------------------------------------------

void GameShapeView::StartEditTool(std::string_view tool) {
  GameViewBase::StartEditTool(tool);
  if (tool == "move screen") SetCursorByName("hand");
}

bool GameShapeView::OnToolMove(std::int32_t x, std::int32_t y) {
  const bool dragging = GameViewBase::OnToolMove(x, y);
  if (dragging && Tool() == "move screen") {
    if (SpriteManager* sprites = CurrentSpriteManager()) sprites->ScrollBackground(LastDelta().x, LastDelta().y);
    // scroll_ is a copy, so it is read again after the world has moved; otherwise the tools would
    // convert between window and world points with the old offset.
    RefreshScrollOffset();
  }
  return dragging;
}

void GameInputView::StartEditTool(std::string_view tool) {
  GameViewBase::StartEditTool(tool);
  if (tool == "move screen") SetCursorByName("hand");
}

bool GameInputView::OnToolMove(std::int32_t x, std::int32_t y) {
  const bool dragging = GameViewBase::OnToolMove(x, y);
  if (dragging && Tool() == "move screen") {
    SpriteManager* sprites = CurrentSpriteManager();
    // Without a sprite manager there is nothing to scroll, and "xpos" and "ypos" keep their
    // values.
    if (!sprites) return dragging;
    sprites->ScrollBackground(LastDelta().x, LastDelta().y);
    std::int32_t scrollX = 0, scrollY = 0;
    sprites->GetBackgroundOffset(scrollX, scrollY);
    // RunGameLoop takes its first scroll position from these two properties, so the place reached
    // by dragging is where the game begins.
    GetElement().WriteNumberProperty("xpos", static_cast<float>(scrollX));
    GetElement().WriteNumberProperty("ypos", static_cast<float>(scrollY));
  }
  return dragging;
}

// ---- Line: "move point" and "start line" -------------------------------------------------------------------

void GameLineView::StartEditTool(std::string_view tool) {
  // The shape's own version runs first, so "move screen" works for a line as well.
  GameShapeView::StartEditTool(tool);
  if (tool == "start line") SetCursorByName("pencil");
}

// Compares squared distances, which rank the points as the distances would without taking a root.
// The strict comparison keeps the lowest index among equally near points. With "point_count" 3 the
// items 0 and 1 are compared; with 1 or less the loop does not run.
std::int32_t GameLineView::NearestPoint(std::int32_t worldX, std::int32_t worldY) const {
  Element& element = GetElement();
  std::int32_t best = -1;
  std::int64_t bestDistance = std::numeric_limits<std::int64_t>::max();
  const std::int32_t count = ReadInteger(element, "point_count");
  for (std::int32_t i = 0; i + 1 < count; ++i) {
    // The subtraction is done in 64 bits, since two 32-bit coordinates can lie further apart than
    // 32 bits can hold.
    const std::int64_t dx = TruncateToInt32(element.GetNumberItem("x_points", i)) - std::int64_t{worldX};
    const std::int64_t dy = TruncateToInt32(element.GetNumberItem("y_points", i)) - std::int64_t{worldY};
    if (dx * dx + dy * dy < bestDistance) {
      bestDistance = dx * dx + dy * dy;
      best = i;
    }
  }
  return best;
}

void GameLineView::OnToolPress(std::int32_t x, std::int32_t y) {
  GameShapeView::OnToolPress(x, y);
  // The mouse comes in window pixels and the points are in world pixels, so the scroll offset is
  // added: x 50 in a world scrolled by 200 looks for a point near 250.
  if (Tool() == "move point") selected_ = NearestPoint(x + ScrollOffset().x, y + ScrollOffset().y);
}

bool GameLineView::OnToolMove(std::int32_t x, std::int32_t y) {
  const bool dragging = GameShapeView::OnToolMove(x, y);
  Element& element = GetElement();
  // The point moves by the mouse's step instead of jumping under the mouse, so the gap between the
  // two at the press remains. A selection of -1 means that no point was found.
  if (dragging && Tool() == "move point" && selected_ >= 0) {
    element.SetNumberItem("x_points", selected_, element.GetNumberItem("x_points", selected_) + LastDelta().x);
    element.SetNumberItem("y_points", selected_, element.GetNumberItem("y_points", selected_) + LastDelta().y);
  }
  // This does not depend on dragging: the line from the last point follows the mouse before a
  // button is pressed too.
  if (Tool() == "start line") {
    const host::WindowId window = CurrentGraphicsWindowHandle();
    const std::int32_t last = ReadInteger(element, "point_count") - 1;
    if (window == 0 || last < 0) return dragging;
    // From world to window pixels, the reverse of the conversion in OnToolPress.
    const host::Point from{TruncateToInt32(element.GetNumberItem("x_points", last)) - ScrollOffset().x,
                           TruncateToInt32(element.GetNumberItem("y_points", last)) - ScrollOffset().y};
    // The previous line is taken off the screen before the new area is captured; in the other
    // order the old line would be saved as part of the picture.
    band_.Restore(window);
    // Widening makes room for the pen's thickness: a line from (10, 40) to (30, 20) saves {8, 18,
    // 32, 42}.
    band_.Capture(window, Inflated(Normalised(from, {x, y}), kToolPen));
    host::SetPen(window, {host::PenStyle::kSolid, kToolPen, ToolColor()});
    host::MoveTo(window, from);
    host::LineTo(window, {x, y});
  }
  return dragging;
}

// Restoring needs both a window and the saved area, so it comes before Free. The area is freed and
// the selection dropped even when no window is left.
void GameLineView::OnToolRelease(std::int32_t x, std::int32_t y) {
  if (const host::WindowId window = CurrentGraphicsWindowHandle()) band_.Restore(window);
  band_.Free();
  selected_ = -1;
  GameShapeView::OnToolRelease(x, y);
}

// ---- Rectangle: "draw rectangle" ---------------------------------------------------------------------------

void GameRectangleView::StartEditTool(std::string_view tool) {
  GameShapeView::StartEditTool(tool);
  if (tool == "draw rectangle") SetCursorByName("pencil");
}

void GameRectangleView::OnToolPress(std::int32_t x, std::int32_t y) {
  GameShapeView::OnToolPress(x, y);
  // This corner stays fixed during the drag, while the mouse carries the opposite one.
  if (Tool() == "draw rectangle") corner_ = {x, y};
}

bool GameRectangleView::OnToolMove(std::int32_t x, std::int32_t y) {
  const bool dragging = GameShapeView::OnToolMove(x, y);
  const host::WindowId window = CurrentGraphicsWindowHandle();
  // Unlike "start line", this tool draws only while a drag is on.
  if (!dragging || Tool() != "draw rectangle" || window == 0) return dragging;
  const host::Rect box = Normalised(corner_, {x, y});
  // Each edge is a filled strip, with the right and bottom strips lying just outside the box. For
  // the box {10, 10, 50, 30} the top strip is {10, 10, 52, 12} and the bottom one {10, 30, 52,
  // 32}, long enough to reach under the right strip.
  const host::Rect edges[] = {
      {box.left, box.top, box.right + kToolPen, box.top + kToolPen},
      {box.left, box.bottom, box.right + kToolPen, box.bottom + kToolPen},
      {box.left, box.top, box.left + kToolPen, box.bottom + kToolPen},
      {box.right, box.top, box.right + kToolPen, box.bottom + kToolPen},
  };
  for (SavedScreenArea& edge : edges_) edge.Restore(window);
  for (std::size_t i = 0; i < edges_.size(); ++i) {
    edges_[i].Capture(window, edges[i]);
    host::FillSurfaceRect(window, edges[i], ToolColor());
  }
  return dragging;
}

void GameRectangleView::OnToolRelease(std::int32_t x, std::int32_t y) {
  if (const host::WindowId window = CurrentGraphicsWindowHandle())
    for (SavedScreenArea& edge : edges_) edge.Restore(window);
  for (SavedScreenArea& edge : edges_) edge.Free();
  GameShapeView::OnToolRelease(x, y);
}

// ---- Deleting properties -----------------------------------------------------------------------------------

void DeleteElementProperty(Element& element, std::int32_t n) {
  // The name is fetched before the item is removed, because afterwards index n no longer leads to
  // it.
  const String name = element.GetTextItem("properties", n);
  element.RemovePropertyItem("properties", n);
  element.RemoveProperty(name.View());
  element.WriteNumberProperty("property_count", element.ReadNumberProperty("property_count") - 1.0f);
}

void GameRectangleView::DeleteProperty(std::int32_t n) { DeleteElementProperty(GetElement(), n); }
void GameSpriteView::DeleteProperty(std::int32_t n) { DeleteElementProperty(GetElement(), n); }

}  // namespace vantora
