// The render passes: bound, wire, quick (front-to-back scan lines with span coverage) and photorealistic (per
// pixel: depth-sorted polygons, per-pixel light, smooth normals, translucency and the background behind).
#include <algorithm>
#include <cmath>

#include "core/number.h"
#include "core/status_log.h"
#include "core/value_arrays.h"
#include "graphics/graphics_window.h"
#include "graphics/presentation_windows.h"
#include "graphics/progress.h"
#include "presentation/play_state.h"
#include "presentation/presentation_pump.h"
#include "render3d/depth_order.h"
#include "render3d/polygon.h"
#include "render3d/span_coverage.h"
#include "render3d/world.h"
#include "script/objects/object_lists.h"

namespace vantora {

namespace {

// One render at a time for the whole program: progress reports and pumped timers may ask for another.
bool renderBusy = false;

// Clears the flag on every way out of a render. It does not test the flag itself and cannot be
// nested, so Render must check renderBusy before making one.
class BusyGuard {
 public:
  BusyGuard() { renderBusy = true; }
  ~BusyGuard() { renderBusy = false; }
  BusyGuard(const BusyGuard&) = delete;
  BusyGuard& operator=(const BusyGuard&) = delete;
};

Rgb ToRgb(const Rgbf& c) {
  auto byte = [](float v) { return static_cast<std::uint8_t>(TruncateClamped(v, 0, 255)); };
  return {byte(c.red), byte(c.green), byte(c.blue)};
}

}  // namespace

void World3D::RenderAll(RenderMode mode) {
  // Works on a copy, because procedures run during the render may add or remove polygons.
  const std::vector<Polygon*> polygons(polygons_.begin(), polygons_.end());
  Render(polygons, mode);
}

void World3D::RenderList(ObjectArray& list, RenderMode mode) {
  std::vector<Object*> found;
  list.CollectByType("Polygon", found);
  std::vector<Polygon*> polygons;
  // The cast drops anything listed under the type name that is not a Polygon. Polygons of other
  // worlds are left out later, by Render.
  for (Object* object : found)
    if (auto* polygon = dynamic_cast<Polygon*>(object)) polygons.push_back(polygon);
  Render(polygons, mode);
}

// Empty when no polygon of the last render passed preparation.
std::optional<FloatBounds> World3D::OutputBounds() const {
  return boundsValid_ ? std::optional(outputBounds_) : std::nullopt;
}

void World3D::ExtendBounds(const FloatBounds& bounds) {
  // The first polygon sets the rectangle. Merging it with the old values instead would carry over
  // the area of an earlier render.
  if (!boundsValid_) {
    outputBounds_ = bounds;
    boundsValid_ = true;
    return;
  }
  outputBounds_.left = std::min(outputBounds_.left, bounds.left);
  outputBounds_.top = std::min(outputBounds_.top, bounds.top);
  outputBounds_.right = std::max(outputBounds_.right, bounds.right);
  outputBounds_.bottom = std::max(outputBounds_.bottom, bounds.bottom);
}

void World3D::InvalidateOutput() {
  GraphicsWindow* window = GetCurrentGraphicsWindow();
  if (!window) return;
  // A repainted background changes the whole viewport, so it takes precedence over the polygon
  // bounds, and its flag is used up by this one call.
  if (backgroundPainted_) {
    // The differences are taken in 64 bits, so extreme viewport edges cannot overflow.
    window->InvalidateArea(viewport_.left, viewport_.top, std::int64_t{viewport_.right} - viewport_.left,
                           std::int64_t{viewport_.bottom} - viewport_.top);
    backgroundPainted_ = false;
  } else if (boundsValid_) {
    window->InvalidateFloatRect(outputBounds_.left, outputBounds_.top, outputBounds_.right, outputBounds_.bottom);
  }
}

// The scene belongs to the top-level window, so a child window is judged by its topmost parent. A
// chain that ends without one counts as not shown.
bool World3D::StillShown(const GraphicsWindow& window) const {
  const GraphicsWindow* top = &window;
  while (top && !top->IsTopLevel()) top = top->Parent();
  return top && top->Scene().get() == this && window.HasPixels();
}

void World3D::Render(std::span<Polygon* const> polygons, RenderMode mode) {
  // A nested request is dropped without an error; it is not queued.
  if (renderBusy) return;
  const BusyGuard busy;
  // The world, the window and every listed polygon stay alive while the render uses them, whatever the progress
  // procedure or a pumped timer does; the render ends once the window no longer shows this world.
  const std::shared_ptr<World3D> keepWorld = weak_from_this().lock();
  const Ref<GraphicsWindow> window(GetCurrentGraphicsWindow());
  std::vector<Ref<Polygon>> held;
  held.reserve(polygons.size());
  // Polygons of another world are skipped, since their vertex numbers refer to a different pool.
  for (Polygon* polygon : polygons)
    if (polygon && polygon->World().get() == this) held.emplace_back(polygon);

  boundsValid_ = false;
  if (ProgressReporter* progress = GetProgressReporter()) progress->ShowStatus("Preparing polygons...");
  // The flags must be reset while the old list still names its polygons.
  for (Polygon* listed : renderList_) listed->rendered_ = false;
  renderList_.clear();
  // Prepare adds to the vertex normals, so sums left from the previous render would tilt the
  // smooth shading.
  ClearVertexNormals();
  const bool sorted = mode == RenderMode::kQuick || mode == RenderMode::kPhoto;
  DepthOrder<Polygon*> order;
  const auto total = static_cast<std::int64_t>(held.size());
  bool gone = false;
  for (std::int64_t i = 0; i < total; ++i) {
    // Reporting can run script code, so the window is tested again right after it, and each
    // polygon's world before use.
    ReportProgress(i, total);
    if (!window || !StillShown(*window)) {
      gone = true;
      break;
    }
    Polygon& polygon = *held[std::size_t(i)];
    if (!polygon.World() || !polygon.Prepare(*this, static_cast<std::int32_t>(mode))) continue;
    if (sorted)
      order.Insert(viewSign_ * polygon.Centre().z, &polygon);
    else
      renderList_.push_back(&polygon);
    ExtendBounds(polygon.ScreenBounds());
  }
  if (sorted) renderList_ = order.Items();
  for (Polygon* listed : renderList_) listed->rendered_ = true;
  EndBusyStatus();
  // Stops before any drawing. The render list and bounds already describe the polygons prepared so
  // far.
  if (gone || ScriptsMustStop()) return;

  // Holds back screen updates while drawing; the changed area is invalidated once, after the mode
  // is restored.
  window->PushUpdateMode(UpdateMode::kNone);
  switch (mode) {
    case RenderMode::kWire:
      // Drawn from last to first, so the wires of the first listed polygon end up on top.
      for (auto at = renderList_.rbegin(); at != renderList_.rend(); ++at) (*at)->DrawWire(*window);
      break;
    case RenderMode::kQuick:
      RenderQuick(*window);
      break;
    case RenderMode::kPhoto:
      RenderPhoto(*window);
      break;
    // Draws nothing: the bounds gathered during preparation are the result.
    case RenderMode::kBound:
      break;
  }
  window->PopUpdateMode(false);
  if (StillShown(*window)) InvalidateOutput();
}

void World3D::RenderQuick(GraphicsWindow& window) {
  if (ProgressReporter* progress = GetProgressReporter()) progress->ShowStatus("Quick rendering...");
  // The viewport may be larger than this window's picture (a child shares its parent's world).
  const std::int32_t clipLeft = std::max(viewport_.left, 0);
  const std::int32_t clipRight = std::min(viewport_.right, window.Width());
  const std::int32_t lastLine = std::min(viewport_.bottom, window.Height());
  SpanCoverage coverage;
  // A copy, because a polygon removed during a progress report could change renderList_ under the
  // loop. Render's references keep the copied pointers valid.
  const std::vector<Polygon*> list = renderList_;
  for (std::int32_t y = std::max(viewport_.top, 0); clipLeft < clipRight && y < lastLine; ++y) {
    // Coverage belongs to a single line and must start empty on each.
    coverage.Clear();
    ReportProgress(y, viewport_.bottom);
    if (!StillShown(window)) break;
    for (Polygon* polygon : list) {
      if (polygon->ScanLine(*this, y)) polygon->FillVisibleSpans(*this, coverage, y, window, clipLeft, clipRight);
      // Once the line is covered from edge to edge the farther polygons cannot show, so they are
      // not scanned. Both columns given are inclusive.
      if (coverage.IsCovered(viewport_.left, viewport_.right - 1)) break;
    }
    if (ScriptsMustStop()) break;
  }
  EndBusyStatus();
}

void World3D::RenderPhoto(GraphicsWindow& window) {
  if (window.Format() == PixelFormat::kIndex8 && !IsRunning())
    ReportWarning("Use more than 256 colors for best 3D speed and quality");
  ShowBusyStatus("Photorealistic rendering...");
  const std::int32_t clipLeft = std::max(viewport_.left, 0);
  const std::int32_t clipRight = std::min(viewport_.right, window.Width());
  const std::int32_t lastLine = std::min(viewport_.bottom, window.Height());
  const std::vector<Polygon*> list = renderList_;
  std::vector<Polygon*> line;
  std::vector<Polygon*> pixel;
  RealArray keys;
  for (std::int32_t y = std::max(viewport_.top, 0); clipLeft < clipRight && y < lastLine; ++y) {
    // Scripts and timers get their turn only here and in the progress report, before the line is
    // scanned. The spans and depths stored in the polygons therefore stay valid until the line is
    // finished.
    if (PumpAndCheckBreak() != 0 || !StillShown(window)) break;
    line.clear();
    ReportProgress(y, viewport_.bottom);
    if (!StillShown(window)) break;
    for (Polygon* polygon : list) {
      // A smooth polygon whose smooth scan finds nothing, and one without phong, use the flat
      // scan. The later scan replaces the spans of the earlier one.
      const bool spans = (polygon->phong_ != 0 && polygon->ScanLineSmooth(*this, y)) || polygon->ScanLine(*this, y);
      if (spans) line.push_back(polygon);
    }
    // A line without polygons keeps its background untouched.
    if (line.empty()) continue;
    for (std::int32_t x = clipLeft; x < clipRight; ++x) {
      pixel.clear();
      keys.Clear();
      for (Polygon* polygon : line) {
        if (!polygon->CoversX(x)) continue;
        // DepthAt also stores the depth in the polygon, and ShadePixel reads it below for the same
        // pixel.
        const float key = polygon->DepthAt(*this, x, y) * viewSign_;
        // keys and pixel are filled at the same index, so the polygons end up sorted from near to
        // far at this pixel, even where they cut through each other.
        const std::size_t at = keys.SortedPosition(key);
        keys.Insert(at, key);
        pixel.insert(pixel.begin() + static_cast<std::ptrdiff_t>(at), polygon);
      }
      if (pixel.empty()) continue;
      float transmission = 1;
      Rgbf accumulator;
      window.SetPixelCursor(x, y);
      for (Polygon* polygon : pixel) {
        transmission = polygon->ShadePixel(*this, accumulator, x, y, transmission);
        // An opaque polygon ends the walk, since nothing behind it can show.
        if (transmission == 0) break;
      }
      // What still passes through shows the picture as it was before: with 0.25 left, a white
      // background adds 63.75 to each channel.
      if (transmission > 0) {
        window.SetPixelCursor(x, y);
        const Rgb behind = window.ReadPixelAtCursor();
        accumulator.red += transmission * behind.red;
        accumulator.green += transmission * behind.green;
        accumulator.blue += transmission * behind.blue;
      }
      window.SetDrawColor(ToRgb(accumulator));
      // The cursor is set again before writing, so the write does not depend on where the read
      // left it.
      window.SetPixelCursor(x, y);
      window.WritePixelAtCursor();
    }
  }
  EndBusyStatus();
}

}  // namespace vantora
