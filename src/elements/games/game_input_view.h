// GameInputView: the "2D Game Input", whose display is the game loop. While the screen is shown it keeps events
// flowing to the views before it, scrolls the world by mouse ("scroll_mode": "Push border" scrolls toward the
// window edge the mouse rests on at 400 pixels a second, "Follow cursor" drags the world with the mouse,
// "Follow sprite" leaves scrolling to the scripts) and redraws the game. The elements after it are displayed
// once the loop ends.
#pragma once

#include <cstdint>

#include "elements/games/game_view_base.h"

namespace vantora {

class GameInputView : public GameViewBase {
 public:
  enum class ScrollMode { kNone, kPushBorder, kFollowCursor, kFollowSprite };

  explicit GameInputView(Element& element);

  // The game loop; 0 without a game background.
  std::int32_t Display() override { return RunGameLoop(); }
  std::int32_t RunGameLoop();

  // "move screen" (game_edit_tools.cpp).
  void StartEditTool(std::string_view tool) override;
  bool OnToolMove(std::int32_t x, std::int32_t y) override;
};

}  // namespace vantora
