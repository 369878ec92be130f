// The presentation's running costs. Under an Xvfb of its own: how soon the program shows a project's first
// frame, beside an empty toolkit window of the same colour (the peer, this binary run with --empty-window), and
// what a still screen costs in processor time and memory while nobody touches it. In the process: how long a
// transition lasts beside the sum of its pauses, and loading project files of 1,000 to 10,000 elements.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QPalette>
#include <QWidget>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/file_access.h"
#include "core/status_log.h"
#include "graphics/bitmap.h"
#include "platform/clock.h"
#include "platform/host_files.h"
#include "presentation/project.h"
#include "presentation/timer_service.h"
#include "presentation/transitions/transition_canvas.h"
#include "presentation/transitions/transitions.h"

// Starts programs as child processes on a private X server and measures them from outside, by
// polling a screen pixel and reading /proc, while transitions and project loading are timed in
// this process. For the screen runs StillProject writes the project, Spawn starts the program with
// the server's environment, WaitForColour sees the frame arrive and Stop ends the child. The
// project, the empty window and the pixel test share one set of colour constants, so they agree on
// what counts as shown. The binary is also its own peer, which main decides before any benchmark
// runs.
extern char** environ;  // NOLINT: the environment handed to the programs

namespace vantora {
namespace {

using Clock = std::chrono::steady_clock;

// StillProject writes 640 and 480 out as text, so a change of size here has to be made there too.
constexpr int kWidth = 640, kHeight = 480;
// The colour must not be black, because WaitForBlack takes a zero pixel as the sign that the last
// window has gone.
constexpr std::uint8_t kRed = 10, kGreen = 200, kBlue = 30;

// ---- Processes and the display ------------------------------------------------------------------------------

pid_t Spawn(std::vector<std::string> args, const std::vector<std::string>& extraEnv, const std::string& folder = {}) {
  // The caller's entries go in first, then each inherited one whose name they do not set. The
  // compared prefix includes the equals sign: "DISPLAY=:5" drops an inherited "DISPLAY=:0" but
  // would keep "DISPLAY_X=1".
  std::vector<std::string> env(extraEnv);
  for (char** e = environ; *e; ++e) {
    const std::string entry(*e);
    bool replaced = false;
    for (const std::string& own : extraEnv) replaced |= entry.starts_with(own.substr(0, own.find('=') + 1));
    // WAYLAND_DISPLAY is left out so that a toolkit in the child cannot pick the desktop's Wayland
    // session over the private X server.
    if (!replaced && !entry.starts_with("WAYLAND_DISPLAY=")) env.push_back(entry);
  }
  // These arrays point into the strings of args and env, so both vectors must be complete before
  // this and stay unchanged until the spawn. Each array ends in the null pointer that exec
  // expects.
  std::vector<char*> argv, envp;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The folder changes in the child alone; this process keeps its working directory.
  if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  // A pid of 0 stands for a failed start, which Stop and the Xvfb class both test for.
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = 0;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

void Stop(pid_t pid) {
  // Needed for more than tidiness: kill with pid 0 would signal this process's whole group.
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  // Waits for the child to be gone and reaps it, so no zombie stays behind and the next run does
  // not overlap with this one.
  waitpid(pid, nullptr, 0);
}

// An Xvfb of the benchmark's own, on a display number the server picks itself.
class Xvfb {
 public:
  Xvfb() {
    int fds[2];
    if (pipe(fds) != 0) return;
    // The server inherits the pipe's write end and reports the display number it chose there,
    // ending it with a newline. Reading that line also waits for the server to start.
    pid_ = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                  std::to_string(kWidth) + "x" + std::to_string(kHeight) + "x24", "-nolisten", "tcp"},
                 {});
    // This process must give up its write end before reading; otherwise a server that died without
    // writing would leave the read waiting for ever instead of meeting end of file.
    close(fds[1]);
    std::string number;
    char c;
    while (pid_ > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    // "7" becomes ":7". With no number the display stays empty, no connection is tried and Ready()
    // is false.
    if (!number.empty()) display_ = ":" + number;
    if (!display_.empty()) connection_ = xcb_connect(display_.c_str(), nullptr);
  }
  ~Xvfb() {
    // The connection goes first, while its server is still running.
    if (connection_) xcb_disconnect(connection_);
    Stop(pid_);
  }
  Xvfb(const Xvfb&) = delete;
  Xvfb& operator=(const Xvfb&) = delete;

  const std::string& Display() const { return display_; }
  // xcb_connect returns an object even when it fails, so a non-null pointer alone proves nothing
  // and the error state has to be asked for.
  bool Ready() const { return connection_ && !xcb_connection_has_error(connection_); }

  // The colour of one screen pixel.
  std::uint32_t Pixel(int x, int y) {
    // An image of the root window includes the visible windows above it, so the program's own
    // window need not be found.
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    xcb_get_image_reply_t* reply =
        xcb_get_image_reply(connection_,
                            xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, root, static_cast<std::int16_t>(x),
                                          static_cast<std::int16_t>(y), 1, 1, ~0u),
                            nullptr);
    if (!reply) return 0;
    std::uint32_t pixel = 0;
    const std::uint8_t* data = xcb_get_image_data(reply);
    // The bytes arrive as blue, green, red and a spare one, and are packed with red on top, the
    // same layout that WaitForColour builds.
    if (xcb_get_image_data_length(reply) >= 4) pixel = data[0] | data[1] << 8 | data[2] << 16;
    std::free(reply);
    return pixel;
  }
  // Waits until the centre of the screen shows the colour; false when it did not within the time.
  bool WaitForColour(std::chrono::milliseconds limit) {
    // For red 10, green 200 and blue 30 this is 30 + 51,200 + 655,360 = 706,590, or 0x0AC81E.
    const std::uint32_t wanted = kBlue | kGreen << 8 | kRed << 16;
    for (const auto end = Clock::now() + limit; Clock::now() < end;) {
      if (Pixel(kWidth / 2, kHeight / 2) == wanted) return true;
      // The pause limits the precision of the first-frame time: a frame is noticed up to about
      // half a millisecond, plus one request to the server, after it appears.
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return false;
  }
  // Back to black between runs.
  bool WaitForBlack(std::chrono::milliseconds limit) {
    for (const auto end = Clock::now() + limit; Clock::now() < end;) {
      if (Pixel(kWidth / 2, kHeight / 2) == 0) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }

 private:
  pid_t pid_ = 0;
  std::string display_;
  xcb_connection_t* connection_ = nullptr;
};

// A folder with a project of one screen: the whole window in the benchmark's colour; "activate" 1 keeps it.
std::filesystem::path StillProject() {
  // Made on the first call and reused after that; the process id in the name keeps two benchmark
  // runs at once apart.
  static const std::filesystem::path folder =
      [] {
        const std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("vantora-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(path);
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before a child opens it. The int{} around the colours matters: a std::uint8_t
        // is streamed as a character, and red 10 would come out as a line break.
        std::ofstream(path / "still.vtx")
            << "[Project]\nxmax = 640\nymax = 480\ncolor_mode = 3\n[Screen]\nname = Still\n"
               "[Element]\nname = fill\ntype = Rectangle\nxlen = 640\nylen = 480\nfilled = 1\n"
               "border = 0\nborder_width = 0\ntop_red = "
            << int{kRed} << "\ntop_green = " << int{kGreen} << "\ntop_blue = " << int{kBlue}
            << "\nbottom_red = " << int{kRed} << "\nbottom_green = " << int{kGreen} << "\nbottom_blue = " << int{kBlue}
            << "\ncondition_mode = 1\n";
        return path;
      }();
  return folder;
}

std::vector<std::string> DisplayEnv(const Xvfb& xvfb) {
  // These replace inherited values of the same names in Spawn, so a QT_QPA_PLATFORM set to
  // "offscreen" in the caller's shell cannot keep the window off the server.
  return {"DISPLAY=" + xvfb.Display(), "QT_QPA_PLATFORM=xcb", "QT_LOGGING_RULES=default.warning=false"};
}

std::string SelfPath() { return std::filesystem::read_symlink("/proc/self/exe").string(); }

// ---- First frame --------------------------------------------------------------------------------------------

void MeasureFirstFrame(benchmark::State& state, const std::vector<std::string>& command, const std::string& folder) {
  // One server serves all iterations, and its start falls outside the measured time.
  Xvfb xvfb;
  if (!xvfb.Ready()) {
    state.SkipWithError("no Xvfb");
    return;
  }
  for (auto _ : state) {
    // Taken before the spawn, so process start, library loading and toolkit set-up all count
    // towards the first frame.
    const auto start = Clock::now();
    const pid_t pid = Spawn(command, DisplayEnv(xvfb), folder);
    const bool shown = xvfb.WaitForColour(std::chrono::seconds(10));
    // Read before Stop, which keeps the child's shutdown out of the result.
    const auto end = Clock::now();
    Stop(pid);
    if (!shown) {
      state.SkipWithError("the frame never appeared");
      return;
    }
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    // Without this wait the next iteration could find the previous window's colour still on the
    // screen and report a time close to zero.
    xvfb.WaitForBlack(std::chrono::seconds(5));
  }
}

void BM_FirstFrame(benchmark::State& state) {
  // The bare file name works because the child starts in the project's folder.
  MeasureFirstFrame(state, {VANTORA_PROGRAM, "still.vtx"}, StillProject().string());
}
BENCHMARK(BM_FirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_FirstFrame_peer(benchmark::State& state) { MeasureFirstFrame(state, {SelfPath(), "--empty-window"}, {}); }
BENCHMARK(BM_FirstFrame_peer)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// ---- A still screen -----------------------------------------------------------------------------------------

struct Usage {
  double cpuSeconds = 0;
  double rssMegabytes = 0;
  double peakMegabytes = 0;
};

Usage ReadUsage(pid_t pid) {
  Usage usage;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The second field is the program's name in brackets and may itself hold spaces or brackets, so
  // counting starts after the last ')'. Skipping that and the space after it makes the first word
  // read field 3.
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  double user = 0, system = 0;
  // Fields 14 and 15 are the user and system time in clock ticks; nothing after them is needed.
  for (int i = 3; fields >> field; ++i) {
    if (i == 14) user = std::stod(field);
    if (i == 15) {
      system = std::stod(field);
      break;
    }
  }
  // At 100 ticks a second, 150 user and 50 system ticks make 2 seconds.
  usage.cpuSeconds = (user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    // The value is in kB and std::stod stops at the unit: "20480 kB" gives 20 MB. VmHWM below is
    // the highest resident size so far, so it includes start-up.
    if (line.starts_with("VmRSS:")) usage.rssMegabytes = std::stod(line.substr(6)) / 1024;
    if (line.starts_with("VmHWM:")) usage.peakMegabytes = std::stod(line.substr(6)) / 1024;
  }
  return usage;
}

void BM_StillScreen(benchmark::State& state) {
  Xvfb xvfb;
  if (!xvfb.Ready()) {
    state.SkipWithError("no Xvfb");
    return;
  }
  const pid_t pid = Spawn({VANTORA_PROGRAM, "still.vtx"}, DisplayEnv(xvfb), StillProject().string());
  if (!xvfb.WaitForColour(std::chrono::seconds(10))) {
    Stop(pid);
    state.SkipWithError("the frame never appeared");
    return;
  }
  // Gives start-up work a second to die down, so that the first reading begins with a screen at
  // rest.
  std::this_thread::sleep_for(std::chrono::seconds(1));
  Usage first, last;
  for (auto _ : state) {
    first = ReadUsage(pid);
    const auto start = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(10));
    last = ReadUsage(pid);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    // Both readings are totals since the process began, and the difference leaves out start-up.
    // With 100 clock ticks a second, one tick over ten seconds is 0.1 %, the finest step this can
    // show.
    state.counters["core_percent"] =
        100 * (last.cpuSeconds - first.cpuSeconds) / std::chrono::duration<double>(Clock::now() - start).count();
  }
  state.counters["rss_MB"] = last.rssMegabytes;
  state.counters["peak_MB"] = last.peakMegabytes;
  Stop(pid);
}
BENCHMARK(BM_StillScreen)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

// ---- Transitions --------------------------------------------------------------------------------------------

// A canvas that draws nothing and keeps time on the real timing service, as the window's canvas does; it adds
// up the ticks that the effect asked to pause.
class TimedCanvas final : public TransitionCanvas {
 public:
  std::int32_t Width() const override { return kWidth; }
  std::int32_t Height() const override { return kHeight; }
  Bitmap& Picture() override { return picture_; }
  bool EffectsAvailable() const override { return true; }
  void PaintPicture(const PixelRect&, Point) override {}
  void CopyScreen(const PixelRect&, Point) override {}
  void Invalidate(const PixelRect&) override {}
  // Every pause presents first, then reads its start and sleeps until start + its ticks.
  void Present() override { state_ = PauseState::kStarting; }
  // Only the first reading after Present marks the start of a pause; later readings return the
  // tick and leave the start alone.
  std::optional<std::uint32_t> Ticks() override {
    const std::uint32_t now = GetTimerService()->Ticks();
    if (state_ == PauseState::kStarting) {
      pauseStart_ = now;
      state_ = PauseState::kWaiting;
    }
    return now;
  }
  void SleepUntilTick(std::uint32_t tick) override {
    // Counts a pause once, on the first sleep after its start was read: start 500 and target 503
    // add 3 ticks. Further sleeps before the next Present still wait but add nothing.
    if (state_ == PauseState::kWaiting) {
      pausedTicks += tick - pauseStart_;
      ++pauses;
      state_ = PauseState::kCounted;
    }
    // The target is a point on the monotonic clock, not a length, so time already spent drawing
    // shortens the sleep, and a deadline that has passed means no sleep at all.
    const std::int64_t wait = GetTimerService()->DeadlineOfTick(tick) - host::MonotonicNanoseconds();
    if (wait > 0) std::this_thread::sleep_for(std::chrono::nanoseconds(wait));
  }
  std::int64_t pausedTicks = 0;
  std::int64_t pauses = 0;

 private:
  // One pause runs from kStarting (Present) through kWaiting (Ticks) to kCounted (SleepUntilTick).
  // A sleep that skips the first two steps is not counted.
  enum class PauseState { kNone, kStarting, kWaiting, kCounted };
  Bitmap picture_;
  PauseState state_ = PauseState::kNone;
  std::uint32_t pauseStart_ = 0;
};

void BM_Transition(benchmark::State& state, const char* name) {
  // The service is shared by the process, so one that already exists is reused.
  if (!GetTimerService() && !CreateTimerService()) {
    state.SkipWithError("no timing library");
    return;
  }
  // Keeps the largest ratio over the iterations: 1 s expected and 1.05 s measured give 0.05 /
  // (0.05 + 0.02), about 0.71. The other two counters hold the last iteration's values.
  double worst = 0;
  for (auto _ : state) {
    TimedCanvas canvas;
    const auto start = Clock::now();
    RunTransitionOn(PixelRect{0, 0, kWidth, kHeight}, name, canvas);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    // A tick is 10 ms, so 300 paused ticks are 3 seconds.
    const double expected = static_cast<double>(canvas.pausedTicks) / 100;
    state.counters["pauses"] = static_cast<double>(canvas.pauses);
    state.counters["expected_ms"] = expected * 1000;
    // Allowed: 5 % of the expected time and 2 ticks.
    worst = std::max(worst, std::abs(seconds - expected) / (0.05 * expected + 0.02));
  }
  state.counters["off_by_allowance"] = worst;  // at most 1 keeps within 5 % and 2 ticks
}
BENCHMARK_CAPTURE(BM_Transition, wipe_right, "Wipe right")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_Transition, wipe_right_slow, "Wipe right slow")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_Transition, interlace, "Interlace")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_Transition, fast_shutter, "Fast shutter")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_Transition, particle, "Particle")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_Transition, slide_down, "Slide down")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_Transition, richochet, "Richochet")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// ---- Loading elements ---------------------------------------------------------------------------------------

