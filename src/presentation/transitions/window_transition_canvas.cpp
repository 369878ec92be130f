#include "presentation/transitions/window_transition_canvas.h"

#include <chrono>
#include <thread>

#include "platform/clock.h"
#include "platform/screen_surface.h"
#include "platform/window_messages.h"
#include "platform/window_system.h"
#include "presentation/timer_service.h"

namespace vantora {

bool WindowTransitionCanvas::EffectsAvailable() const {
  return GetTimerService() != nullptr && !window_.Dithering() && !window_.NoWinG();
}

void WindowTransitionCanvas::PaintPicture(const PixelRect& area, Point to) {
  window_.PaintAreaMoved(to.x, to.y, area.x, area.y, area.width, area.height);
}

void WindowTransitionCanvas::CopyScreen(const PixelRect& area, Point to) {
  const host::WindowId id = window_.WindowHandle();
  if (id == 0) return;
  host::CopySurfaceArea(id, {to.x, to.y}, id, {area.x, area.y, area.x + area.width, area.y + area.height});
}

// The update mode decides when the repaint comes; it draws the views that ask for it again.
void WindowTransitionCanvas::Invalidate(const PixelRect& area) { window_.InvalidateArea(area); }

void WindowTransitionCanvas::Present() { host::PresentNow(); }

std::optional<std::uint32_t> WindowTransitionCanvas::Ticks() {
  const TimerService* service = GetTimerService();
  if (!service || !service->HasCounters()) return std::nullopt;
  return service->Ticks();
}

// A plain sleep: transitions leave the message queue alone, so waiting for a message would not wait. Only a
// request to close the window is taken from it, so that closing ends the transition at once (its procedure asks
// the scripts to stop) rather than after every step has been drawn.
void WindowTransitionCanvas::SleepUntilTick(std::uint32_t tick) {
  const TimerService* service = GetTimerService();
  if (!service) return;
  if (const std::optional<host::Message> close =
          host::PeekHostMessage({.first = host::kWmClose, .last = host::kWmClose}))
    host::DispatchHostMessage(*close);
  const std::int64_t wait = service->DeadlineOfTick(tick) - host::MonotonicNanoseconds();
  if (wait > 0) std::this_thread::sleep_for(std::chrono::nanoseconds(wait));
}

}  // namespace vantora
