// A 640 x 480 video at 25 frames a second, four seconds long, played through the digital-video device into an
// off-screen window, beside ffmpeg decoding the same file at its own rate. The counter "cpu" is the share of
// one core used while it plays, in percent; the target is at most 10.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/clock.h"
#include "platform/mci_digitalvideo.h"
#include "platform/window_system.h"

namespace vantora::host {
namespace {

// Sets processor time against wall time while one generated clip plays, first through the
// in-process device and then through an ffmpeg child. Video() makes the clip once per codec and
// hands the same path to both sides. The device's work shows up under RUSAGE_SELF, while the peer
// needs RUSAGE_CHILDREN, which counts only children already waited for, so it is read after
// std::system returns. The figures are running totals of user and system time, so only the
// difference of two readings means anything.
double CpuSeconds(int who) {
  rusage usage{};
  getrusage(who, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

const std::string& Video(const char* codec) {
  // The strings outlive the call, so the returned reference stays valid. A failed run leaves its
  // entry empty, and the next call for that codec tries again.
  static std::string paths[2];
  std::string& path = paths[std::string(codec) == "mpeg4" ? 0 : 1];  // one file per codec, made once
  if (!path.empty()) return path;
  path = (std::filesystem::temp_directory_path() / (std::string("vantora-bench-") + codec + ".avi")).string();
  const std::string command = "ffmpeg -loglevel error -y -f lavfi -i testsrc=size=640x480:rate=25:duration=4 -c:v " +
                              std::string(codec) + " '" + path + "'";
  if (std::system(command.c_str()) != 0) path.clear();
  return path;
}

void PlayVideo(benchmark::State& state, const char* codec) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const std::string& path = Video(codec);
  if (path.empty()) return state.SkipWithError("ffmpeg could not make the video");
  const WindowId parent = CreateHostWindow({.kind = WindowKind::kFramed, .bounds = {0, 0, 640, 480}});
  double cpu = 0;
  for (auto _ : state) {
    std::uint32_t error = 0;
    auto device = MakeDigitalVideoDevice(
        {.type = "digitalvideo", .element = path, .words = {"parent", std::to_string(parent)}}, error);
    if (!device) return state.SkipWithError("the video does not open");
    std::string reply;
    // Read after the device has opened, so the cost of opening the file stays out of "cpu".
    const double before = CpuSeconds(RUSAGE_SELF);
    const std::int64_t start = MonotonicNanoseconds();
    device->Run({.verb = "play"}, reply);
    // The program's own waiting: a pump step every tick while a view plays.
    for (;;) {
      // The deadline is 10,000,000 ns, or 10 ms, ahead; the queue is then emptied before the mode
      // is asked for again.
      WaitForMessage(MonotonicNanoseconds() + 10'000'000);
      while (auto message = PeekHostMessage()) DispatchHostMessage(*message);
      device->Run({.verb = "status", .words = {"mode"}}, reply);
      if (reply != "playing") break;
    }
    // Processor seconds over wall seconds: 0.4 s of work in a 4 s clip gives 100 * 0.4 / 4 = 10.
    cpu = 100 * (CpuSeconds(RUSAGE_SELF) - before) / ((MonotonicNanoseconds() - start) * 1e-9);
  }
  state.counters["cpu"] = cpu;
  DestroyHostWindow(parent);
}

void PlayVideoPeer(benchmark::State& state, const char* codec) {
  const std::string& path = Video(codec);
  if (path.empty()) return state.SkipWithError("ffmpeg could not make the video");
  double cpu = 0;
  for (auto _ : state) {
    const double before = CpuSeconds(RUSAGE_CHILDREN);
    const std::int64_t start = MonotonicNanoseconds();
    // With -re ffmpeg reads at the clip's own frame rate, so its load spreads over the same four
    // seconds; the null output throws the decoded frames away.
    const std::string command = "ffmpeg -loglevel error -re -i '" + path + "' -f null -";
    if (std::system(command.c_str()) != 0) return state.SkipWithError("ffmpeg failed");
    cpu = 100 * (CpuSeconds(RUSAGE_CHILDREN) - before) / ((MonotonicNanoseconds() - start) * 1e-9);
  }
  state.counters["cpu"] = cpu;
}

void PlayMpeg4At640x480(benchmark::State& state) { PlayVideo(state, "mpeg4"); }
void PlayMpeg4At640x480_peer(benchmark::State& state) { PlayVideoPeer(state, "mpeg4"); }
void PlayVideo1At640x480(benchmark::State& state) { PlayVideo(state, "msvideo1"); }
void PlayVideo1At640x480_peer(benchmark::State& state) { PlayVideoPeer(state, "msvideo1"); }

BENCHMARK(PlayMpeg4At640x480)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(PlayMpeg4At640x480_peer)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(PlayVideo1At640x480)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(PlayVideo1At640x480_peer)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
}  // namespace vantora::host
