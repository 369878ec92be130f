// The tick thread driving the real timing library for 1,000 ticks (10 seconds). The counter "lag" is how many
// ticks the library counted fewer than the 10 ms steps the monotonic clock saw pass; it must stay within 2.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/clock.h"
#include "platform/shared_library.h"
#include "platform/tick_thread.h"
#include "timing/vantsync.h"

namespace vantora::host {
namespace {

constexpr std::uint32_t kTicks = 1'000;

void ThousandTicks(benchmark::State& state) {
  const auto path = FindTimingLibrary();
  const auto library = path ? SharedLibrary::Open(*path) : std::nullopt;
  const auto incSyncTime = library ? library->Bind<IncSyncTimeFn>("IncSyncTime") : nullptr;
  const auto getSyncSystem = library ? library->Bind<GetSyncSystemFn>("GetSyncSystem") : nullptr;
  if (!incSyncTime || !getSyncSystem) {
    state.SkipWithError("libvantsync.so not found beside the benchmark");
    return;
  }
  double worstLag = 0;
  double lastLag = 0;
  for (auto _ : state) {
    TickThread ticker;
    const std::uint32_t first = getSyncSystem();
    ticker.Start(incSyncTime);
    std::uint32_t counted = 0;
    while ((counted = getSyncSystem() - first) < kTicks) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Both readings are taken together: the steps the clock saw since the grid began, and the ticks counted.
    const std::int64_t steps = (MonotonicNanoseconds() - ticker.Origin()) / TickThread::kPeriodNanoseconds;
    counted = getSyncSystem() - first;
    ticker.Stop();
    lastLag = static_cast<double>(steps) - static_cast<double>(counted);
    worstLag = std::max(worstLag, std::abs(lastLag));
  }
  state.counters["lag"] = lastLag;
  state.counters["worst_lag"] = worstLag;
  state.counters["ticks"] = kTicks;
}
BENCHMARK(ThousandTicks)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vantora::host
