// The 10 ms tick: a thread of its own that calls the timing library's INCSYNCTIME once for every 10 ms that pass.
// Ticks fall on a fixed grid (tick n is due n * 10 ms after the start), so lateness never accumulates: a tick
// that comes late is followed by the next one on time, and ticks missed while the machine was busy are made up
// at once. The counters thus stay in step with the monotonic clock.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

#include "timing/vantsync.h"

namespace vantora::host {

class TickThread {
 public:
  static constexpr std::int64_t kPeriodNanoseconds = 10'000'000;

  TickThread() = default;
  // Stops the thread.
  ~TickThread();
  TickThread(const TickThread&) = delete;
  TickThread& operator=(const TickThread&) = delete;

  // Starts ticking on a new grid beginning now. False when already running, or when no thread can be made.
  bool Start(IncSyncTimeFn callback);
  // Waits for the thread to end; the callback is not called after this returns. Harmless when not running.
  void Stop();
  bool IsRunning() const { return thread_.joinable(); }

  // The monotonic time of tick 0 (MonotonicNanoseconds): tick n is due at Origin() + n * kPeriodNanoseconds.
  std::int64_t Origin() const { return origin_; }

 private:
  void Run();

  std::thread thread_;
  std::atomic<bool> stopping_{false};
  IncSyncTimeFn callback_ = nullptr;
  std::int64_t origin_ = 0;
};

}  // namespace vantora::host
