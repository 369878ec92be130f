#include "elements/games/game_input_view.h"

#include <memory>
#include <string_view>

#include "core/number.h"
#include "core/status_log.h"
#include "elements/element_reads.h"
#include "elements/games/game_background_view.h"
#include "graphics/gdi_utils.h"
#include "graphics/graphics_window.h"
#include "graphics/presentation_windows.h"
#include "graphics/sprite.h"
#include "graphics/update_modes.h"
#include "platform/clock.h"
#include "platform/window_messages.h"
#include "platform/window_system.h"
#include "presentation/display_state.h"
#include "presentation/element.h"
#include "presentation/play_state.h"
#include "presentation/presentation_pump.h"
#include "presentation/resource_cache.h"
#include "presentation/timer_service.h"

namespace vantora {

namespace {

constexpr std::int64_t kTickNanoseconds = 10'000'000;

GameInputView::ScrollMode ScrollModeNamed(std::string_view name) {
  using Mode = GameInputView::ScrollMode;
  constexpr struct {
    std::string_view name;
    Mode mode;
  } kModes[] = {
      {"Push border", Mode::kPushBorder},
      {"Follow cursor", Mode::kFollowCursor},
      {"Follow sprite", Mode::kFollowSprite},
  };
  for (const auto& entry : kModes)
    if (entry.name == name) return entry.mode;
  return Mode::kNone;
}

// The cursor that shows which way the world scrolls; none while it stands still.
std::string_view PushCursor(std::int64_t px, std::int64_t py) {
  if (px > 0) return py > 0 ? "SE Arrow" : py < 0 ? "NE Arrow" : "E Arrow";
  if (px < 0) return py > 0 ? "SW Arrow" : py < 0 ? "NW Arrow" : "W Arrow";
  if (py > 0) return "S Arrow";
  if (py < 0) return "N Arrow";
  return {};
}

// A pass that found nothing to do waits for the next tick, or for a message that comes sooner.
void SleepUntilNextTick() {
  const std::int64_t now = host::MonotonicNanoseconds();
  std::int64_t deadline = now + kTickNanoseconds;
  if (TimerService* timers = GetTimerService(); timers && timers->HasCounters()) {
    deadline = timers->DeadlineOfTick(timers->Ticks() + 1);
    // A count that lags behind the clock (a busy machine) names a tick gone by: the next one on the grid is
    // meant, or the loop would not sleep at all until the count caught up.
    if (deadline <= now) deadline = now + kTickNanoseconds - (now - deadline) % kTickNanoseconds;
  }
  host::WaitForMessage(deadline);
}

}  // namespace

GameInputView::GameInputView(Element& element) : GameViewBase(element) {}

std::int32_t GameInputView::RunGameLoop() {
  if (!IsRunning()) return 1;
  GraphicsWindow* current = GetCurrentGraphicsWindow();
  SpriteManager* manager = current ? current->Sprites() : nullptr;
  auto* found = manager ? dynamic_cast<GameBackgroundView*>(manager->Background()) : nullptr;
  if (!found) {
    ReportError("Game input requires a game background");
    return 0;
  }
  // Routed events may undisplay the background, this view or close the window: the loop holds them and ends
  // as soon as one is gone.
  const Ref<GraphicsWindow> window(current);
  const std::shared_ptr<ElementView> keepBackground = found->KeepAlive();
  const std::shared_ptr<ElementView> keepSelf = KeepAlive();
  GameBackgroundView& background = *found;
  DisplayState* display = GetDisplayState();
  const std::shared_ptr<DisplayState> keepDisplay = display ? display->Keep() : nullptr;
  const auto alive = [&] {
    return window->IsOpen() && window->Sprites() && background.Linked() && !background.Undisplayed() &&
           !Undisplayed() && !(display && display->IsClosed());
  };

  Element& element = GetElement();
  Element& area = background.GetElement();
  background.SetScrollPosition(ReadInteger(element, "xpos"), ReadInteger(element, "ypos"));
  const host::Point centre{TruncateToInt32(area.ReadNumberProperty("xlen") * 0.5f + area.ReadNumberProperty("xpos")),
                           TruncateToInt32(area.ReadNumberProperty("ylen") * 0.5f + area.ReadNumberProperty("ypos"))};
  host::SetCaptureWindow(window->WindowHandle());

  const ScrollMode mode = ScrollModeNamed(ReadText(element, "scroll_mode").View());
  if (mode == ScrollMode::kPushBorder) ClipCursorToWindow();
  if (mode == ScrollMode::kFollowCursor) {
    MoveCursorToWindowPoint(centre.x, centre.y);
    ShowMouseCursor(false);
  }
  host::Point mouse = centre;

  std::uint32_t previous = GetTicks();
  const auto goOn = [&] {
    return !ScriptsMustStop() && !(display && (display->AdvanceFlag() || display->LeaveFlag()));
  };
  // The flags are looked at after each pass: a screen already being left still gets one pass of the loop.
  for (bool first = true; alive() && (first || goOn()); first = false) {
    const std::uint32_t now = GetTicks();
    const std::int64_t dt = static_cast<std::uint32_t>(now - previous);
    previous = now;

    background.DrawLayersChecked();
    const bool busy = host::PeekHostMessage({}, host::PeekMode::kKeep).has_value();
    if (display) display->RouteEvent(true);
    if (!alive()) break;

    if (static_cast<std::uint32_t>(GetLastMessage()) == host::kWmMouseMove) {
      mouse = {GetLastMouseX(), GetLastMouseY()};
      if (mode == ScrollMode::kFollowCursor) {
        background.ScrollBy(mouse.x - centre.x, mouse.y - centre.y);
        MoveCursorToWindowPoint(centre.x, centre.y);
        if (!alive()) break;
      }
    }
    if (mode == ScrollMode::kPushBorder) {
      const std::int64_t step = 4 * dt;
      const std::int64_t px = mouse.x == 0 ? -step : mouse.x == window->Width() - 1 ? step : 0;
      const std::int64_t py = mouse.y == 0 ? -step : mouse.y == window->Height() - 1 ? step : 0;
      if (const std::string_view cursor = PushCursor(px, py); !cursor.empty()) SetCursorByName(cursor);
      if (px != 0 || py != 0) background.ScrollBy(TruncateToInt32(-px), TruncateToInt32(-py));
      if (!alive()) break;
    }
    if (SpriteManager* sprites = window->Sprites()) sprites->Update();

    if (!busy && alive() && goOn()) SleepUntilNextTick();
  }

  if (mode == ScrollMode::kPushBorder) host::ClipCursorTo(std::nullopt);
  if (mode == ScrollMode::kFollowCursor) ShowMouseCursor(true);
  host::ReleaseCaptureWindow();
  return 1;
}

}  // namespace vantora
