// ComboBoxView: the "Combo Box" element, a field over a list of choices: always shown ("mode" 0, and any
// value outside 0 to 2), opening below the field (1), or a choice without typing (2). Its "ylen" includes the
// open list. The items come from "choices" (one a line) and the "combobox" commands; "getcombo" reads the
// chosen item, or the field when none is chosen, and typing over the field clears the choice. It can call its
// "procedure" with the element's name and that text when the user chooses an item ("selection") and when the
// box loses the focus ("end_focus").
#pragma once

#include <cstdint>
#include <string_view>

#include "elements/controls/control_view.h"

namespace vantora {

class ComboBoxView : public ControlView {
 public:
  explicit ComboBoxView(Element& element) : ControlView(element) {}

  std::int32_t Display() override;
  void OnControlNotify(std::uint16_t code) override;
  String GetControlText() override { return GetItemText(); }

  std::int32_t AddItem(std::string_view text);
  // The field's text; the choice stays.
  void SetText(std::string_view text);
  // The chosen item, cut to 255 characters, or the field when none is chosen.
  String GetItemText();
  void Reset();

 protected:
  // A closed box while nothing runs.
  host::Rect BackgroundRect() override;
  bool BackgroundFramed() override { return true; }
};

}  // namespace vantora
