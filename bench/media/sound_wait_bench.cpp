// What waiting for a two-second sound costs: the processor time of the whole program (the wait's pump steps, the
// sound thread and its mixing) against the time waited, as "cpu_percent". Its peer sleeps for as long. The
// device is SDL's disk driver writing to /dev/null unless the environment chooses another.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "media/sound.h"
#include "platform/clock.h"
#include "platform/window_system.h"

namespace vantora {
namespace {

double ProcessorSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The program's own wait: nothing to pump here, then the one sleep.
class SleepingHost : public SoundHost {
 public:
  bool PumpAndCheckBreak(std::int64_t deadline) override {
    host::WaitForMessage(deadline);
    return false;
  }
  Ref<Object> FindPreloadedSound(std::string_view) override { return {}; }
};

void Measure(benchmark::State& state, bool playSound) {
  if (!std::getenv("SDL_AUDIODRIVER")) {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
  }
  SleepingHost host;
  SetSoundHost(&host);
  Ref<Sound> sound(new Sound);
  sound->SetFormat(16, 1, 22050);
  sound->AllocSamples(2 * 22050 * 2);
  double used = 0, waited = 0;
  for (auto _ : state) {
    if (playSound && !StartSound(sound.Get())) {
      state.SkipWithError("no sound device");
      break;
    }
    const double cpu = ProcessorSeconds();
    const std::int64_t start = host::MonotonicNanoseconds();
    if (playSound)
      WaitSound(sound.Get());
    else
      std::this_thread::sleep_for(std::chrono::seconds(2));
    waited += static_cast<double>(host::MonotonicNanoseconds() - start) / 1e9;
    used += ProcessorSeconds() - cpu;
    StopSound(sound.Get());
  }
  StopAllSounds();
  SetSoundHost(nullptr);
  state.counters["cpu_percent"] = waited > 0 ? 100 * used / waited : 0;
}

void WaitForASound(benchmark::State& state) { Measure(state, true); }
void WaitForASound_peer(benchmark::State& state) { Measure(state, false); }
BENCHMARK(WaitForASound)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(WaitForASound_peer)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vantora
