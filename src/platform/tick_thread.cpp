#include "platform/tick_thread.h"

#include <pthread.h>
#include <signal.h>

#include <cerrno>
#include <ctime>
#include <system_error>

#include "platform/clock.h"
#include "platform/window_system.h"

namespace vantora::host {

namespace {

// The arguments a periodic multimedia timer passes; the library ignores them.
constexpr std::uint32_t kTimerId = 1;
constexpr std::uint32_t kTimerMessage = 0;

timespec ToTimespec(std::int64_t nanoseconds) {
  return {.tv_sec = static_cast<time_t>(nanoseconds / 1'000'000'000),
          .tv_nsec = static_cast<long>(nanoseconds % 1'000'000'000)};
}

}  // namespace

TickThread::~TickThread() { Stop(); }

bool TickThread::Start(IncSyncTimeFn callback) {
  if (IsRunning() || !callback) return false;
  callback_ = callback;
  stopping_.store(false, std::memory_order_relaxed);
  origin_ = MonotonicNanoseconds();

  // The thread inherits a mask that blocks every signal, so that SIGINT and SIGTERM reach the engine's own
  // thread, which ends the run in order.
  sigset_t all;
  sigset_t previous;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &previous);
  bool started = true;
  try {
    thread_ = std::thread(&TickThread::Run, this);
  } catch (const std::system_error&) {
    started = false;
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  if (started) pthread_setname_np(thread_.native_handle(), "vantora-tick");
  return started;
}

void TickThread::Stop() {
  if (!IsRunning()) return;
  stopping_.store(true, std::memory_order_relaxed);
  // The thread sees the flag when its current sleep ends, within one period.
  thread_.join();
}

void TickThread::Run() {
  for (std::int64_t tick = 1;; ++tick) {
    const timespec due = ToTimespec(origin_ + tick * kPeriodNanoseconds);
    // A deadline already past returns at once, which is how missed ticks are made up.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &due, nullptr) == EINTR) {
    }
    if (stopping_.load(std::memory_order_relaxed)) return;
    callback_(kTimerId, kTimerMessage, 0, 0, 0);
    // About once a tick, what was drawn meanwhile is due to be shown.
    NotePresentTick();
  }
}

}  // namespace vantora::host
