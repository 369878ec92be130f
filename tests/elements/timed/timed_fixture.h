// The timed view tests: a running presentation with the real timing library, whose 50 ms script timers the test
// fires itself (Fire), animations written as FLC files of one colour per frame, and elements that note in the
// journal what lies at a point of the window when they are displayed.
#pragma once

#include <fstream>
#include <string>
#include <vector>

#include "elements/element_fixture.h"
#include "graphics/flc_writer.h"
#include "presentation/play_state.h"
#include "presentation/timer_service.h"

namespace vantora::testing {

// The script timer as the test drives it; waits only look at the stop request.
class ManualTimerHost : public TimerHost {
 public:
  bool StartScriptTimer() override { return true; }
  void StopScriptTimer() override {}
  bool PumpAndCheckBreak(std::int64_t /*deadline*/) override { return ScriptsMustStop(); }
};

// The colour of frame i of the test animations, and its palette index.
inline Rgb FrameColor(std::int32_t frame) {
  return {static_cast<std::uint8_t>(40 + frame * 20), static_cast<std::uint8_t>(200 - frame * 10), 99};
}

class TimedTest : public ElementTest {
 protected:
  // Notes the colour at (kProbeX, kProbeY) of the window when displayed.
  static constexpr const char* kProbeType = "2D Game Rectangle";
  // Sets the display state's leave flag when displayed, as a key that leaves the screen does.
  static constexpr const char* kLeaverType = "2D Game Sprite";
  static constexpr std::int32_t kProbeX = 3, kProbeY = 2;

  TimedTest() {
    SetTimerHost(&timerHost_);
    EXPECT_TRUE(CreateTimerService(VANTSYNC_PATH));
    SetRunning(true);
    RegisterViewType(kProbeType, [](Element& e) { return std::make_unique<ProbeView>(e); });
    RegisterViewType(kLeaverType, [](Element& e) { return std::make_unique<LeaverView>(e); });
  }
  ~TimedTest() override {
    SetRunning(false);
    ClosePresentationWindow();
    DestroyTimerService();
    SetTimerHost(nullptr);
  }

  // Makes "2D Game Input" an element that routes events when displayed, as an overlay screen shown from an
  // action does: every playing view is polled.
  static void RegisterRouter() {
    RegisterViewType("2D Game Input", [](Element& e) { return std::make_unique<RouterView>(e); });
  }

  // count 50 ms periods of the script timers.
  static void Fire(std::int32_t count) {
    for (std::int32_t i = 0; i < count; ++i)
      if (TimerService* timers = GetTimerService()) timers->TickTimers();
  }

  // An FLC file of the frames, each of one colour (FrameColor), in the program's form of its name.
  std::string WriteFlc(const std::string& file, std::int32_t frames, std::int32_t width = 16, std::int32_t height = 8) {
    Palette palette{};
    for (std::int32_t i = 0; i < 256; ++i) palette[static_cast<std::size_t>(i)] = FrameColor(i);
    FlcWriter writer(width, height, palette);
    for (std::int32_t f = 0; f < frames; ++f)
      writer.Add(std::vector<std::uint8_t>(static_cast<std::size_t>(width * height), static_cast<std::uint8_t>(f)));
    const std::filesystem::path path = dir_.Path() / file;
    const std::vector<std::uint8_t> bytes = writer.Bytes();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return "Z:" + path.string();
  }

  // The number of the frame whose colour the window shows at the point, -1 for any other colour.
  static std::int32_t FrameAt(std::int32_t x, std::int32_t y) {
    GraphicsWindow* window = GetCurrentGraphicsWindow();
    if (!window) return -2;
    const Rgb shown = At(*window, x, y);
    for (std::int32_t f = 0; f < 64; ++f)
      if (FrameColor(f) == shown) return f;
    return -1;
  }

 private:
  class ProbeView : public ElementView {
   public:
    explicit ProbeView(Element& element) : ElementView(element) {}
    std::int32_t Display() override {
      ActionJournal().push_back("frame " + std::to_string(FrameAt(kProbeX, kProbeY)));
      return 1;
    }
  };
  class RouterView : public ElementView {
   public:
    explicit RouterView(Element& element) : ElementView(element) {}
    std::int32_t Display() override {
      ActionJournal().push_back("router");
      if (DisplayState* display = GetDisplayState()) display->RouteEvent(false);
      return 1;
    }
  };
  class LeaverView : public ElementView {
   public:
    explicit LeaverView(Element& element) : ElementView(element) {}
    std::int32_t Display() override {
      if (DisplayState* display = GetDisplayState()) display->SetLeaveFlag(true);
      ActionJournal().push_back("leave");
      return 1;
    }
  };

  ManualTimerHost timerHost_;
};

}  // namespace vantora::testing
