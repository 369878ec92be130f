// TimerView: the "Timer", which runs "action" after "period" hundredths of a second: once (mode 0), again and
// again (1), once followed by "off_action" after "off_period" (2), or alternating the two without end (3). It
// runs on a script timer of the timing service, so periods fall on whole 50 ms steps; it never counts as
// playing, and a "play" of a timer that has gone quiet does not start it again.
#pragma once

#include <cstdint>

#include "presentation/element_view.h"

namespace vantora {

class TimerView : public ElementView {
 public:
  explicit TimerView(Element& element) : ElementView(element) {}
  ~TimerView() override { Stop(); }

  std::int32_t Display() override { return Play(); }
  std::int32_t Play() override;
  void Stop() override;
  void Undisplay(bool /*erase*/) override { Stop(); }

  // The timer callbacks of the on and the off period; 0 lets the timer go quiet.
  std::int32_t OnPeriod(std::int32_t value);
  std::int32_t OnOffPeriod(std::int32_t value);

  std::int32_t TimerId() const { return timerId_; }

 private:
  // Switches the timer to the other callback and its period; false when the timer is gone.
  bool SwitchTo(bool off);
  std::int32_t timerId_ = 0;
};

}  // namespace vantora
