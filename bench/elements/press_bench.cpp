// A click on a Text Button and on a Picture Button: from the press the toolkit recorded to the pressed face on
// the screen surface, through one routing step, then the release. The peer is one 10 ms tick, so the ratio is
// the share of a tick a press takes to show.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "elements/element_views.h"
#include "graphics/graphics_window.h"
#include "graphics/presentation_windows.h"
#include "platform/screen_surface.h"
#include "platform/window_system.h"
#include "presentation/display_state.h"
#include "presentation/element.h"
#include "presentation/presentation_pump.h"
#include "presentation/screen.h"

namespace vantora {
namespace {

void PressShown(benchmark::State& state, const char* type, host::Point probe) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);  // NOLINT: the benchmark's own process
  RegisterElementViews();
  InstallDisplayStates();
  OpenPresentationWindow("Bench", 640, 480, 3, false, false);
  DisplayState& display = *GetDisplayState();
  Ref<Screen> screen(new Screen);
  display.SelectScreen(screen.Get());
  Ref<Element> button(new Element(type));
  button->SetName("b");
  for (auto [name, value] : {std::pair{"xpos", "100"},
                             {"ypos", "100"},
                             {"xlen", "120"},
                             {"ylen", "40"},
                             {"disable_up", "1"},
                             {"button_border", "1"},
                             {"text", "Press"}})
    button->WriteStringProperty(name, value);
  screen->AddChild(button.Get());
  display.DisplayElement(*button, nullptr);
  // The new window's activation and focus are still queued, and posted messages come before input: they are
  // pumped first, as the screen loop does before it routes input, so that each step below routes its own press.
  PumpMessages();
  const host::WindowId window = CurrentGraphicsWindowHandle();
  // The probe, on the frame, turns from highlight to shadow when the button is pressed.
  const host::Rgb up = host::SurfacePixel(window, probe).value_or(host::Rgb{});
  std::int64_t missed = 0;
  bool left = false;
  for (auto _ : state) {
    // Presses far enough apart are never taken for a double-click.
    const host::Point at = (left = !left) ? host::Point{110, 110} : host::Point{200, 130};
    host::InjectMouseButton(window, host::MouseButton::kLeft, true, at);
    display.RouteEvent(false);
    missed += host::SurfacePixel(window, probe).value_or(up) == up;
    state.PauseTiming();
    host::InjectMouseButton(window, host::MouseButton::kLeft, false, at);
    display.RouteEvent(false);
    state.ResumeTiming();
  }
  state.counters["not_shown"] = static_cast<double>(missed);
  display.UndisplayElement(*button, false);
  ClosePresentationWindow();
  host::ShutdownWindowSystem();
}

void BM_TextButtonPressShown(benchmark::State& state) { PressShown(state, "Text Button", {101, 101}); }
void BM_PictureButtonPressShown(benchmark::State& state) { PressShown(state, "Picture Button", {99, 99}); }
void OneTick(benchmark::State& state) {
  for (auto _ : state) std::this_thread::sleep_for(std::chrono::milliseconds(10));
}
void BM_TextButtonPressShown_peer(benchmark::State& state) { OneTick(state); }
void BM_PictureButtonPressShown_peer(benchmark::State& state) { OneTick(state); }
BENCHMARK(BM_TextButtonPressShown)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TextButtonPressShown_peer)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PictureButtonPressShown)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PictureButtonPressShown_peer)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vantora
