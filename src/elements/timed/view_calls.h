// What the timed views share: script timers that call back into a view, and the running of a view's action
// texts. Both hold the view (and its element) for the length of the call, because an action may remove the very
// element that runs it; a view that is gone by the time its timer fires is not called at all.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "presentation/element_view.h"
#include "presentation/timer_service.h"

namespace vantora {

// A timer callback that calls the view's member. The view removes its timers before it is destroyed, which is
// what keeps a view that no display state shares safe.
template <class View>
TimerCallback ViewTimerCallback(View& view, std::int32_t (View::*method)(std::int32_t)) {
  const std::shared_ptr<ElementView> shared = view.KeepAlive();
  if (!shared) return [&view, method](std::int32_t value) { return (view.*method)(value); };
  return [weak = std::weak_ptr<ElementView>(shared), method](std::int32_t value) -> std::int32_t {
    const std::shared_ptr<ElementView> hold = weak.lock();
    if (!hold) return 0;
    return (static_cast<View&>(*hold).*method)(value);
  };
}

// Runs the element's action text of the property for no view, holding the view and the element meanwhile.
// With conditions, display conditions the action changed take effect afterwards.
void RunViewAction(ElementView& view, std::string_view property, bool conditions = false);

}  // namespace vantora
