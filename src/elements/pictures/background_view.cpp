/*
 * Puts one image into the current window's picture in one of three ways and then gives the image
 * back. Display opens the image and holds the window, then chooses the way; stretching wins when
 * both flags are set. The stretched and tiled ways draw first and have the whole window revealed
 * afterwards, while the natural size leaves both drawing and transition to the bitmap's own call.
 */
#include "elements/pictures/background_view.h"

#include "elements/element_reads.h"
#include "elements/view_drawing.h"
#include "graphics/geometry.h"
#include "graphics/image_files.h"
#include "graphics/presentation_windows.h"
#include "graphics/texture.h"
#include "platform/window_system.h"
#include "presentation/timer_service.h"

namespace vantora {

namespace {

void DrawStretched(GraphicsWindow& window, Bitmap& image) {
  image.RemapToDisplayPalette();
  image.PrepareDirectDisplay();
  const Ref<Texture> texture(new Texture(image));
  UpdateModeGuard mode(&window, UpdateMode::kInvalidate, false);
  window.DrawTexturedQuad(RectToCorners(0, 0, window.Width(), window.Height()), *texture);
}

void DrawTiled(GraphicsWindow& window, Bitmap& image) {
  UpdateModeGuard mode(&window, UpdateMode::kInvalidate, false);
  // The image's own remap table comes before its palette; with neither, the window's colours are
  // left alone.
  if (const RemapTable* remap = image.OwnRemapTable())
    window.SetRemapTable(*remap);
  else if (const Palette* palette = image.GetPalette())
    window.SetPalette(*palette);
  // Tiles step by the image's size: an image without width or height has none to draw.
  if (image.Width() <= 0 || image.Height() <= 0) return;
  // The last column and row may overhang: an image 300 wide in a window 640 wide is drawn at x =
  // 0, 300 and 600.
  for (std::int32_t y = 0; y < window.Height(); y += image.Height())
    for (std::int32_t x = 0; x < window.Width(); x += image.Width()) window.DrawBitmap(image, x, y);
}

// The whole window catches up: through the transition while the timing service runs, otherwise at once.
void RevealWindow(GraphicsWindow& window, std::string_view transition) {
  if (GetTimerService())
    RevealArea(window, {0, 0, window.Width(), window.Height()}, transition);
  else
    host::UpdateHostWindow(window.WindowHandle());
}

}  // namespace

std::int32_t BackgroundView::Display() {
  Element& element = GetElement();
  Ref<Bitmap> image = OpenElementImage(element);
  GraphicsWindow* window = GetCurrentGraphicsWindow();
  // Either can be missing without the other, so an image that did open is still given back when
  // there is no window.
  if (!image || !window) {
    ReleaseImage(image);
    return 0;
  }
  const Ref<GraphicsWindow> hold(window);
  image->PreparePaletteMapping(PaletteClient());
  const String transition = ReadText(element, "transition");
  if (ReadFlag(element, "stretch")) {
    DrawStretched(*window, *image);
    RevealWindow(*window, transition);
  } else if (ReadFlag(element, "tile")) {
    DrawTiled(*window, *image);
    RevealWindow(*window, transition);
  } else {
    image->ShowWithTransition(0, 0, transition);
  }
  ReleaseImage(image);
  return 1;
}

}  // namespace vantora
