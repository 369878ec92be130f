/*
 * Draws a button face with its caption on the screen and moves the button between up, pressed and
 * on. ShowState stores the state before it calls Paint, because Paint reads the state back to
 * choose the face. Activate and Deactivate show the new state first and run the action after it,
 * while mouse presses go through the base class's HandleLeftButton.
 */
#include "elements/text/text_button_view.h"

#include "elements/element_reads.h"
#include "elements/text/screen_text.h"
#include "elements/view_drawing.h"
#include "graphics/gdi_utils.h"
#include "graphics/graphics_window.h"
#include "graphics/presentation_windows.h"
#include "presentation/element.h"

namespace vantora {

std::int32_t TextButtonView::Display() {
  Element& element = GetElement();
  FixRect();
  if (GraphicsWindow* window = GetCurrentGraphicsWindow()) {
    // The colours of all states are reserved here once, as Paint reserves none itself.
    for (const char* prefix : {"text", "face", "on"})
      ReserveColor(*window, PaletteClient(), ReadColor(element, prefix));
    window->RealizeWindowPalette(true);
  }
  SetState(StartState());
  return Paint(nullptr);
}

std::int32_t TextButtonView::Paint(const host::Rect* /*area*/) {
  Element& element = GetElement();
  if (!element.GetRect()) return 0;
  const host::WindowId window = CurrentGraphicsWindowHandle();
  // Having nowhere to draw is no failure, unlike an element without a rectangle.
  if (window == 0 || Undisplayed()) return 1;
  const std::int32_t state = State();
  if (state == kButtonUp || state == kButtonPressed)
    DrawColorButton(window, Left(), Top(), Width(), Height(), state == kButtonPressed,
                    ScreenColor(ReadColor(element, "face")));
  else if (state == kButtonOn)
    DrawColorButton(window, Left(), Top(), Width(), Height(), true, ScreenColor(ReadColor(element, "on")));
  // The caption follows the face, which would otherwise cover it.
  DrawCaption(window, element, state);
  return 1;
}

void TextButtonView::ShowState(std::int32_t state) {
  SetState(state);
  Paint(nullptr);
}

std::int32_t TextButtonView::OnLeftButton(bool down, std::int32_t x, std::int32_t y) {
  return HandleLeftButton(down, x, y, {.takeEveryRelease = true, .offOnlyFromOn = true});
}

void TextButtonView::Activate() {
  // A button that is pressed or already on is left alone, so a repeated call does not run the
  // action again.
  if (State() != kButtonUp) return;
  const auto keep = KeepAlive();
  ShowState(kButtonOn);
  RunAction("action");
}

void TextButtonView::Deactivate() {
  if (State() == kButtonUp) return;
  // The action may remove this button, so the view is kept alive until RunAction returns.
  const auto keep = KeepAlive();
  ShowState(kButtonUp);
  RunAction("off_action");
}

}  // namespace vantora
