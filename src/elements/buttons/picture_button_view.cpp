/*
 * Shows a button through up to four pictures and follows the mouse across it. The constructor
 * loads the pictures, Display saves the screen beneath and draws the starting state, and later
 * state changes go through DrawState. Mouse moves swap the up and cursor pictures without changing
 * the state. The caption variant only extends Paint, which DrawState calls after each picture.
 */
#include "elements/buttons/picture_button_view.h"

#include <string>

#include "core/status_log.h"
#include "elements/element_reads.h"
#include "elements/text/screen_text.h"
#include "graphics/gdi_utils.h"
#include "graphics/graphics_window.h"
#include "graphics/image_files.h"
#include "graphics/presentation_windows.h"
#include "presentation/actions.h"
#include "presentation/display_state.h"
#include "presentation/element.h"
#include "presentation/resource_cache.h"

namespace vantora {

namespace {

// A state picture of the button, or null when it cannot be opened or scripts must stop after opening it.
Ref<Bitmap> OpenButtonPicture(std::string_view name, std::uint16_t client) {
  Ref<Bitmap> picture = OpenImageFile(name, 0);
  if (picture && ScriptsMustStop()) ReleaseImage(picture);
  if (picture) picture->MapUsedColorsToSharedSlots(client);
  return picture;
}

}  // namespace

PictureButtonView::PictureButtonView(Element& element)
    : ButtonView(element), transition_(ReadText(element, "transition")) {
  GraphicsWindow* window = GetCurrentGraphicsWindow();
  WindowPalette* palettes = window ? window->Palettes() : nullptr;
  // Cleared before loading, so that the check at the end sees only palette changes made while
  // these pictures were opened.
  if (palettes) palettes->SetPaletteChanged(false);
  const bool opened = [&] {
    if (!ReadFlag(element, "disable_up") &&
        !(up_ = OpenButtonPicture(element.GetFileName("up_bitmap").View(), PaletteClient())))
      return false;
    for (auto [property, picture] :
         {std::pair{"cursor_bitmap", &cursor_}, std::pair{"down_bitmap", &down_}, std::pair{"on_bitmap", &on_}}) {
      const String name = ReadText(element, property);
      // An unset picture is no failure, only one that is named and does not open. "up_bitmap" has
      // no such test: it is opened unless "disable_up" is set.
      if (name.Empty()) continue;
      if (!(*picture = OpenButtonPicture(name.View(), PaletteClient()))) return false;
    }
    return true;
  }();
  // After a failed load neither the transparent colour nor the size is applied; pictures opened
  // before the failure stay held until the destructor.
  if (opened) {
    if (ReadFlag(element, "transparency")) {
      const Rgb key = ReadColor(element, "trans");
      for (Bitmap* picture : {up_.Get(), cursor_.Get(), down_.Get(), on_.Get()})
        if (picture) picture->SetTransparentColor(key);
    }
    if (up_) {
      element.WriteNumberProperty("xlen", static_cast<float>(up_->Width()));
      element.WriteNumberProperty("ylen", static_cast<float>(up_->Height()));
    }
  }
  // Runs after a failed load as well, since the pictures opened before it may already have changed
  // the palette.
  if (palettes && palettes->PaletteChanged()) window->RealizeWindowPalette(true);
}

PictureButtonView::~PictureButtonView() {
  ReleaseImage(up_);
  ReleaseImage(cursor_);
  ReleaseImage(down_);
  ReleaseImage(on_);
}

std::int32_t PictureButtonView::Display() {
  Element& element = GetElement();
  if (!GetCurrentGraphicsWindow()) return 0;
  // The border lies two pixels outside the element on each side: a 100 by 40 button at (10, 10)
  // saves 104 by 44 from (8, 8). Saving has to precede the first drawing, or the button itself
  // would be saved as its background.
  if (!ReadFlag(element, "no_undisplay")) {
    // Transparent buttons save the area under each picture as they draw it.
    if (ReadFlag(element, "button_border"))
      SavedArea().Capture(Left() - 2, Top() - 2, Width() + 4, Height() + 4);
    else if (!ReadFlag(element, "transparency"))
      SavedArea().Capture(Left(), Top(), Width(), Height());
  }
  DrawState(StartState());
  return 1;
}

void PictureButtonView::ShowPicture(Bitmap* picture, std::int32_t x, std::int32_t y) {
  if (!picture) {
    SavedArea().Restore(false);
    return;
  }
  ShowFace(*picture, x, y, transition_.View());
  transition_ = "Display";
}

void PictureButtonView::DrawState(std::int32_t state) {
  if (Undisplayed() || !GetCurrentGraphicsWindow()) return;
  // Stored before anything is drawn, because Paint reads State() for the border and the caption.
  // When the view is undisplayed or there is no window, the old state stays.
  SetState(state);
  const bool border = ReadFlag(GetElement(), "button_border");
  const std::int32_t x = Left() + (border ? 1 : 0), y = Top() + (border ? 1 : 0);
  const auto either = [&](const Ref<Bitmap>& first) { return first ? first.Get() : up_.Get(); };
  switch (state) {
    case kButtonUp:
      ShowPicture(cursor_ && mouseInside_ ? cursor_.Get() : up_.Get(), Left(), Top());
      break;
    case kButtonPressed:
      ShowPicture(either(down_), x, y);
      break;
    case kButtonOn:
      ShowPicture(either(on_), x, y);
      break;
    default:
      break;
  }
  // The new picture has covered any caption, so the virtual Paint puts it back on top. The null
  // area stands for no particular rectangle.
  Paint(nullptr);
}

std::int32_t PictureButtonView::Paint(const host::Rect* /*area*/) {
  const host::WindowId window = CurrentGraphicsWindowHandle();
  if (!Undisplayed() && window != 0 && ReadFlag(GetElement(), "button_border"))
    DrawButtonBorder(window, Left() - 2, Top() - 2, Width() + 4, Height() + 4, State() != kButtonUp);
  return 1;
}

std::int32_t PictureTextButtonView::Paint(const host::Rect* area) {
  PictureButtonView::Paint(area);
  const host::WindowId window = CurrentGraphicsWindowHandle();
  if (Undisplayed() || window == 0) return 1;
  return DrawCaption(window, GetElement(), State());
}

std::int32_t PictureButtonView::OnMouseMove(std::int32_t x, std::int32_t y) {
  Element& element = GetElement();
  if (!element.ContainsPoint(x, y)) {
    // Only an up button shows the cursor picture, so a held or on button keeps its face when the
    // mouse leaves and just forgets that it was inside.
    if (State() == kButtonUp && mouseInside_ && cursor_) {
      mouseInside_ = false;
      ShowPicture(up_.Get(), Left(), Top());
    }
    mouseInside_ = false;
    return 0;
  }
  // Leaves mouseInside_ alone: if the mouse came in while the button was disabled, the first move
  // after it is enabled counts as the entry.
  if (!EnabledNow()) return 0;
  SetCursorByName(ReadText(element, "cursor").View());
  if (mouseInside_) return 1;
  // Set before the action runs, so a move that arrives during "cursor_action" is not taken for a
  // second entry.
  mouseInside_ = true;
  if (State() == kButtonUp && cursor_ && !Undisplayed()) ShowFace(*cursor_, Left(), Top(), transition_.View());
  PlaySound(Sound::kCursor);
  const std::string action(ReadText(element, "cursor_action").View());
  if (!action.empty()) {
    const auto keep = KeepAlive();
    const Ref<Element> hold(&element);
    RunActions(&element, action, nullptr);
    // The action may have changed values that display conditions depend on, so elements whose
    // condition now fails are removed first and waiting ones are shown after that.
    if (DisplayState* display = GetDisplayState()) {
      const auto keepDisplay = display->Keep();
      display->UndisplayFailedConditions();
      display->DisplayPendingElements();
    }
  }
  return 0;
}

std::int32_t PictureButtonView::OnLeftButton(bool down, std::int32_t x, std::int32_t y) {
  return HandleLeftButton(down, x, y, {.takeEveryRelease = false, .offOnlyFromOn = false});
}

// Switches the button on without the mouse: no sound, no enable check, and no effect on a button
// that is held or on. Here the group is joined after the action, whereas a mouse press joins it
// before; JoinGroup itself does nothing if the action undisplayed the view.
void PictureButtonView::Activate() {
  if (State() != kButtonUp) return;
  const auto keep = KeepAlive();
  DrawState(kButtonOn);
  RunAction("action");
  if (Mode() == 2) JoinGroup();
}

void PictureButtonView::Deactivate() {
  // A held button is not up either, so it is also released here and runs "off_action", whatever
  // its mode.
  if (State() == kButtonUp) return;
  const auto keep = KeepAlive();
  DrawState(kButtonUp);
  RunAction("off_action");
}

}  // namespace vantora
