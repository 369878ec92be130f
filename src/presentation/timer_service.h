// The timing service: the program's one clock for presentations. It loads the timing library, has the tick
// thread advance the library's counters every 10 ms, and answers the 32-bit tick count that waits, transitions
// and animations measure with. It also keeps the script timers: callbacks that animations, timer elements,
// sprites and network waits register, called at whole multiples of 50 ms from the message pump.
//
// The message pump belongs to the presentation window. It reaches the service through a TimerHost: the host
// runs the 50 ms timer and calls ScriptTimerProc when it is due, and lets waits pump a step at a time.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/shared_library.h"
#include "platform/tick_thread.h"
#include "timing/vantsync.h"

namespace vantora {

// What the timing service needs of the presentation's message pump.
class TimerHost {
 public:
  virtual ~TimerHost() = default;
  // Starts the 50 ms timer, whose every due period calls ScriptTimerProc from the pump; false when it cannot
  // be started. Stopping a timer that does not run is harmless.
  virtual bool StartScriptTimer() = 0;
  virtual void StopScriptTimer() = 0;
  // One step of the presentation pump inside a wait. A step that finds no message sleeps until one is queued,
  // a timer is due or the monotonic time reaches deadlineNanoseconds. True when the wait must end: the key
  // policy consumed a key, or scripts must stop.
  virtual bool PumpAndCheckBreak(std::int64_t deadlineNanoseconds) = 0;
};
// Not owned; null while no presentation window exists.
void SetTimerHost(TimerHost* host);
TimerHost* GetTimerHost();

// A script timer's callback: given the timer's fire count as it stood before this firing (its low 16 bits,
// with their sign), it answers non-zero to keep firing and 0 to stop for good. The owner keeps what the
// callback uses alive until it removes the timer.
using TimerCallback = std::function<std::int32_t(std::int32_t fireCount)>;

class TimerService : public std::enable_shared_from_this<TimerService> {
 public:
  static constexpr std::int32_t kScriptTimerMilliseconds = 50;

  // Loads the timing library from the host path given, or the program's own libvantsync.so when it is
  // empty, and starts the tick. Without the library (reported once) the service has no counters: waits end
  // at once and the tick count reads 0, but script timers work.
  explicit TimerService(const std::string& libraryPath = {});
  ~TimerService();
  TimerService(const TimerService&) = delete;
  TimerService& operator=(const TimerService&) = delete;

  bool HasCounters() const { return counters_.has_value(); }
  // The library's 32-bit tick count, 0 without the library.
  std::uint32_t Ticks() const;
  // Ticks since a count read earlier, across the wrap of the 32-bit count.
  std::uint32_t TicksSince(std::uint32_t start) const { return Ticks() - start; }
  // The monotonic time at which the tick count reaches the given value, as the tick thread's grid places it.
  std::int64_t DeadlineOfTick(std::uint32_t tick) const;

  // Waits until that many ticks have passed since the call. With pump, the presentation pump runs meanwhile
  // and the wait ends early when a step says so; without, it sleeps from tick to tick and ends early when
  // scripts must stop. Every wait measures from its own start, so a wait inside a timer callback or another
  // wait's pump step does not lengthen the outer one.
  void WaitTicks(std::uint16_t ticks, bool pump);

  // Script timers. Handles are never given out again, so a stale one reaches nothing.
  std::int32_t AddTimer(TimerCallback callback, std::int32_t intervalMilliseconds, std::int32_t fireCount);
  void RestartTimer(std::int32_t handle);
  void SetTimerCount(std::int32_t handle, std::int32_t count);
  void ChangeTimer(std::int32_t handle, TimerCallback callback, std::int32_t intervalMilliseconds);
  void RemoveTimer(std::int32_t handle);
  void RemoveTimerAt(std::size_t index);
  // Disables every timer (they stay registered for their owners to remove), as an abort does.
  void StopAllTimers();
  // One 50 ms period: counts it for every enabled timer and calls those that are due, newest first.
  void TickTimers();

  std::size_t TimerCount() const { return timers_.size(); }
  bool IsTimerEnabled(std::int32_t handle) const;
  bool IsScriptTimerRunning() const { return scriptTimerRunning_; }

 private:
  struct Timer {
    std::int32_t handle;
    std::int32_t elapsed = 0;  // periods since it last fired
    std::int32_t period;       // in 50 ms periods
    std::int32_t fireCount;
    bool running = false;  // its callback is being called further up
    bool enabled = true;
    TimerCallback callback;
  };
  struct Counters {
    host::SharedLibrary library;
    SetSyncTimeFn setSyncTime;
    GetSyncTimeFn getSyncTime;
    IncSyncTimeFn incSyncTime;
    DecSyncTimeFn decSyncTime;
    GetSyncSystemFn getSyncSystem;
  };

  Timer* FindTimer(std::int32_t handle);
  const Timer* FindTimer(std::int32_t handle) const;
  void StopScriptTimer();
  // Sleeps until the next tick of the grid is due.
  void SleepToNextTick() const;

  std::optional<Counters> counters_;
  host::TickThread tickThread_;
  std::uint32_t tickBase_ = 0;  // the count when the tick thread started
  std::vector<Timer> timers_;
  std::int32_t lastHandle_ = 0;
  bool scriptTimerRunning_ = false;
  bool scanning_ = false;
};

// The one service: made on demand and destroyed at the end of play, of a script run and at exit.
TimerService* GetTimerService();
// Makes the service when there is none; the library path as for the constructor.
bool CreateTimerService(const std::string& libraryPath = {});
void DestroyTimerService();
// The tick count of the current service; 0 without service or library.
std::uint32_t GetTicks();
// The procedure of the 50 ms timer: one period for the current service's script timers.
void ScriptTimerProc();
// The script system value "TIMER".
double ValueTimer();

}  // namespace vantora
