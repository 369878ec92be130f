/*
 * Paints a plain background while nothing runs and places a window-layer control over the
 * element's rectangle while something does. PrepareDisplay comes first in a derived Display, since
 * it sets the rectangle that DrawBackground fills by default; CreateControl then makes the window
 * and routes its characters to HandOnKeys. CallProcedure is the way into scripts, and its answer
 * tells the caller whether the view is still displayed.
 */
#include "elements/controls/control_view.h"

#include "elements/element_reads.h"
#include "elements/view_drawing.h"
#include "graphics/presentation_windows.h"
#include "platform/window_messages.h"
#include "presentation/display_state.h"
#include "presentation/element.h"
#include "presentation/play_state.h"
#include "script/runtime/script.h"

namespace vantora {

namespace {

host::Brush BackgroundBrush(Element& element) {
  const Rgb back = ReadColor(element, "back");
  return {.hollow = false, .colour = {back.red, back.green, back.blue}};
}

}  // namespace

std::int32_t ControlView::Paint(const host::Rect*) {
  if (!IsRunning()) DrawBackground();
  return 1;
}

void ControlView::PrepareDisplay() {
  Element& element = GetElement();
  if (GraphicsWindow* window = GetCurrentGraphicsWindow()) {
    const Ref<GraphicsWindow> hold(window);
    // Both colours are reserved before the single palette realization below, so one pass covers
    // them.
    ReserveColor(*window, PaletteClient(), ReadColor(element, "text"));
    ReserveColor(*window, PaletteClient(), ReadColor(element, "back"));
    window->RealizeWindowPalette(true);
  }
  fixedRect_ = IsRunning() ? GetBorderRect() : GetRect();
  FixRect(fixedRect_);
}

bool ControlView::BackgroundFramed() { return ReadFlag(GetElement(), "border"); }

void ControlView::DrawBackground() {
  FillViewBackground(BackgroundRect(), BackgroundBrush(GetElement()), BackgroundFramed());
  GetElement().WriteNumberProperty("repaint", 1);
}

bool ControlView::CreateControl(host::ControlSpec request) {
  GraphicsWindow* window = GetCurrentGraphicsWindow();
  if (!window || window->WindowHandle() == 0) return false;
  Element& element = GetElement();
  // The request is a copy, and parent, bounds and procedure are filled in here whatever the caller
  // set.
  request.parent = window->WindowHandle();
  request.bounds = GetRect();
  // Only Tab and Enter come here, and only as dispatched messages: never while the view is being destroyed.
  request.procedure = [this](const host::Message& message) -> std::int64_t {
    if (message.message == host::kWmChar) return HandOnKeys(message);
    return host::DefaultWindowProc(message);
  };
  const host::WindowId control = host::CreateControlWindow(request);
  if (control == 0) return false;
  SetControlWindow(control);
  host::FontSpec font;
  font.face = ReadText(element, "font_face").Std();
  font.height = ReadInteger(element, "font_height");
  font.weight = ReadInteger(element, "font_weight");
  font.italic = ReadFlag(element, "font_italic");
  SetControlFont(font);
  host::SetControlFont(control, font);
  host::RefreshControlColors(control);
  return true;
}

bool ControlView::CallProcedure(std::string_view property, std::initializer_list<Argument> arguments) {
  const String procedure = ReadText(GetElement(), property);
  Script* script = GetActiveScript();
  // An unset procedure or no active script is no failure: the answer is true while the view is
  // displayed, so callers go on as after a call.
  if (procedure.Empty() || !script) return !Undisplayed();
  // Undisplayed() is read after the script returns, which needs the view alive even if its element
  // was removed; element and script are held likewise.
  const auto keep = KeepAlive();
  const Ref<Element> element(&GetElement());
  const Ref<Script> hold(script);
  // Leftover arguments would come before the new ones and shift them.
  script->ClearArguments();
  for (const Argument& argument : arguments) {
    if (const auto* text = std::get_if<std::string>(&argument)) {
      script->PushStringArgument(*text);
    } else {
      script->PushNumberArgument(std::get<float>(argument));
    }
  }
  script->CallProcedure(procedure.View());
  script->ClearArguments();
  script->RestoreInterruptedFrames();
  return !Undisplayed();
}

std::int64_t ControlView::HandOnKeys(const host::Message& message) {
  // Moving the focus can make an edit box run its procedure, which may remove this view.
  const auto keep = KeepAlive();
  if (message.wParam == '\t') {
    if (DisplayState* display = GetDisplayState()) {
      const auto keepDisplay = display->Keep();
      display->FocusNext();
    }
  } else if (message.wParam == '\r') {
    // Posted, not sent, so the notification is handled after this message has returned.
    if (const host::WindowId parent = host::ParentWindow(message.window))
      host::PostHostMessage(parent, host::kWmCommand, 0,
                            host::MakeLParam(static_cast<std::int32_t>(message.window), kEnterPressed));
  }
  return 0;
}

}  // namespace vantora