void BM_LoadElements(benchmark::State& state) {
  const std::int64_t elements = state.range(0);
  const std::filesystem::path folder = StillProject();
  const std::string name = "many" + std::to_string(elements) + ".vtx";
  {
    // The enclosing block closes the stream, so everything is written before the first load.
    std::ofstream file(folder / name);
    file << "[Project]\ntitle = many\n";
    for (std::int64_t i = 0; i < elements; ++i) {
      // A new screen begins every 100 elements: 1,250 elements make 13 screens, S0 to S12, the
      // last with 50.
      if (i % 100 == 0) file << "[Screen]\nname = S" << i / 100 << "\n";
      file << "[Element]\nname = e" << i << "\ntype = Rectangle\nxpos = " << i % 600 << "\nypos = " << i % 400
           << "\nxlen = 20\nylen = 20\ntop_red = 200\ncondition_mode = 1\n";
    }
  }
  const std::string path = host::ToDosPath((folder / name).string());
  for (auto _ : state) {
    // A fresh project each time keeps elements from piling up across iterations; its destruction
    // is part of the measured time.
    Project project;
    if (!project.LoadFromFile(path)) state.SkipWithError("not loaded");
    benchmark::DoNotOptimize(project.ScreenCount());
  }
  GetStatusLog().Reset();
  state.SetComplexityN(elements);
}
// The library fills the range with powers of the multiplier, not with doublings of the lower end,
// so the sizes are 1,250, 2,048, 4,096, 8,192 and 10,000.
BENCHMARK(BM_LoadElements)
    ->RangeMultiplier(2)
    ->Range(1250, 10000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

// The peer of the first frame: an empty toolkit window over the whole screen, filled with the same colour.
int EmptyWindow(int argc, char** argv) {
  QApplication application(argc, argv);
  QWidget window;
  QPalette palette = window.palette();
  palette.setColor(QPalette::Window, QColor(kRed, kGreen, kBlue));
  window.setPalette(palette);
  window.setAutoFillBackground(true);
  window.setWindowFlag(Qt::FramelessWindowHint);
  window.setGeometry(0, 0, kWidth, kHeight);
  window.show();
  // Runs until Stop sends SIGTERM; the window never closes itself.
  return QApplication::exec();
}

}  // namespace
}  // namespace vantora

int main(int argc, char** argv) {
  // Must come before the benchmarks: a child that went on to run them would start further children
  // of its own.
  if (argc > 1 && std::string_view(argv[1]) == "--empty-window") return vantora::EmptyWindow(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
