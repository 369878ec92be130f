// The two counters of the timing library. INCSYNCTIME runs on the tick thread while the program reads and
// sets the counters from its own thread, so every access is atomic and lock-free: nothing here may call out.
#include "timing/vantsync.h"

#include <atomic>

namespace {

std::atomic<std::uint16_t> syncTime{0};
std::atomic<std::uint32_t> tickCount{0};

static_assert(std::atomic<std::uint16_t>::is_always_lock_free && std::atomic<std::uint32_t>::is_always_lock_free,
              "the counters are advanced from a timer thread and must never block");

}  // namespace

#define VANTSYNC_EXPORT extern "C" __attribute__((visibility("default")))

VANTSYNC_EXPORT std::uint32_t GETSYNCSYSTEM() { return tickCount.load(std::memory_order_relaxed); }

VANTSYNC_EXPORT void INCSYNCTIME(std::uint32_t, std::uint32_t, std::uintptr_t, std::uintptr_t, std::uintptr_t) {
  tickCount.fetch_add(1, std::memory_order_relaxed);
  syncTime.fetch_add(1, std::memory_order_relaxed);
}

VANTSYNC_EXPORT void DECSYNCTIME() { syncTime.fetch_sub(1, std::memory_order_relaxed); }

VANTSYNC_EXPORT std::uint16_t SETSYNCTIME(std::uint16_t value) {
  syncTime.store(value, std::memory_order_relaxed);
  return value;
}

VANTSYNC_EXPORT std::uint16_t GETSYNCTIME() { return syncTime.load(std::memory_order_relaxed); }
