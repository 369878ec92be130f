// MenuBoxView: the "Menu Box", a pop-up menu the program draws itself in a child window of the presentation
// window: the lines of "choices" (an empty line is a sunken separator), a highlight that follows the mouse, an
// optional frame and bevel, its own colours and font. It opens downwards from the element's top, or upwards
// from its bottom with "bottom_up", as tall as its items. While it is open it is modal: every view displayed
// before it is disabled, and views displayed after it belong to it and go with it. A click chooses the
// highlighted item (a click elsewhere closes the menu choosing nothing), closes the menu and calls
// "select_procedure" with the element's name, the item's text and its index ("" and -1 for none or a
// separator). "display_procedure" runs with the name before the menu is measured, and may add items.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/string.h"
#include "platform/display_types.h"
#include "platform/window_system.h"
#include "presentation/element_view.h"

namespace vantora {

class MenuBoxView : public ElementView {
 public:
  explicit MenuBoxView(Element& element);
  ~MenuBoxView() override;

  std::int32_t Display() override;
  std::int32_t Paint(const host::Rect* area) override;
  // Moves and clicks outside the menu's window reach the menu, the only enabled view; all are taken.
  std::int32_t OnMouseMove(std::int32_t x, std::int32_t y) override;
  std::int32_t OnLeftButton(bool down, std::int32_t x, std::int32_t y) override;
  // Enables the views below again and takes the views displayed after the menu with it.
  void Undisplay(bool erase) override;

  // Adds an item and answers its index; the open menu shows it when it is next painted, if it fits.
  std::int32_t AddItem(std::string_view text);
  const std::vector<String>& Items() const { return items_; }
  std::int32_t Highlight() const { return highlight_; }
  host::WindowId MenuWindow() const { return ControlWindow(); }

  // The menu window's painting and mouse, in its client coordinates.
  void PaintMenu();
  void Hover(std::int32_t x, std::int32_t y);
  // With act set, closes the menu and calls "select_procedure" with the highlighted item.
  void Click(bool act);

 private:
  std::int64_t HandleMenuMessage(const host::Message& message);
  // Ends the menu's level: the views below are enabled again and the views above come down.
  void CloseLevel();
  // Draws one item line in the normal or highlighted look.
  void DrawItem(host::WindowId window, const host::Rect& line, std::int32_t index, bool highlighted);

  std::vector<String> items_;
  std::int32_t menuTop_ = 0;
  std::int32_t menuLeft_ = 0;
  std::int32_t highlight_ = -1;
  std::int32_t lineHeight_ = 0;
  std::int32_t menuHeight_ = 0;
  host::Rect itemArea_{};
  host::Rect highlightRect_{};
  host::Rect fixed_{};
  bool levelOpen_ = false;
};

}  // namespace vantora
