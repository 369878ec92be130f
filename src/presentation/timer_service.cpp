/*
 * Runs two clocks: a tick count that a thread advances through the timing library, and script
 * timers that the host's 50 ms timer drives through ScriptTimerProc. Waits compare tick counts and
 * use the tick thread's time grid only to decide how long to sleep. The current service sits in a
 * shared pointer, and waits and timer scans hold a reference of their own, because pumping or a
 * callback may destroy it under them. The system timer is started when the first script timer is
 * added.
 */
#include "presentation/timer_service.h"

#include <chrono>
#include <thread>

#include "core/status_log.h"
#include "platform/clock.h"

namespace vantora {

namespace {

TimerHost*& CurrentHost() {
  static TimerHost* host = nullptr;
  return host;
}

std::shared_ptr<TimerService>& CurrentService() {
  static std::shared_ptr<TimerService> service;
  return service;
}

constexpr std::int64_t kTick = host::TickThread::kPeriodNanoseconds;

}  // namespace

void SetTimerHost(TimerHost* host) { CurrentHost() = host; }
TimerHost* GetTimerHost() { return CurrentHost(); }

TimerService::TimerService(const std::string& libraryPath) {
  // With no path given and none found, library stays empty and control falls through to the report
  // below.
  std::optional<std::string> path = libraryPath.empty() ? host::FindTimingLibrary() : libraryPath;
  std::optional<host::SharedLibrary> library;
  if (path) library = host::SharedLibrary::Open(*path);
  if (library) {
    Counters counters{.library = std::move(*library),
                      .setSyncTime = nullptr,
                      .getSyncTime = nullptr,
                      .incSyncTime = nullptr,
                      .decSyncTime = nullptr,
                      .getSyncSystem = nullptr};
    // Programs of the old platform named the exports in any case they pleased.
    counters.setSyncTime = counters.library.Bind<SetSyncTimeFn>("SetSyncTime");
    counters.incSyncTime = counters.library.Bind<IncSyncTimeFn>("IncSyncTime");
    counters.decSyncTime = counters.library.Bind<DecSyncTimeFn>("DecSyncTime");
    counters.getSyncSystem = counters.library.Bind<GetSyncSystemFn>("GetSyncSystem");
    counters.getSyncTime = counters.library.Bind<GetSyncTimeFn>("GetSyncTime");
    // All five exports must bind; with one missing, counters_ stays empty and the library counts
    // as not found.
    if (counters.setSyncTime && counters.incSyncTime && counters.decSyncTime && counters.getSyncSystem &&
        counters.getSyncTime)
      counters_.emplace(std::move(counters));
  }
  if (!counters_) {
    // The library is the program's own libvantsync.so; the message keeps the name projects know it by.
    ReportError("VANTSYNC.DLL not found");
    return;
  }
  // Read before the thread starts, so that this count belongs to the origin of the grid
  // DeadlineOfTick computes with.
  tickBase_ = counters_->getSyncSystem();
  if (!tickThread_.Start(counters_->incSyncTime)) {
    // Without the thread the count would stand still and WaitTicks would never reach its end;
    // dropping the counters makes waits return at once.
    counters_.reset();
    ReportError("Cannot start the 10 ms timer");
    return;
  }
  counters_->setSyncTime(0);
}

TimerService::~TimerService() {
  StopScriptTimer();
  // The thread calls incSyncTime inside the library, so it must stop before the counters, which
  // own the library, go.
  tickThread_.Stop();
  counters_.reset();
}

std::uint32_t TimerService::Ticks() const { return counters_ ? counters_->getSyncSystem() : 0; }

std::int64_t TimerService::DeadlineOfTick(std::uint32_t tick) const {
  if (!tickThread_.IsRunning()) return host::MonotonicNanoseconds() + kTick;
  // The unsigned difference survives the wrap: with a base of 0xFFFFFFF0, tick 5 is 21 ticks on,
  // 210 ms after the origin.
  return tickThread_.Origin() + static_cast<std::int64_t>(static_cast<std::uint32_t>(tick - tickBase_)) * kTick;
}

void TimerService::SleepToNextTick() const {
  const std::int64_t now = host::MonotonicNanoseconds();
  std::int64_t due = now + kTick;
  if (tickThread_.IsRunning()) {
    const std::int64_t origin = tickThread_.Origin();
    // Rounds up to the next grid point, strictly after now: 25 ms after the origin gives 25 / 10 +
    // 1 = 3, so the sleep lasts 5 ms. Exactly on a point, it waits a whole tick.
    due = origin + ((now - origin) / kTick + 1) * kTick;
  }
  std::this_thread::sleep_for(std::chrono::nanoseconds(due - now));
}

void TimerService::WaitTicks(std::uint16_t ticks, bool pump) {
  if (!counters_) return;
  // A step of the pump may end play and destroy the service; it lives until this wait returns.
  const std::shared_ptr<TimerService> keep = weak_from_this().lock();
  const std::uint32_t start = Ticks();
  const std::int64_t deadline = DeadlineOfTick(start + ticks);
  // The count decides, not the deadline, so a step that wakes early just loops. A wait of 0 ticks
  // returns without pumping.
  while (TicksSince(start) < ticks) {
    // Fetched anew each round, since a pump step may change the host; without one the wait falls
    // back to sleeping.
    TimerHost* host = pump ? GetTimerHost() : nullptr;
    if (host) {
      if (host->PumpAndCheckBreak(deadline)) return;
    } else {
      if (ScriptsMustStop()) return;
      SleepToNextTick();
    }
  }
}

TimerService::Timer* TimerService::FindTimer(std::int32_t handle) {
  for (Timer& timer : timers_)
    if (timer.handle == handle) return &timer;
  return nullptr;
}

const TimerService::Timer* TimerService::FindTimer(std::int32_t handle) const {
  for (const Timer& timer : timers_)
    if (timer.handle == handle) return &timer;
  return nullptr;
}

bool TimerService::IsTimerEnabled(std::int32_t handle) const {
  const Timer* timer = FindTimer(handle);
  return timer && timer->enabled;
}

std::int32_t TimerService::AddTimer(TimerCallback callback, std::int32_t intervalMilliseconds, std::int32_t fireCount) {
  // Only the first timer of an empty list starts the system timer. If that fails, the error is
  // reported and the timer is still registered under a valid handle.
  if (timers_.empty()) {
    TimerHost* host = GetTimerHost();
    scriptTimerRunning_ = host && host->StartScriptTimer();
    if (!scriptTimerRunning_) ReportError("Cannot initialize system timer");
  }
  const std::int32_t handle = ++lastHandle_;
  // The division truncates: 120 ms becomes 2 periods, and anything under 50 ms becomes 0, which
  // fires every period just as 1 does.
  timers_.push_back(Timer{.handle = handle,
                          .period = intervalMilliseconds / kScriptTimerMilliseconds,
                          .fireCount = fireCount,
                          .callback = std::move(callback)});
  return handle;
}

// Only the elapsed periods are cleared; a disabled timer stays disabled.
void TimerService::RestartTimer(std::int32_t handle) {
  if (Timer* timer = FindTimer(handle))
    timer->elapsed = 0;
  else
    ReportError("Cannot change timer");
}

void TimerService::SetTimerCount(std::int32_t handle, std::int32_t count) {
  if (Timer* timer = FindTimer(handle))
    timer->fireCount = count;
  else
    ReportError("Cannot set timer");
}

// Elapsed periods and fire count carry over, so a timer already past a shortened period fires at
// the next one.
void TimerService::ChangeTimer(std::int32_t handle, TimerCallback callback, std::int32_t intervalMilliseconds) {
  Timer* timer = FindTimer(handle);
  if (!timer) {
    ReportError("Cannot change timer");
    return;
  }
  timer->callback = std::move(callback);
  timer->period = intervalMilliseconds / kScriptTimerMilliseconds;
}

void TimerService::RemoveTimer(std::int32_t handle) {
  for (std::size_t i = 0; i < timers_.size(); ++i) {
    if (timers_[i].handle != handle) continue;
    RemoveTimerAt(i);
    if (timers_.empty()) StopScriptTimer();
    return;
  }
  ReportError("Cannot remove timer");
}

void TimerService::RemoveTimerAt(std::size_t index) {
  if (index < timers_.size()) timers_.erase(timers_.begin() + static_cast<std::ptrdiff_t>(index));
}

void TimerService::StopAllTimers() {
  // TickTimers tests the flag as it reaches each timer, so a call from a callback also silences
  // those still ahead in that scan.
  for (Timer& timer : timers_) timer.enabled = false;
  if (timers_.empty()) StopScriptTimer();
}

void TimerService::StopScriptTimer() {
  if (!scriptTimerRunning_) return;
  // Cleared before the host is called, so a second call does nothing.
  scriptTimerRunning_ = false;
  if (TimerHost* host = GetTimerHost()) host->StopScriptTimer();
}

void TimerService::TickTimers() {
  if (scanning_) return;
  const std::shared_ptr<TimerService> keep = weak_from_this().lock();
  scanning_ = true;
  // Callbacks add and remove timers: the scan walks the handles as they stood and looks each one up again,
  // so it never touches a timer through a stale index. Timers added meanwhile wait for the next period.
  std::vector<std::int32_t> handles;
  handles.reserve(timers_.size());
  for (auto it = timers_.rbegin(); it != timers_.rend(); ++it) handles.push_back(it->handle);
  for (const std::int32_t handle : handles) {
    Timer* timer = FindTimer(handle);
    if (!timer || !timer->enabled) continue;
    if (++timer->elapsed < timer->period) continue;
    // Reset even when the callback is still running, so a period that falls due meanwhile is
    // dropped, not made up later.
    timer->elapsed = 0;
    if (timer->running) continue;
    timer->running = true;
    // The callback sees 16 signed bits: a count of 40000 arrives as -25536. The stored count keeps
    // all 32 bits and is raised in unsigned arithmetic, where overflow is defined.
    const std::int32_t value = static_cast<std::int16_t>(static_cast<std::uint16_t>(timer->fireCount));
    timer->fireCount = static_cast<std::int32_t>(static_cast<std::uint32_t>(timer->fireCount) + 1);
    // A copy: the callback may change or remove its own timer.
    const TimerCallback callback = timer->callback;
    // A callback that pumps may see further periods; the running flag keeps it from being entered again.
    scanning_ = false;
    const std::int32_t result = callback ? callback(value) : 0;
    scanning_ = true;
    // The callback may have removed the timer or moved the list, so the earlier pointer must not
    // be used again. A result of 0 leaves the timer disabled but registered.
    if (Timer* again = FindTimer(handle)) {
      if (result != 0)
        again->running = false;
      else
        again->enabled = false;
    }
  }
  scanning_ = false;
}

TimerService* GetTimerService() { return CurrentService().get(); }

// An existing service is kept and the path is then ignored.
bool CreateTimerService(const std::string& libraryPath) {
  if (!CurrentService()) CurrentService() = std::make_shared<TimerService>(libraryPath);
  return true;
}

void DestroyTimerService() {
  // The service is gone for everyone before its destructor runs.
  std::shared_ptr<TimerService> service = std::move(CurrentService());
  CurrentService().reset();
}

std::uint32_t GetTicks() {
  const TimerService* service = GetTimerService();
  return service ? service->Ticks() : 0;
}

void ScriptTimerProc() {
  // A period that comes due with no service is ignored.
  if (TimerService* service = GetTimerService()) service->TickTimers();
}

double ValueTimer() { return static_cast<double>(GetTicks()); }

}  // namespace vantora
