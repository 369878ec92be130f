// Event routing: presentation messages offered to the views of the top level from the topmost down, ticks for
// the views that play, control notifications and colours, keyboard focus, radio groups, animation series and
// the loops that wait for the user.
#include <string>

#include "core/status_log.h"
#include "graphics/graphics_window.h"
#include "graphics/presentation_windows.h"
#include "platform/clock.h"
#include "platform/window_messages.h"
#include "platform/window_system.h"
#include "presentation/display_internal.h"
#include "presentation/display_state.h"
#include "presentation/element.h"
#include "presentation/play_state.h"
#include "presentation/presentation_pump.h"
#include "presentation/project.h"
#include "presentation/resource_cache.h"
#include "presentation/timer_service.h"
#include "script/runtime/script.h"

namespace vantora {

namespace {

// While a view plays it is ticked on every step, so the loops wake at least once a tick.
constexpr std::int64_t kTickNanoseconds = 10'000'000;

}  // namespace

// The earlier of a queued message and the deadline ends the sleep. Without counters the deadline
// lies 10 ms ahead (10,000,000 ns); with them it moves to the start of the next tick, so a caller
// that counts ticks wakes as the count changes.
void SleepUntilInputOrTick() {
  std::int64_t deadline = host::MonotonicNanoseconds() + kTickNanoseconds;
  if (TimerService* timers = GetTimerService(); timers && timers->HasCounters())
    deadline = timers->DeadlineOfTick(timers->Ticks() + 1);
  host::WaitForMessage(deadline);
}

// ---- Deliveries ---------------------------------------------------------------------------------------------------

namespace {

// Sets the busy flag for a delivery and clears it again, on the record the delivery started on.
class BusyScope {
 public:
  explicit BusyScope(DisplayState& display) : display_(display) { display_.SetBusy(true); }
  ~BusyScope() { display_.SetBusy(false); }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  DisplayState& display_;
};

}  // namespace

// Offers an event to the enabled views of the top level from the topmost down; the first that takes it ends
// the delivery. Each view is held while it handles the event, which may undisplay it.
template <class Offer>
std::int32_t DisplayState::Deliver(Offer offer) {
  // A handler that causes another delivery gets 0 back here, the same answer as for an event that
  // no view took.
  if (busy_) return 0;
  const auto keep = Keep();
  // Declared after the hold, so it is destroyed first and the flag is cleared while the hold still
  // stands.
  const BusyScope busy(*this);
  const std::size_t first = LevelStart();
  // Handlers may add or remove views, so the walk runs over a copy of the level. With the level
  // starting at 2 and three views, i goes 2, 1, 0 and the views were at 4, 3, 2 of the full list,
  // which is the position passed to the lookup.
  const std::vector<std::shared_ptr<ElementView>> views = ViewsFrom(first);
  for (std::size_t i = views.size(); i-- > 0;) {
    const std::optional<std::size_t> index = IndexOfView(views[i].get(), first + i);
    // Checked anew for each view, since an earlier handler may have taken this one down, disabled
    // it, or opened a new level above it; LevelStart() is therefore asked again and not taken from
    // first.
    if (!index || *index < LevelStart() || !views[i]->IsEnabled()) continue;
    if (offer(*views[i]) != 0) return 1;
  }
  return 0;
}

std::int32_t DisplayState::DeliverLeftButton(bool down, std::int32_t x, std::int32_t y) {
  return Deliver([=](ElementView& view) { return view.OnLeftButton(down, x, y); });
}

std::int32_t DisplayState::DeliverRightButton(bool down, std::int32_t x, std::int32_t y) {
  return Deliver([=](ElementView& view) { return view.OnRightButton(down, x, y); });
}

std::int32_t DisplayState::DeliverDoubleClick(std::int32_t x, std::int32_t y) {
  return Deliver([=](ElementView& view) { return view.OnDoubleClick(x, y); });
}

std::int32_t DisplayState::DeliverKey(bool down, std::int32_t key, std::int32_t unused) {
  return Deliver([=](ElementView& view) { return view.OnKey(down, key, unused); });
}

std::int32_t DisplayState::DeliverMessage(std::int32_t message, std::int32_t wParam, std::int32_t lParam) {
  return Deliver([=](ElementView& view) { return view.OnMessage(message, wParam, lParam); });
}

std::int32_t DisplayState::DeliverMouseMove(std::int32_t x, std::int32_t y) {
  // Deliver gives 0 both for "busy" and for "not taken". Without this test a move arriving inside
  // a handler would set the default cursor over the one a view has chosen.
  if (busy_) return 0;
  const auto keep = Keep();
  if (Deliver([=](ElementView& view) { return view.OnMouseMove(x, y); }) != 0) return 1;
  SetCursorByName(defaultCursor_.View());
  return 0;
}

// Goes to the one enabled view of the top level that owns the control, without setting the busy
// flag, so events raised by the handler can still be delivered. The loop ends right after the call
// because the handler may have changed the list.
void DisplayState::DeliverControlNotify(host::WindowId control, std::uint16_t code) {
  if (busy_ || control == 0) return;
  const auto keep = Keep();
  for (std::size_t i = views_.size(); i-- > LevelStart();) {
    const std::shared_ptr<ElementView> view = views_[i].view;
    if (view->IsEnabled() && view->ControlWindow() == control) {
      view->OnControlNotify(code);
      return;
    }
  }
}

// Searches every level and ignores both the busy flag and the enabled state, as controls below the
// top level also need colours. When no view owns the control, out is left untouched.
bool DisplayState::GetControlColors(host::WindowId control, ControlColors& out) {
  if (control == 0) return false;
  for (std::size_t i = views_.size(); i-- > 0;)
    if (views_[i].view->ControlWindow() == control) {
      out = views_[i].view->SetControlColors();
      return true;
    }
  return false;
}

// ---- Routing ------------------------------------------------------------------------------------------------------

std::int32_t DisplayState::RouteEvent(bool recheck) {
  const auto keep = Keep();
  // A handler may itself run a routing loop. The flag its delivery set would make Deliver refuse
  // every event of that inner loop.
  busy_ = false;
  const bool taken = PumpInputMessage() != 0;
  const auto message = static_cast<std::uint32_t>(GetLastMessage());
  std::int32_t leftTaken = 0;
  // Mouse moves and keys are delivered whatever the pump answered. Button messages are delivered
  // as such only when it answered nonzero; other messages go to DeliverMessage only when it
  // answered zero.
  if (message == host::kWmMouseMove) {
    DeliverMouseMove(GetLastMouseX(), GetLastMouseY());
  } else if (message == host::kWmKeyDown || message == host::kWmKeyUp) {
    DeliverKey(message == host::kWmKeyDown, GetLastWParam(), 0);
  } else if (taken) {
    const std::int32_t x = GetLastMouseX(), y = GetLastMouseY();
    switch (message) {
      case host::kWmLButtonDown:
      case host::kWmLButtonUp:
        leftTaken = DeliverLeftButton(message == host::kWmLButtonDown, x, y);
        break;
      case host::kWmLButtonDblClk:
        DeliverDoubleClick(x, y);
        break;
      case host::kWmRButtonDown:
        // Only the press asks for the advance, and the view is still offered the click before the
        // loop sees the flag.
        if (Project* project = GetCurrentProject(); project && project->ReadNumberProperty("mouse_advance") != 0.0f)
          advance_ = true;
        DeliverRightButton(true, x, y);
        break;
      case host::kWmRButtonUp:
        DeliverRightButton(false, x, y);
        break;
      default:
        break;
    }
    // A click may have changed what display conditions depend on. Views whose condition now fails
    // come down before pending ones go up; nothing is rechecked once the screen is being left.
    if (leftTaken != 0 && recheck && !leave_) {
      UndisplayFailedConditions();
      DisplayPendingElements();
    }
  } else if (message != 0) {
    DeliverMessage(static_cast<std::int32_t>(message), GetLastWParam(), GetLastLParam());
  }
  if (!IsAbortRequested()) TickPlayingViews();
  return leftTaken;
}

// Ticks from the bottom view up, disabled ones included. The result tells whether a view was
// playing when its turn came, so it is still true on the pass in which the last one finishes.
bool DisplayState::TickPlayingViews() {
  const auto keep = Keep();
  const std::size_t first = LevelStart();
  bool anyPlaying = false;
  const std::vector<std::shared_ptr<ElementView>> views = ViewsFrom(first);
  for (std::size_t i = 0; i < views.size(); ++i) {
    if (!IndexOfView(views[i].get(), first + i) || !views[i]->IsPlaying()) continue;
    anyPlaying = true;
    views[i]->Tick();
  }
  return anyPlaying;
}

// ---- Focus --------------------------------------------------------------------------------------------------------

void FocusElementWindow(ElementView& view) {
  if (view.ControlWindow() != 0) host::SetFocusWindow(view.ControlWindow());
}

namespace {

bool TakesFocus(const ElementView& view) { return view.ControlWindow() != 0 && view.IsEnabled(); }

}  // namespace

// Moves up the view order and wraps round: with controls at 0, 1 and 2, focus on 0 goes to 1 and
// focus on 2 goes to 0. If no view of the level has the focus, the lowest one that can take it
// gets it.
void DisplayState::FocusNext() {
  const auto keep = Keep();
  const host::WindowId focused = host::FocusWindow();
  const std::size_t first = LevelStart();
  std::optional<std::size_t> target;
  bool afterFocused = false;
  for (std::size_t i = first; i < views_.size(); ++i) {
    ElementView& view = *views_[i].view;
    if (afterFocused && TakesFocus(view)) {
      target = i;
      break;
    }
    // Tested after the candidate check, so the focused view cannot pick itself. It marks the place
    // even when it is disabled.
    if (focused != 0 && view.ControlWindow() == focused) afterFocused = true;
  }
  if (!target)
    for (std::size_t i = first; i < views_.size() && !target; ++i)
      if (TakesFocus(*views_[i].view)) target = i;
  if (target) FocusElementWindow(*views_[*target].view);
}

// Moves down the view order: focus on 2 goes to 1. With the focus on no view of the level, the
// lowest control that can take it is chosen.
void DisplayState::FocusPrevious() {
  const auto keep = Keep();
  const host::WindowId focused = host::FocusWindow();
  const std::size_t first = LevelStart();
  std::optional<std::size_t> target;
  bool belowFocused = false;
  for (std::size_t i = views_.size(); i-- > first;) {
    ElementView& view = *views_[i].view;
    if (belowFocused && TakesFocus(view)) {
      target = i;
      break;
    }
    if (focused != 0 && view.ControlWindow() == focused) belowFocused = true;
  }
  // Projects rely on this not wrapping round: from the first control the focus stays where it is.
  if (!target)
    for (std::size_t i = first; i < views_.size() && !target; ++i)
      if (TakesFocus(*views_[i].view)) target = i;
  if (target) FocusElementWindow(*views_[*target].view);
}

// ---- Radio groups and animation series ----------------------------------------------------------------------------

void DisplayState::SetGroupButton(ElementView* view, std::int32_t group) {
  if (!view) return;
  const auto keep = Keep();
  if (group == -1) {
    std::erase_if(radioGroups_, [view](const Slot& slot) { return slot.view == view; });
    return;
  }
  // A view that has come down joins nothing.
  if (view->Undisplayed() || !IndexOfView(view)) return;
  for (Slot& slot : radioGroups_) {
    if (slot.key != group) continue;
    if (slot.view == view) return;
    // The slot changes hands before the old view is told, so code run by Deactivate already finds
    // the new holder. The slot is not touched afterwards, as that code may alter the list.
    ElementView* previous = std::exchange(slot.view, view);
    if (previous)
      if (const auto hold = previous->KeepAlive()) previous->Deactivate();
    return;
  }
  radioGroups_.push_back({group, view});
}

// Same slot scheme as the radio groups, with -1 removing the view, but the replaced view is
// undisplayed instead of deactivated.
void DisplayState::SetSeriesView(ElementView* view, std::int32_t series) {
  if (!view) return;
  const auto keep = Keep();
  if (series == -1) {
    std::erase_if(series_, [view](const Slot& slot) { return slot.view == view; });
    return;
  }
  if (view->Undisplayed() || !IndexOfView(view)) return;
  for (Slot& slot : series_) {
    if (slot.key != series) continue;
    if (slot.view == view) return;
    ElementView* previous = std::exchange(slot.view, view);
    // The previous view comes off the picture but stays displayed, to be played again.
    if (previous)
      if (const auto hold = previous->KeepAlive()) {
        const UpdateModeBracket bracket(UpdateMode::kInvalidate, false);
        previous->Undisplay(true);
      }
    return;
  }
  series_.push_back({series, view});
}

// ---- Loops that wait for the user ---------------------------------------------------------------------------------

std::int32_t DisplayState::WaitWhilePlaying() {
  const auto keep = Keep();
  for (;;) {
    if (!TickPlayingViews()) return 0;
    if (PumpAndCheckBreak() != 0) return 1;
    SleepUntilInputOrTick();
  }
}

std::int32_t DisplayState::AnyPlaying() const {
  for (std::size_t i = LevelStart(); i < views_.size(); ++i)
    if (views_[i].view->IsPlaying()) return 1;
  return 0;
}

bool DisplayState::RoutingMustEnd() const { return advance_ || leave_ || closed_ || ScriptsMustStop(); }

// With nothing playing in the top level there is nothing to tick, so the wait gets no deadline.
void DisplayState::SleepUntilInputOrPlayTick() const {
  if (AnyPlaying() != 0)
    SleepUntilInputOrTick();
  else
    host::WaitForMessage();
}

std::int32_t DisplayState::RunUntilScreenEnds(bool recheck) {
  const auto keep = Keep();
  while (!RoutingMustEnd()) {
    RouteEvent(recheck);
    // Asked again before sleeping: a step that has just ended the routing would otherwise wait for
    // one more message before the loop noticed.
    if (!RoutingMustEnd()) SleepUntilInputOrPlayTick();
  }
  return 1;
}

// Ends after the given number of ticks without a taken left click; other input does not restart
// the count. Zero or a negative number still routes one event.
std::int32_t DisplayState::RunForIdleTicks(std::int32_t ticks, bool recheck) {
  const auto keep = Keep();
  std::uint32_t start = GetTicks();
  const auto limit = static_cast<std::uint32_t>(ticks);
  while (!RoutingMustEnd()) {
    if (RouteEvent(recheck) != 0) start = GetTicks();
    // Measured on the 32-bit count, across its wrap; without counters the wait ends at once.
    if (ticks <= 0 || GetTicks() - start >= limit || !GetTimerService() || !GetTimerService()->HasCounters()) break;
    if (!RoutingMustEnd()) SleepUntilInputOrTick();
  }
  return 1;
}

std::int32_t DisplayState::RunInputProcedure(std::string_view procedure, bool recheck) {
  const auto keep = Keep();
  // Copied because the caller's text has to outlast every script call the loop makes.
  const std::string name(procedure);
  while (!RoutingMustEnd()) {
    RouteEvent(recheck);
    // Called after every step, also when no message came: then with the values of the cleared record.
    if (Script* script = GetActiveScript()) {
      const Ref<Script> hold(script);
      script->ClearArguments();
      script->PushNumberArgument(static_cast<float>(GetLastMessage()));
      script->PushNumberArgument(static_cast<float>(GetLastLParam()));
      // Only the low 16 bits are passed on: 0x10041 arrives as 65.
      script->PushNumberArgument(static_cast<float>(static_cast<std::uint16_t>(GetLastWParam())));
      script->PushNumberArgument(0.0f);
      script->CallProcedure(name);
      // A procedure result of 0 ends the loop by way of the advance flag.
      if (script->GetProcedureResult() == 0) advance_ = true;
      script->ClearArguments();
    }
    // Wakes at least once a tick even when nothing plays, so the procedure keeps being called
    // without input.
    if (!RoutingMustEnd()) SleepUntilInputOrTick();
  }
  return 1;
}

}  // namespace vantora
