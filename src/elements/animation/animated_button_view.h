// AnimatedButtonView: the "Animated Button", a button whose looks are sequences of pictures: one sequence per
// state (up, cursor over it, down, on), cycled at "frame_rate" pictures a second, and one "move" sequence per
// state that plays once when the button enters that state. It has the push, toggle and radio rules of the
// other buttons. The view shares ownership of its pictures, so unloading a preloaded one leaves its copy alive.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string_view>
#include <vector>

#include "elements/buttons/button_view.h"
#include "graphics/bitmap.h"

namespace vantora {

class AnimatedButtonView : public ButtonView {
 public:
  // The state numbers of the queues: up, pressed and on as for every button, and the cursor over it.
  static constexpr std::int32_t kCursorState = 3;

  // Opens the pictures of the eight lists in the order up, cursor, down, on, then the moves, and stops at the
  // first that cannot be opened.
  explicit AnimatedButtonView(Element& element);
  ~AnimatedButtonView() override;

  std::int32_t Display() override;
  void Undisplay(bool erase) override;
  std::int32_t Play() override;
  void Stop() override;
  std::int32_t Show() override;
  std::int32_t OnMouseMove(std::int32_t x, std::int32_t y) override;
  std::int32_t OnLeftButton(bool down, std::int32_t x, std::int32_t y) override;
  void Activate() override;
  void Deactivate() override;
  std::int32_t DrawListBitmap(std::string_view listProperty, std::int32_t index) override;

  // Makes the state current and restarts its pictures, the first at once.
  void SetState(std::int32_t state);
  void QueueStateSequence(std::int32_t state);
  void QueueMoveSequence(std::int32_t state);
  // The sequence timer: draws the next picture; 0 when the timer may stop.
  std::int32_t ShowNextBitmap(std::int32_t value);

  std::size_t PictureCount(std::size_t list) const { return lists_[list].size(); }

 protected:
  void ShowState(std::int32_t state) override { SetState(state); }

 private:
  // The lists in their stored order; the moves follow the four states.
  enum List : std::size_t { kUp, kCursor, kDown, kOn, kMoveUp, kMoveCursor, kMoveDown, kMoveOn, kListCount };
  // The state list of a state number, and its move list; kListCount for a number outside 0-3.
  static std::size_t StateList(std::int32_t state);

  std::array<std::vector<Ref<Bitmap>>, kListCount> lists_;
  std::deque<Ref<Bitmap>> moveQueue_;
  std::deque<Ref<Bitmap>> stateQueue_;
  bool queued_ = false;
  bool mouseInside_ = false;
  std::int32_t timerId_ = 0;
};

}  // namespace vantora
