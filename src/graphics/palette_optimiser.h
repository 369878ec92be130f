// Turning a true-colour window into a good 8-bit palette: a weighted histogram of window areas ("analyze"), its
// reduction to at most N colours installed on the window ("optimize"), and the smoothing of runs of similar
// pixels along each row ("antidither"). The reports of progress run the project's progress procedure, which
// may draw, run these commands itself or close the window; each loop keeps its place in locals and stops when
// its window or analysis is gone.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/pixel_format.h"

namespace vantora {

class WindowPalette;

// 1 when each five-bit component of the RGB555 colours a and b differs by at most tolerance.
bool ColoursWithin(std::uint16_t a, std::uint16_t b, std::int32_t tolerance);

// A weighted count per RGB555 colour.
struct ColourAnalysis {
  std::vector<std::uint32_t> counters;  // 32768, indexed by PackRgb555
};

// The window's settings of analysis and optimisation, as the commands leave them.
struct OptimiserSettings {
  std::int16_t bias = 10;  // used clamped to 0..100
  std::int16_t reference[3] = {255, 255, 255};
  std::int16_t colourCount = 100;
  std::int16_t foregroundCount = 1;
};

// A run of similar pixels along a row: their mean colour and how far the recent pixels strayed from it.
class ColourRun {
 public:
  void Reset() { *this = ColourRun(); }
  // Adds a colour and recomputes the means (truncated).
  void Add(Rgb c);
  // ((meanR - r) >> 2)^2 + ... with arithmetic shifts.
  std::int32_t Distance(Rgb c) const;
  // Feeds a distance; the run-length weighted sum of the last two, at most 32767.
  std::int32_t Track(std::int32_t d);
  Rgb Mean() const {
    return {static_cast<std::uint8_t>(mean_[0]), static_cast<std::uint8_t>(mean_[1]),
            static_cast<std::uint8_t>(mean_[2])};
  }

 private:
  std::int16_t mean_[3] = {};
  std::int32_t fed_ = 0;
  std::int32_t count_ = 0;
  std::int32_t sum_[3] = {};
  std::int16_t last_[2] = {};
};

// The window-side state and the three operations, on the picture and palette of one window.
class PaletteOptimiser {
 public:
  explicit PaletteOptimiser(WindowPalette& palette) : palette_(palette) {}
  PaletteOptimiser(const PaletteOptimiser&) = delete;
  PaletteOptimiser& operator=(const PaletteOptimiser&) = delete;

  OptimiserSettings& Settings() { return settings_; }
  const ColourAnalysis* Analysis() const { return analysis_.get(); }
  // Frees the analysis and restores the default settings (the window's reset).
  void Reset();

  // Adds the area's pixels to the analysis (made on first use); w or h 0 means the whole width or height.
  void AnalyseColours(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);
  // Adds count pixels of a blue, green, red row to the analysis, each weighted by its closeness to the
  // reference colour.
  void AccumulateRow(const std::uint8_t* bgr, std::int32_t count);
  // Reduces the analysis to at most N colours, installs them as the window's palette and frees the analysis.
  // An 8-bit window is cleared first, with the old palette's black, since its indices lose their meaning.
  void OptimisePalette();
  // Replaces runs of similar pixels along each row of the area by their mean colour.
  void Antidither(std::int32_t strength, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);

 private:
  WindowPalette& palette_;
  OptimiserSettings settings_;
  std::shared_ptr<ColourAnalysis> analysis_;
};

}  // namespace vantora
