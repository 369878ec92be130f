/*
 * Opens an image together with the view, settles the element's size from it and draws it into the
 * window's picture, directly or through a texture. The constructor decides once whether to
 * stretch, and Display follows that choice. Display and Undisplay share the saved area: what is
 * captured before the drawing is what the erase puts back, with or without a transition.
 */
#include "elements/pictures/picture_view.h"

#include "core/string.h"
#include "elements/element_reads.h"
#include "elements/view_drawing.h"
#include "graphics/geometry.h"
#include "graphics/image_files.h"
#include "graphics/presentation_windows.h"
#include "graphics/texture.h"
#include "presentation/element.h"
#include "presentation/transitions/transitions.h"
#include "presentation/transitions/window_transition_canvas.h"

namespace vantora {

PictureView::PictureView(Element& element) : ElementView(element), image_(OpenElementImage(element)) {
  if (!image_) return;
  image_->PreparePaletteMapping(PaletteClient());
  if (ReadFlag(element, "transparency")) image_->SetTransparentColor(ReadColor(element, "trans"));
  if (element.PixelWidth() == 0) element.WriteNumberProperty("xlen", static_cast<float>(image_->Width()));
  if (element.PixelHeight() == 0) element.WriteNumberProperty("ylen", static_cast<float>(image_->Height()));
  // Compared after the missing sizes are filled in: a 200 x 100 image in an element with a width
  // of 400 and no height gets the height 100 and is stretched sideways.
  stretch_ = element.PixelWidth() != image_->Width() || element.PixelHeight() != image_->Height();
}

PictureView::~PictureView() { ReleaseImage(image_); }

std::int32_t PictureView::Display() {
  GraphicsWindow* window = GetCurrentGraphicsWindow();
  if (!image_ || !window) return 0;
  const Ref<GraphicsWindow> hold(window);
  // Captured before any drawing, or the picture itself would be part of what is put back later.
  if (!ReadFlag(GetElement(), "no_undisplay")) SavedArea().Capture(Left(), Top(), Width(), Height());
  if (stretch_)
    DrawStretched();
  else
    image_->ShowWithTransition(Left(), Top(), ReadText(GetElement(), "transition"));
  return 1;
}

void PictureView::DrawStretched() {
  GraphicsWindow& window = *GetCurrentGraphicsWindow();
  image_->RemapToDisplayPalette();
  image_->PrepareDirectDisplay();
  const Ref<Texture> texture(new Texture(*image_));
  if (image_->Transparent()) texture->PrepareMask();
  const PixelRect area{Left(), Top(), Width(), Height()};
  {
    // The guard ends with this block, so its update mode is no longer in force when RevealArea
    // runs the transition.
    UpdateModeGuard mode(&window, UpdateMode::kInvalidate, false);
    window.DrawTexturedQuad(RectToCorners(area.x, area.y, area.width, area.height), *texture);
  }
  RevealArea(window, area, ReadText(GetElement(), "transition"));
}

void PictureView::Undisplay(bool erase) {
  GraphicsWindow* window = GetCurrentGraphicsWindow();
  if (!window) return;
  const Ref<GraphicsWindow> hold(window);
  if (erase) {
    const String off = ReadText(GetElement(), "transition_off");
    WindowTransitionCanvas canvas(*window);
    // Without a named transition, with the name "Undisplay" in any letter case, or when the canvas
    // offers none, the area is restored and invalidated at once.
    if (!off.Empty() && !TextsEqualNoCase(off, "Undisplay") && TransitionsAvailable(canvas)) {
      // The picture leaves the window's picture while the screen still shows it; the transition takes it away.
      {
        UpdateModeGuard mode(window, UpdateMode::kNone, false);
        SavedArea().Restore(true);
      }
      RunTransitionOff({Left(), Top(), Width(), Height()}, off, canvas);
    } else {
      SavedArea().Restore(true);
      window->InvalidateRectangle(GetRect());
    }
  }
  // Reached with and without erase, so the view's palette slots are given up either way.
  window->ReleasePaletteClientSlots(PaletteClient());
}

}  // namespace vantora
