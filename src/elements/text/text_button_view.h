// TextButtonView: the "Text Button", a button (push, toggle or radio) drawn on the screen as a push-button face
// in "face_red/green/blue" (pressed while held) or, when on, pressed in "on_red/green/blue", with its centred
// caption. Like a text it is drawn on the screen only and hiding it repaints its rectangle from the picture.
#pragma once

#include <cstdint>

#include "elements/buttons/button_view.h"

namespace vantora {

class TextButtonView : public ButtonView {
 public:
  explicit TextButtonView(Element& element) : ButtonView(element) {}

  // 0 without "xpos" or "xlen".
  std::int32_t Display() override;
  std::int32_t Paint(const host::Rect* area) override;
  // "click" turns it on and runs "action", but does not tell its radio group.
  void Activate() override;
  std::int32_t OnLeftButton(bool down, std::int32_t x, std::int32_t y) override;
  void Deactivate() override;

 protected:
  void ShowState(std::int32_t state) override;
};

}  // namespace vantora
