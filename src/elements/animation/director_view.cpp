/*
 * Runs a list of timed action texts, one due entry at most per Tick. Display copies the entries
 * and notes the start tick. Tick then walks them in index order, whatever their times, so an early
 * time behind a late one waits its turn.
 */
#include "elements/animation/director_view.h"

#include <string>
#include <utility>

#include "core/number.h"
#include "elements/element_reads.h"
#include "presentation/actions.h"
#include "presentation/element.h"
#include "presentation/timer_service.h"

namespace vantora {

std::int32_t DirectorView::Display() {
  Element& element = GetElement();
  const std::int32_t count = ReadInteger(element, "count");
  if (count == 0) return 1;
  for (std::int32_t i = 0; i < count; ++i) {
    // Seconds become hundredths, the unit Tick compares with: 1.5 is stored as 150.
    times_.push_back(TruncateToInt32(element.GetNumberItem("times", i) * 100.0f));
    actions_.push_back(element.GetTextItem("actions", i));
  }
  element.WriteNumberProperty("playing_flag", 1.0f);
  start_ = GetTicks();
  next_ = 0;
  return 1;
}

bool DirectorView::IsPlaying() { return ReadInteger(GetElement(), "playing_flag") != 0; }

void DirectorView::Stop() { GetElement().WriteNumberProperty("playing_flag", 0.0f); }

void DirectorView::Tick() {
  if (running_ || Undisplayed()) return;
  Element& element = GetElement();
  const std::uint32_t now = GetTicks();
  // Unsigned subtraction survives a wrap of the tick counter: 0x10 - 0xFFFFFFF0 gives 32.
  const auto elapsed = static_cast<std::int32_t>(now - start_);
  const std::int32_t count = ReadInteger(element, "count");
  // Never past the entries read at display, whatever "count" says now.
  if (count <= 0 || static_cast<std::size_t>(count) <= next_ || next_ >= times_.size()) return;
  if (times_[next_] >= elapsed) return;
  const auto keep = KeepAlive();
  const Ref<Element> hold(&element);
  const std::string action(actions_[next_].View());
  running_ = true;
  RunActions(&element, action, nullptr);
  running_ = false;
  if (!IsPlaying()) return;
  // Shifts the start by the action's duration: with start 0, an action lasting from 200 to 500
  // moves it to 300, so an entry at 250 runs after tick 550.
  if (ReadFlag(element, "wait_media")) start_ += GetTicks() - now;
  ++next_;
  if (std::int64_t{ReadInteger(element, "count")} <= static_cast<std::int64_t>(next_) || next_ >= times_.size()) Stop();
}

}  // namespace vantora
