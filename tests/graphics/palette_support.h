// Test helpers for palettes: a graphics window as small as the palette state needs, on a display whose depth
// the test chooses, and a progress reporter that runs a test's code as the project's progress procedure would.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "graphics/bitmap.h"
#include "graphics/palette_manager.h"
#include "graphics/palette_optimiser.h"
#include "graphics/progress.h"

namespace vantora::testing {

// A window that is its own picture, as graphics windows are; it becomes the current window.
class PaletteWindow : public Bitmap, public PictureWindow {
 public:
  // The bitmap needs geometry, pixels and a header before the palette can be created, because
  // realised colours are also written to the colour table in that header.
  PaletteWindow(std::int32_t width, std::int32_t height, PixelFormat format, std::int32_t displayBits)
      : displayBits_(displayBits) {
    SetGeometry(width, height, format);
    AllocPixels();
    CreateDibHeader(false);
    // Opened before CreateWindowPalette so that the window has a client to hold black with; on
    // deeper displays the handle is 0.
    SetPaletteClient(palette_.OpenPaletteClient(0));
    // Must come before CreateWindowPalette, since colours are realised for the current window
    // alone.
    SetCurrentPictureWindow(this);
    palette_.CreateWindowPalette();
  }
  ~PaletteWindow() override {
    // A window opened later may have become current, and its registration must survive this one.
    if (CurrentPictureWindow() == this) SetCurrentPictureWindow(nullptr);
  }

  Bitmap& Picture() override { return *this; }
  void SetPalette(const Palette& palette) override { palette_.SetPalette(&palette); }
  void ReleasePaletteClientSlots(std::uint16_t client) override { palette_.ReleasePaletteClientSlots(client); }
  bool ShowWithTransition(Bitmap&, std::int32_t, std::int32_t, std::string_view) override { return false; }
  std::int32_t ScreenBitsPerPixel() override { return displayBits_; }
  WindowPalette* Palettes() override { return &palette_; }

  WindowPalette& Colors() { return palette_; }
  PaletteOptimiser& Optimiser() { return optimiser_; }

 private:
  std::int32_t displayBits_;
  // Declared before optimiser_, which is constructed from it and so is destroyed first.
  WindowPalette palette_{*this};
  PaletteOptimiser optimiser_{palette_};
};

// The window registers its own address as current, so it lives on the heap, where passing the Ref
// around does not move it.
inline Ref<PaletteWindow> OpenWindow(std::int32_t width, std::int32_t height, PixelFormat format,
                                     std::int32_t displayBits) {
  return Ref<PaletteWindow>(new PaletteWindow(width, height, format, displayBits));
}

class ScriptedProgress : public ProgressReporter {
 public:
  ScriptedProgress() { SetProgressReporter(this); }
  ~ScriptedProgress() override { SetProgressReporter(nullptr); }
  // A copy would not be registered, yet its destructor would unregister the original.
  ScriptedProgress(const ScriptedProgress&) = delete;
  ScriptedProgress& operator=(const ScriptedProgress&) = delete;

  void ShowStatus(std::string_view text) override { statuses.emplace_back(text); }
  void ReportProgress(std::int32_t done, std::int32_t total) override {
    // Counted before the procedure runs, so code inside it sees the current report included.
    ++reports;
    if (procedure) procedure(done, total);
  }
  void EndBusyStatus() override { ++ended; }

  // May be empty, in which case reports are just counted.
  std::function<void(std::int32_t, std::int32_t)> procedure;
  std::vector<std::string> statuses;
  int reports = 0;
  int ended = 0;
};

class CountingObserver : public PaletteObserver {
 public:
  // The newest observer takes over from an earlier one, and destroying either leaves none
  // registered.
  explicit CountingObserver(bool debug = false) : debug_(debug) { SetPaletteObserver(this); }
  ~CountingObserver() override { SetPaletteObserver(nullptr); }
  CountingObserver(const CountingObserver&) = delete;
  CountingObserver& operator=(const CountingObserver&) = delete;
  void NotifyPaletteChanged() override { ++changes; }
  bool IsDebugMode() override { return debug_; }
  int changes = 0;

 private:
  bool debug_;
};

}  // namespace vantora::testing
