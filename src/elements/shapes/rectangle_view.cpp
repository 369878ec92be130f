/*
 * Fills a rectangle in one colour or row by row in a gradient, lays the border over it and reveals
 * the result. Display saves what lies beneath before it draws. Both Display and DrawBorder reserve
 * their colours first, then realise the palette, then draw; DrawBorder finds the window and
 * reserves its greys itself, so it also works when called without Display. Positions and sizes are
 * widened to 64 bits so that their sums cannot overflow.
 */
#include "elements/shapes/rectangle_view.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "elements/element_reads.h"
#include "elements/view_drawing.h"
#include "graphics/presentation_windows.h"

namespace vantora {

namespace {

// The four greys of a border, as the bevel sees them.
struct BorderGreys {
  std::uint8_t left, right, top, bottom;
};
// Raised for "border_bevel" 0 and sunken for 1; other values look raised.
constexpr BorderGreys kRaised{220, 100, 240, 80};
constexpr BorderGreys kSunken{100, 220, 80, 240};

constexpr Rgb Grey(std::uint8_t level) { return {level, level, level}; }

// Channel of gradient row i of h: (h - i) x top / h + i x bottom / h, each division truncated.
std::uint8_t GradientChannel(std::int64_t top, std::int64_t bottom, std::int64_t i, std::int64_t h) {
  // From 200 to 100 over 4 rows, row 1 gives 150 + 25 = 175 and row 3 gives 50 + 75 = 125, one
  // step short of the bottom colour. The weights add up to h, so the sum stays within 255. h must
  // not be 0, which holds because the caller's loop is empty for such a height.
  return static_cast<std::uint8_t>((h - i) * top / h + (i * bottom) / h);
}

Rgb GradientRow(Rgb top, Rgb bottom, std::int64_t i, std::int64_t h) {
  return {GradientChannel(top.red, bottom.red, i, h), GradientChannel(top.green, bottom.green, i, h),
          GradientChannel(top.blue, bottom.blue, i, h)};
}

}  // namespace

void RectangleView::SaveSurroundings() {
  // Positions near the ends of the 32-bit range would overflow when widened, so the sums are made
  // in 64 bits and held to that range here. An element at 10, 10 of 100 x 50 is captured as 8, 8
  // of 104 x 54.
  const auto cut = [](std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
  };
  SavedArea().Capture(cut(std::int64_t{Left()} - 2), cut(std::int64_t{Top()} - 2), cut(std::int64_t{Width()} + 4),
                      cut(std::int64_t{Height()} + 4));
}

std::int32_t RectangleView::Display() {
  Element& element = GetElement();
  GraphicsWindow* window = GetCurrentGraphicsWindow();
  if (!window) return 0;
  const Ref<GraphicsWindow> hold(window);
  if (!ReadFlag(element, "no_undisplay") && !ReadFlag(element, "background")) SaveSurroundings();
  const std::int64_t left = Left(), top = Top(), width = Width(), height = Height();
  if (ReadFlag(element, "filled")) {
    const bool stipple = ReadFlag(element, "transparent");
    // The gradient needs this colour too: its rows start from fill.rgb.
    const ReservedColor fill = ReserveColor(*window, PaletteClient(), ReadColor(element, "top"));
    if (ReadFlag(element, "gradient")) {
      // Only the rows inside the picture take palette slots; the others would draw nothing.
      const Rgb bottom = ReadColor(element, "bottom");
      // With top -30, height 100 and a window 50 high, first is 30 and end is 80, so rows 30 to 79
      // land on window rows 0 to 49. For a rectangle wholly above or below the window, end is not
      // past first and both loops do nothing.
      const std::int64_t first = std::max<std::int64_t>(0, -top);
      const std::int64_t end = std::min<std::int64_t>(height, window->Height() - top);
      std::vector<ReservedColor> rows;
      // The rows are all reserved before the palette is realised, so one realisation serves the
      // whole gradient.
      for (std::int64_t i = first; i < end; ++i)
        rows.push_back(ReserveColor(*window, PaletteClient(), GradientRow(fill.rgb, bottom, i, height)));
      window->RealizeWindowPalette(true);
      for (std::int64_t i = first; i < end; ++i) {
        // The list starts at row first, not at row 0, hence the shifted index.
        UseColor(*window, rows[static_cast<std::size_t>(i - first)]);
        FillRun(*window, left, top + i, width, stipple);
      }
    } else {
      window->RealizeWindowPalette(true);
      UseColor(*window, fill);
      // FillRows takes the height before the width, unlike the order used for rectangles elsewhere
      // here.
      FillRows(*window, left, top, height, width, stipple);
    }
  }
  DrawBorder();
  RevealArea(*window, {Left(), Top(), Width(), Height()}, ReadText(element, "transition"));
  return 1;
}

void RectangleView::DrawBorder() {
  Element& element = GetElement();
  GraphicsWindow* window = GetCurrentGraphicsWindow();
  const std::int64_t b = ReadInteger(element, "border_width");
  if (!window || !ReadFlag(element, "border") || b <= 0) return;
  const BorderGreys greys = ReadInteger(element, "border_bevel") == 1 ? kSunken : kRaised;
  const std::uint16_t client = PaletteClient();
  const ReservedColor leftGrey = ReserveColor(*window, client, Grey(greys.left));
  const ReservedColor rightGrey = ReserveColor(*window, client, Grey(greys.right));
  const ReservedColor topGrey = ReserveColor(*window, client, Grey(greys.top));
  const ReservedColor bottomGrey = ReserveColor(*window, client, Grey(greys.bottom));
  window->RealizeWindowPalette(true);

  const bool stipple = ReadFlag(element, "transparent");
  const std::int64_t left = Left(), top = Top(), width = Width(), height = Height();
  UseColor(*window, leftGrey);
  FillRows(*window, left, top, height, b, stipple);
  UseColor(*window, rightGrey);
  FillRows(*window, left + width - b, top, height, b, stipple);
  // Past half the width the runs are empty, so a border wider than the element ends there.
  const std::int64_t bands = std::min(b, (width + 1) / 2);
  UseColor(*window, topGrey);
  for (std::int64_t k = 0; k < bands; ++k) FillRun(*window, left + k, top + k, width - 2 * k, stipple);
  UseColor(*window, bottomGrey);
  // Mirrors the top band from the last row upwards: k = 0 is the row at top + height - 1.
  for (std::int64_t k = 0; k < bands; ++k) FillRun(*window, left + k, top + height - 1 - k, width - 2 * k, stipple);
}

}  // namespace vantora
