// The 2D game views: a scrolling background of picture layers ("2D Game Background"), figures placed in its
// world ("2D Game Sprite"), shapes that exist only as element data ("2D Game Line", "2D Game Rectangle") and the
// loop that scrolls the world and keeps events flowing while the screen is shown ("2D Game Input"). The drawing
// is the window's sprite manager's: the background links itself to it, and every update then redraws the
// layers, the sprites over them, and shows the game area.
//
// GameViewBase is their common base. Its tool operations are for an editor that would drag the world and the
// shapes with the mouse; nothing in the player starts a tool.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/display_types.h"
#include "presentation/element_view.h"

namespace vantora {

class GameViewBase : public ElementView {
 public:
  explicit GameViewBase(Element& element) : ElementView(element) {}

  // The design-time tools (game_edit_tools.cpp).
  virtual bool HasEditTools(std::string_view /*tool*/) { return true; }
  virtual void StartEditTool(std::string_view tool);
  virtual void OnToolRelease(std::int32_t x, std::int32_t y);
  // True while dragging.
  virtual bool OnToolMove(std::int32_t x, std::int32_t y);
  virtual void OnToolPress(std::int32_t x, std::int32_t y);

  bool Dragging() const { return dragging_; }
  host::Point PressPoint() const { return press_; }
  host::Point LastPoint() const { return last_; }
  host::Point LastDelta() const { return delta_; }

 protected:
  // A release where the press was; nothing in the player reacts to it.
  virtual void OnToolClick() {}
  std::string_view Tool() const { return tool_; }

 private:
  bool dragging_ = false;
  host::Point press_;
  host::Point last_;
  host::Point delta_;
  std::string tool_;
};

}  // namespace vantora
