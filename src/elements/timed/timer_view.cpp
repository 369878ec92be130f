/*
 * Runs the element's actions from a single service timer, whose callbacks answer 1 to fire again
 * and 0 to go quiet. Play starts it with the on period, and modes 2 and 3 exchange callback and
 * period through SwitchTo. The id stays set after the timer goes quiet and only Stop clears it,
 * which is why Play can refuse a second start.
 */
#include "elements/timed/timer_view.h"

#include "core/number.h"
#include "elements/element_reads.h"
#include "elements/timed/view_calls.h"
#include "presentation/element.h"
#include "presentation/timer_service.h"

namespace vantora {

namespace {

// "period" and "off_period" count hundredths of a second.
std::int32_t PeriodMilliseconds(Element& element, std::string_view name) {
  // A period of 25 gives 250 ms; fractions of a millisecond are cut, so 2.55 gives 25 ms.
  return TruncateToInt32(element.ReadNumberProperty(name) * 10.0f);
}

}  // namespace

std::int32_t TimerView::Play() {
  if (timerId_ != 0 || Undisplayed()) return 1;
  if (TimerService* timers = GetTimerService())
    timerId_ =
        timers->AddTimer(ViewTimerCallback(*this, &TimerView::OnPeriod), PeriodMilliseconds(GetElement(), "period"), 0);
  return 1;
}

void TimerView::Stop() {
  if (timerId_ != 0)
    if (TimerService* timers = GetTimerService()) timers->RemoveTimer(timerId_);
  // The callbacks read 0 here as the sign that their action stopped the timer.
  timerId_ = 0;
  SetPlaying(false);
}

bool TimerView::SwitchTo(bool off) {
  TimerService* timers = GetTimerService();
  if (timerId_ == 0 || !timers || Undisplayed()) return false;
  if (off)
    timers->ChangeTimer(timerId_, ViewTimerCallback(*this, &TimerView::OnOffPeriod),
                        PeriodMilliseconds(GetElement(), "off_period"));
  else
    timers->ChangeTimer(timerId_, ViewTimerCallback(*this, &TimerView::OnPeriod),
                        PeriodMilliseconds(GetElement(), "period"));
  return true;
}

std::int32_t TimerView::OnPeriod(std::int32_t /*value*/) {
  switch (ReadInteger(GetElement(), "mode")) {
    case 0:
      RunViewAction(*this, "action", true);
      return 0;
    case 1:
      RunViewAction(*this, "action", true);
      return timerId_ != 0 ? 1 : 0;
    case 2:
      RunViewAction(*this, "action", true);
      // An action that stopped the timer (or removed the element) leaves nothing to switch.
      return SwitchTo(true) ? 1 : 0;
    case 3:
      // Switching first means the next period is read before the action runs, so a change the
      // action makes to "off_period" waits for the next switch. Mode 2 reads it after the action.
      if (!SwitchTo(true)) return 0;
      RunViewAction(*this, "action", true);
      return timerId_ != 0 ? 1 : 0;
    default:
      return 0;
  }
}

std::int32_t TimerView::OnOffPeriod(std::int32_t /*value*/) {
  // The mode is read anew at each firing: changed to 0 during the off period, it ends the timer
  // without "off_action".
  switch (ReadInteger(GetElement(), "mode")) {
    case 2:
      RunViewAction(*this, "off_action", true);
      return 0;
    case 3:
      if (!SwitchTo(false)) return 0;
      RunViewAction(*this, "off_action", true);
      return timerId_ != 0 ? 1 : 0;
    default:
      return 0;
  }
}

}  // namespace vantora
