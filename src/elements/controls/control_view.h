// ControlView: what the edit, list and combo box views share. While a project or script runs each places a
// real control of the window layer (platform/controls.h) on the current graphics window, in the element's
// font and colours; otherwise it only draws its background, so that the screen can be laid out. The control
// hands Tab and Enter to the view's window procedure, and its notifications come back through the display
// state to OnControlNotify.
//
// Every script procedure a control view calls may remove the element: the view is held for the call, and a
// view that came down meanwhile does nothing more.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

#include "core/string.h"
#include "platform/controls.h"
#include "presentation/element_view.h"

namespace vantora {

class ControlView : public ElementView {
 public:
  explicit ControlView(Element& element) : ElementView(element) {}

  std::int32_t Paint(const host::Rect* area) override;

 protected:
  // Reserves the text and background colours in the window's palette and fixes the rectangle that hiding
  // repaints: the element's, with the frame round it while something runs.
  void PrepareDisplay();
  // The look of the control while nothing runs: the background, framed when asked, and "repaint" 1 so that
  // repaints draw it again.
  void DrawBackground();
  // Makes the control on the current graphics window with the element's font and colours, shown, and keeps it
  // as the view's control; false when it could not be made.
  bool CreateControl(host::ControlSpec request);
  // What the background covers while nothing runs.
  virtual host::Rect BackgroundRect() { return fixedRect_; }
  virtual bool BackgroundFramed();
  // The element's "procedure" (or another) in the active script with these arguments, on a frame of its own.
  // False when the view came down during the call.
  using Argument = std::variant<std::string, float>;
  bool CallProcedure(std::string_view property, std::initializer_list<Argument> arguments);
  // WM_CHAR Tab moves the focus to the next control view, Enter notifies as 0x0F00.
  std::int64_t HandOnKeys(const host::Message& message);

 private:
  host::Rect fixedRect_{};
};

// The notification a control's procedure posts for Enter, and the one an edit box sends itself as it goes.
inline constexpr std::uint16_t kEnterPressed = 0x0F00;
inline constexpr std::uint16_t kElementRemoved = 0x0FF0;

}  // namespace vantora
