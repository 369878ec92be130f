// The two counters of the timing library. INCSYNCTIME runs on the tick thread while the program reads and
// sets the counters from its own thread, so every access is atomic and lock-free. The compiler's atomic
// built-ins keep the library free of any other library, in every build.
#include "timing/vantsync.h"

namespace {

std::uint16_t syncTime = 0;
std::uint32_t tickCount = 0;

static_assert(__atomic_always_lock_free(sizeof(syncTime), nullptr) &&
                  __atomic_always_lock_free(sizeof(tickCount), nullptr),
              "the counters are advanced from a timer thread and must never block");

}  // namespace

#define VANTSYNC_EXPORT extern "C" __attribute__((visibility("default")))

VANTSYNC_EXPORT std::uint32_t GETSYNCSYSTEM() { return __atomic_load_n(&tickCount, __ATOMIC_RELAXED); }

VANTSYNC_EXPORT void INCSYNCTIME(std::uint32_t, std::uint32_t, std::uintptr_t, std::uintptr_t, std::uintptr_t) {
  __atomic_fetch_add(&tickCount, 1, __ATOMIC_RELAXED);
  __atomic_fetch_add(&syncTime, 1, __ATOMIC_RELAXED);
}

VANTSYNC_EXPORT void DECSYNCTIME() { __atomic_fetch_sub(&syncTime, 1, __ATOMIC_RELAXED); }

VANTSYNC_EXPORT std::uint16_t SETSYNCTIME(std::uint16_t value) {
  __atomic_store_n(&syncTime, value, __ATOMIC_RELAXED);
  return value;
}

VANTSYNC_EXPORT std::uint16_t GETSYNCTIME() { return __atomic_load_n(&syncTime, __ATOMIC_RELAXED); }
