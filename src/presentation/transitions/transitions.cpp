/*
 * Maps a transition name to an effect with fixed parameters and runs it on the part of a rectangle
 * that lies inside the window. The on and off entry points share one path: clip, look the name up
 * in a constant table, step through the effect, then invalidate the clipped rectangle. Effects
 * copy from the window's picture, so the new content has to be in the picture before a run starts;
 * showing a bitmap does that copying itself and then joins the same path. Nothing is kept between
 * calls, and a call returns after the effect's last step.
 */
#include "presentation/transitions/transitions.h"

#include <array>

#include "graphics/bitmap.h"
#include "presentation/transitions/transition_run.h"

namespace vantora {

namespace {

// Selects the case in RunEffect and with it the meaning of a and b. That switch has no default, so
// a new family needs its own case there or it draws nothing.
enum class Family {
  kCells,          // a: cell width, b: cell height
  kGrowingRing,    //
  kShrinkingRing,  //
  kInterlace,      // a: passes, b: pause
  kBlindsDown,     // a: band height, b: pause
  kBlindsUp,       // a: band height, b: pause
  kRolling,        // a: strip rows
  kWipeRight,      // b: pause
  kWipeLeft,       // b: pause
  kSlide,          // a, b: direction of travel in x and y when revealing; removing slides go the same way
  kChop,           // a: 1 across, 0 down
  kMesh,           // a: pixels a step
  kRicochet,       //
};

// The defaults let an entry such as "Radial" give just a name and a family and still work in both
// directions. The direction flags come last, so an entry that limits them must write a and b too,
// as "Rolling" does with 30, 0, true, false.
struct Transition {
  std::string_view name;
  Family family;
  std::int32_t a = 0;
  std::int32_t b = 0;
  bool on = true;
  bool off = true;
};

// Stored projects spell "Richochet" this way.
constexpr std::array<Transition, 33> kTransitions{{
    {"Particle", Family::kCells, 4, 4},
    {"Wide particle", Family::kCells, 16, 4},
    {"Big particle", Family::kCells, 8, 8},
    {"Radial", Family::kGrowingRing},
    {"Inward radial", Family::kShrinkingRing},
    {"Interlace", Family::kInterlace, 10, 6},
    {"Long interlace", Family::kInterlace, 20, 6},
    {"Fast interlace", Family::kInterlace, 10, 3},
    {"Shutter", Family::kBlindsDown, 12, 6},
    {"Short shutter", Family::kBlindsDown, 6, 4},
    {"Fast shutter", Family::kBlindsDown, 9, 2},
    {"Shutter up", Family::kBlindsUp, 10, 5},
    {"Short shutter up", Family::kBlindsUp, 6, 4},
    {"Fast shutter up", Family::kBlindsUp, 9, 2},
    {"Rolling", Family::kRolling, 30, 0, true, false},
    {"Short roll", Family::kRolling, 15, 0, true, false},
    {"Wipe right", Family::kWipeRight, 0, 1},
    {"Wipe left", Family::kWipeLeft, 0, 1},
    {"Wipe right slow", Family::kWipeRight, 0, 2},
    {"Wipe left slow", Family::kWipeLeft, 0, 2},
    {"Slide down", Family::kSlide, 0, 1},
    {"Slide up", Family::kSlide, 0, -1},
    {"Slide right", Family::kSlide, 1, 0},
    {"Slide left", Family::kSlide, -1, 0},
    {"Slide down right", Family::kSlide, 1, 1},
    {"Slide down left", Family::kSlide, -1, 1},
    {"Slide up right", Family::kSlide, 1, -1},
    {"Slide up left", Family::kSlide, -1, -1},
    {"Chop down", Family::kChop, 0, 0, true, false},
    {"Chop across", Family::kChop, 1, 0, true, false},
    {"Mesh across", Family::kMesh, 8, 0, true, false},
    {"Fast mesh", Family::kMesh, 20, 0, true, false},
    {"Richochet", Family::kRicochet, 0, 0, true, false},
}};

const Transition* FindTransition(std::string_view name, TransitionDirection direction) {
  for (const Transition& t : kTransitions) {
    if (t.name != name) continue;
    // Names occur once in the table, so a match in the wrong direction ends the search: "Mesh
    // across" with kOff gives null. The pointer refers to the constant table and stays valid.
    return (direction == TransitionDirection::kOn ? t.on : t.off) ? &t : nullptr;
  }
  return nullptr;
}

void RunEffect(const Transition& t, TransitionDirection direction, TransitionRun& run) {
  // Meaningful just for the families whose b is a pause. For a slide with b = -1 the cast wraps to
  // 65535, but the slide case reads t.b itself.
  const auto pause = static_cast<std::uint16_t>(t.b);
  switch (t.family) {
    case Family::kCells:
      return CellDissolve(run, t.a, t.b);
    case Family::kGrowingRing:
      return GrowingRing(run);
    case Family::kShrinkingRing:
      return ShrinkingRing(run);
    case Family::kInterlace:
      // The duration does not depend on the height: "Interlace" makes 10 passes of 6 ticks, about
      // 600 ms.
      return InterlacedRows(run, t.a, pause);
    case Family::kBlindsDown:
      return Blinds(run, t.a, pause, false);
    case Family::kBlindsUp:
      return Blinds(run, t.a, pause, true);
    case Family::kRolling:
      return RollingStrip(run, t.a);
    case Family::kWipeRight:
      return Wipe(run, false, pause);
    case Family::kWipeLeft:
      return Wipe(run, true, pause);
    case Family::kSlide:
      // The one family that treats the directions differently; the others draw the same steps for
      // revealing and removing.
      return direction == TransitionDirection::kOn ? SlideIn(run, t.a, t.b) : SlideOut(run, t.a, t.b);
    case Family::kChop:
      return ChopHalves(run, t.a != 0);
    case Family::kMesh:
      return MeshRows(run, t.a);
    case Family::kRicochet:
      return Ricochet(run);
  }
}

// The rectangle cut to the window's picture; nothing when empty.
std::optional<PixelRect> ClipToWindow(const PixelRect& area, const TransitionCanvas& canvas) {
  const std::int64_t left = std::max<std::int64_t>(area.x, 0), top = std::max<std::int64_t>(area.y, 0);
  // Added in 64 bits, so a far-off x plus a large width cannot overflow. With x = -20 and width
  // 100 in a 640 wide window, left is 0 and right is 80, leaving a width of 80.
  const std::int64_t right = std::min<std::int64_t>(std::int64_t{area.x} + area.width, canvas.Width());
  const std::int64_t bottom = std::min<std::int64_t>(std::int64_t{area.y} + area.height, canvas.Height());
  if (right <= left || bottom <= top) return std::nullopt;
  return PixelRect{static_cast<std::int32_t>(left), static_cast<std::int32_t>(top),
                   static_cast<std::int32_t>(right - left), static_cast<std::int32_t>(bottom - top)};
}

void RunTransition(const PixelRect& area, std::string_view name, TransitionDirection direction,
                   TransitionCanvas& canvas) {
  const std::optional<PixelRect> clipped = ClipToWindow(area, canvas);
  if (!clipped) return;
  if (canvas.EffectsAvailable()) {
    if (const Transition* t = FindTransition(name, direction)) {
      TransitionRun run(canvas, *clipped);
      RunEffect(*t, direction, run);
    }
  }
  // Also completes what an effect leaves undrawn: "Particle" on an area 18 pixels wide has 18 / 4
  // / 5 = 0 blocks across, so the picture appears through this call alone.
  canvas.Invalidate(*clipped);
}

}  // namespace

bool IsTransitionName(std::string_view name, TransitionDirection direction) {
  return FindTransition(name, direction) != nullptr;
}

bool TransitionsAvailable(const TransitionCanvas& canvas) { return canvas.EffectsAvailable(); }

void RunTransitionOn(const PixelRect& area, std::string_view name, TransitionCanvas& canvas) {
  RunTransition(area, name, TransitionDirection::kOn, canvas);
}

void RunTransitionOff(const PixelRect& area, std::string_view name, TransitionCanvas& canvas) {
  RunTransition(area, name, TransitionDirection::kOff, canvas);
}

bool ShowBitmapWithTransition(Bitmap& bitmap, std::int32_t x, std::int32_t y, std::string_view name,
                              TransitionCanvas& canvas) {
  if (!canvas.EffectsAvailable()) return false;
  Bitmap& picture = canvas.Picture();
  PixelRect area{x, y, bitmap.Width(), bitmap.Height()};
  std::int32_t srcX = 0, srcY = 0;
  // True although nothing is shown: false would ask the caller to draw the bitmap itself, and none
  // of it lies in the window. The transparency is still untouched here, so there is nothing to
  // undo.
  if (!picture.ClipToBitmap(area, srcX, srcY)) return true;
  picture.InheritTransparency(bitmap);
  // Every name, "Fade on" too, finds the picture copied before the reveal.
  if (picture.HasPixels() && bitmap.HasPixels()) {
    for (std::int32_t row = 0; row < area.height; ++row) {
      const std::uint8_t* from = bitmap.PixelAddress(srcX, srcY + row);
      std::uint8_t* to = picture.PixelAddress(area.x, area.y + row);
      if (from && to) picture.ConvertRow(from, to, bitmap.Format(), picture.Format(), area.width);
    }
  }
  RunTransitionOn(area, name, canvas);
  // Must follow the row conversion, which depends on the setting taken over from the bitmap. The
  // picture ends with transparency off, whatever it had before.
  picture.SetTransparency(false);
  return true;
}

}  // namespace vantora
