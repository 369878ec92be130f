// EditBoxView: the "Edit Box" element, a text field (or a box of many lines) that the user types into and
// scripts read ("getedit") and set ("editbox"). It can call its "procedure" with the element's name and the
// text when Enter is pressed in a single-line box ("enter_key"), when the box loses the focus ("end_focus")
// and when the element is removed ("notify_close"). A single-line box hands Tab to the presentation, which
// moves the focus to the next control; a "numerical" one takes only number characters.
#pragma once

#include <cstdint>

#include "elements/controls/control_view.h"

namespace vantora {

class EditBoxView : public ControlView {
 public:
  explicit EditBoxView(Element& element) : ControlView(element) {}

  std::int32_t Display() override;
  void OnControlNotify(std::uint16_t code) override;
  // Tells "notify_close" the text while the control still exists, then removes the control and repaints
  // where it was.
  void Undisplay(bool erase) override;
  String GetControlText() override { return GetText(); }

  // Program-set text never notifies.
  void SetText(std::string_view text);
  String GetText();
};

}  // namespace vantora
