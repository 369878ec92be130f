// What the element views draw with: the image an element names, the colours a view reserves in the window's
// shared palette, runs of pixels clipped to the picture, and the reveal of an area once it is drawn, through
// the element's transition while the timing service runs.
#pragma once

#include <cstdint>
#include <string_view>

#include "graphics/bitmap.h"
#include "graphics/graphics_window.h"
#include "graphics/pixel_format.h"

namespace vantora {

class Element;

// The image of the element's "filename", or of its name when that is empty, at frame 0. Null when it cannot be
// opened (the reader has reported why) or when scripts must stop after opening it.
Ref<Bitmap> OpenElementImage(Element& element);

// A colour held in the window's shared palette for a view's palette client.
struct ReservedColor {
  Rgb rgb;
  std::uint8_t slot = 0;
  bool held = false;  // false on windows without shared slots: the picture takes its nearest colour
};
ReservedColor ReserveColor(GraphicsWindow& window, std::uint16_t client, Rgb rgb);
// Makes the colour the drawing colour of the window's picture.
void UseColor(GraphicsWindow& window, const ReservedColor& color);

// A run of count pixels in the drawing colour from (x, y), cut to the picture; a stipple lets every other pixel
// through. Coordinates are 64-bit so that the sums of any element's geometry are exact; what lies outside the
// picture costs nothing.
void FillRun(GraphicsWindow& window, std::int64_t x, std::int64_t y, std::int64_t count, bool stipple);
// The same run on each of the rows top .. top + rows - 1.
void FillRows(GraphicsWindow& window, std::int64_t x, std::int64_t top, std::int64_t rows, std::int64_t count,
              bool stipple);

// Shows an area just drawn into the picture: through the named revealing transition while the timing service
// runs, otherwise by invalidating it.
void RevealArea(GraphicsWindow& window, const PixelRect& area, std::string_view transition);

}  // namespace vantora
