/*
 * The optimiser derives a window's palette from its own pixels, and these tests follow that path.
 * AnalyseColours creates and fills one counter per five-bit colour; OptimisePalette merges similar
 * colours until few enough remain, installs them and frees the analysis, so each optimisation
 * needs a new one. Antidither replaces runs of similar pixels by their mean and, when an analysis
 * exists, limits itself to the colours counted there. A slow reference reduction supplies expected
 * palettes, and the progress tests remove the window or the analysis from inside a callback, where
 * the running loop has to notice.
 */
#include "graphics/palette_optimiser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "graphics/pixels.h"
#include "graphics_support.h"
#include "palette_support.h"
#include "support/status_capture.h"

namespace vantora {
namespace {

using testing::OpenWindow;

TEST(ColoursWithin, EachComponentWithinTheTolerance) {
  struct Case {
    std::uint16_t a, b;
    std::int32_t tolerance;
    bool within;
  };
  // Colours are packed five bits each, red highest: 0x0421 is 1 in all three components, and
  // 0x7C00 against 0x7400 is red 31 against 29. The last case puts the larger colour second, so
  // the difference must count without its sign.
  const Case cases[] = {
      {0x0000, 0x0000, 0, true},  {0x0421, 0x0000, 1, true},  {0x0421, 0x0000, 0, false},  {0x7C00, 0x7800, 1, true},
      {0x7C00, 0x7400, 1, false}, {0x001F, 0x0000, 31, true}, {0x03E0, 0x0000, 30, false}, {0x0000, 0x7FFF, 31, true},
  };
  for (const Case& c : cases) EXPECT_EQ(ColoursWithin(c.a, c.b, c.tolerance), c.within) << c.a << " " << c.b;
}

TEST(ColourRun, DistanceShiftsArithmeticallyAndTrackWeighsByRunLength) {
  // The shift is by two bits and rounds downwards, so a pixel 1 above the mean costs 1 while a
  // pixel 3 below it costs nothing.
  ColourRun run;
  run.Add({100, 100, 100});
  // mean - c = -1 shifts to -1; 3 shifts to 0; 4 to 1.
  EXPECT_EQ(run.Distance({101, 97, 96}), 1 + 0 + 1);
  EXPECT_EQ(run.Distance({100, 100, 100}), 0);
  run.Add({103, 103, 103});
  // 203 / 2 is cut to 101, not rounded up.
  EXPECT_EQ(run.Mean(), (Rgb{101, 101, 101}));
  // d is stored in slot k AND 1: the sums are 10, 10 + 4, 6 + 4, 6 + 8, 100 + 8, 100 + 9.
  EXPECT_EQ(run.Track(10), 20);        // k = 0: twice the sum
  EXPECT_EQ(run.Track(4), 7);          // k = 1: half of it
  EXPECT_EQ(run.Track(6), 5);          // k = 2
  EXPECT_EQ(run.Track(8), 7 * 2);      // k = 3: half times k - 1
  EXPECT_EQ(run.Track(100), 54 * 3);   // k = 4
  // For k = 5 the sum is 100 + 20000; half of it times 4 is 40200, which is over the limit.
  EXPECT_EQ(run.Track(20000), 32767);  // limited
  run.Reset();
  // 6 is twice 3, so Reset must clear both stored distances as well as k; a leftover 20000 would
  // swamp the sum.
  EXPECT_EQ(run.Track(3), 6);
}

TEST(AccumulateRow, WeightsByClosenessToTheReference) {
  auto window = OpenWindow(4, 1, PixelFormat::kBgr24, 24);
  PaletteOptimiser& optimiser = window->Optimiser();
  struct Case {
    std::int16_t bias;
    Rgb pixel;
    std::uint32_t weight;
  };
  // A pixel weighs 1 plus a share of the bias per component. With bias 100 white gets 1 + 3 * 100
  // = 301; with bias 10 the component 128 adds half, 5. Bias 150 counts as 100 and -5 as 0.
  const Case cases[] = {
      {0, {255, 255, 255}, 1},     {100, {255, 255, 255}, 301}, {100, {0, 0, 0}, 1},
      {150, {255, 255, 255}, 301}, {-5, {255, 255, 255}, 1},    {10, {128, 255, 0}, 1 + 5 + 10 + 0},
  };
  for (const Case& c : cases) {
    optimiser.Reset();
    optimiser.Settings().bias = c.bias;
    optimiser.AnalyseColours(0, 0, 1, 1);  // makes the analysis
    const std::uint16_t key = PackRgb555(c.pixel);
    // The analysis has already counted a pixel of the window, so the test looks at the increase
    // and not at the total.
    const std::uint32_t before = optimiser.Analysis()->counters[key];
    const std::uint8_t bgr[3] = {c.pixel.blue, c.pixel.green, c.pixel.red};
    optimiser.AccumulateRow(bgr, 1);
    EXPECT_EQ(optimiser.Analysis()->counters[key] - before, c.weight) << c.bias;
    // The limited bias is written back to the settings, not just applied to the sum.
    EXPECT_EQ(optimiser.Settings().bias, std::clamp<std::int16_t>(c.bias, 0, 100));
  }
}

// The reduction as written: a quadratic selection sort and merge. The optimiser must give the same palette.
Palette ReferenceOptimise(const std::vector<std::uint32_t>& counters, std::int32_t wanted, std::int32_t keep) {
  // count and key run in parallel: entry i of both describes one colour. They start in ascending
  // key order.
  std::vector<std::uint32_t> count;
  std::vector<std::uint16_t> key;
  for (std::uint16_t k = 0; k < 32768; ++k)
    if (counters[k]) count.push_back(counters[k]), key.push_back(k);
  auto n = static_cast<std::int32_t>(count.size());
  // The tolerance grows by one per pass, so close colours merge before distant ones. If there are
  // few enough colours at the start, no pass runs and the key order remains.
  for (std::int32_t t = 1; wanted < n && t < 256; ++t) {
    // The sort is not stable, and that shows in the result: counts 2 (a), 2 (b), 3 (c) become c,
    // b, a, because the swap sends a to the end. The optimiser has to reproduce this order among
    // ties.
    for (std::int32_t i = 0; i + 1 < n; ++i) {
      std::int32_t best = i;
      for (std::int32_t j = i + 1; j < n; ++j)
        if (count[j] > count[best]) best = j;
      std::swap(count[i], count[best]);
      std::swap(key[i], key[best]);
    }
    // passCount stays fixed while n falls, because absorbed colours remain in place with count 0
    // until the pass is over.
    const std::int32_t passCount = n;
    for (std::int32_t i = 0; i < passCount - 1 && n > wanted; ++i) {
      if (count[i] == 0) continue;
      // The search runs from the rarest colour upwards and stops above position keep, so positions
      // 0 to keep are not absorbed. With 2 wanted and foreground 1, keep is 1 and the two most
      // frequent survive.
      for (std::int32_t j = passCount - 1; j > std::max(keep, i) && n > wanted; --j)
        if (count[j] && ColoursWithin(key[j], key[i], t)) count[i] += count[j], count[j] = 0, --n;
    }
    // Compaction keeps the order but does not sort by the merged counts; after the last pass the
    // palette therefore has the order from before its merges.
    std::vector<std::uint32_t> c2;
    std::vector<std::uint16_t> k2;
    for (std::size_t i = 0; i < count.size(); ++i)
      if (count[i]) c2.push_back(count[i]), k2.push_back(key[i]);
    count = c2, key = k2;
  }
  Palette palette{};
  for (std::size_t k = 0; k < std::min<std::size_t>(key.size(), static_cast<std::size_t>(wanted)); ++k)
    palette[k] = UnpackRgb555(key[k]);
  return palette;
}

// A picture whose colours are its analysis: one pixel per counted step.
void Analyse(testing::PaletteWindow& window, const std::vector<std::pair<Rgb, int>>& colours) {
  std::int32_t x = 0;
  // Pixels beyond the listed colours keep their initial value and are counted too, so a test that
  // wants just its own colours must make the window exactly that large.
  for (const auto& [colour, times] : colours)
    for (int i = 0; i < times; ++i) testing::PutRgb(window, x % window.Width(), x / window.Width(), colour), ++x;
  // With bias 0 a pixel weighs exactly 1, whatever its colour.
  window.Optimiser().Settings().bias = 0;
  // A width and height of 0 take in the whole window.
  window.Optimiser().AnalyseColours(0, 0, 0, 0);
}

TEST(OptimisePalette, FewColoursStayInAscendingOrderPaddedWithBlack) {
  auto window = OpenWindow(9, 1, PixelFormat::kBgr24, 24);
  // By key, not by count: the one black pixel comes first, the rare red last.
  Analyse(*window, {{{0, 0, 248}, 3}, {{248, 0, 0}, 1}, {{0, 248, 0}, 4}});
  window->Optimiser().OptimisePalette();
  const Palette& p = *window->GetPalette();
  EXPECT_EQ(p[0], (Rgb{0, 0, 0}));  // the pixels no colour was written to
  EXPECT_EQ(p[1], (Rgb{0, 0, 248}));
  EXPECT_EQ(p[2], (Rgb{0, 248, 0}));
  EXPECT_EQ(p[3], (Rgb{248, 0, 0}));
  EXPECT_EQ(p[4], (Rgb{}));
  EXPECT_EQ(window->Optimiser().Analysis(), nullptr);
}

TEST(OptimisePalette, CountsAreClampedToTheShareableRange) {
  struct Case {
    std::int32_t displayBits;
    std::int16_t asked, foreground;
    std::int16_t count, foregroundAfter;
  };
  // The colour count is limited first, to 2 up to the shareable count of the display. The
  // foreground count is then held between 1 and that result: asking for 1 and 5 gives 2 and 2.
  const Case cases[] = {{24, 1, 5, 2, 2}, {8, 300, 0, 236, 1}, {24, 300, 1, 256, 1}, {24, 50, 60, 50, 50}};
  for (const Case& c : cases) {
    auto window = OpenWindow(4, 1, PixelFormat::kBgr24, c.displayBits);
    window->Optimiser().Settings().colourCount = c.asked;
    window->Optimiser().Settings().foregroundCount = c.foreground;
    Analyse(*window, {});
    window->Optimiser().OptimisePalette();
    EXPECT_EQ(window->Optimiser().Settings().colourCount, c.count);
    EXPECT_EQ(window->Optimiser().Settings().foregroundCount, c.foregroundAfter);
  }
}

TEST(OptimisePalette, WithoutAnalysisReportsAndChangesNothing) {
  testing::StatusCapture status;
  auto window = OpenWindow(4, 1, PixelFormat::kBgr24, 24);
  // A copy, so that a change to the window's palette cannot alter the expected value as well.
  const Palette before = *window->GetPalette();
  window->Optimiser().OptimisePalette();
  ASSERT_EQ(status.reports(), 1u);
  EXPECT_NE(status.TakeLast().find("Optimization requires analysis information"), std::string::npos);
  EXPECT_EQ(*window->GetPalette(), before);
}

TEST(OptimisePalette, ForegroundCountDecidesWhichColoursMayBeAbsorbed) {
  // Frequent red, a near red that is frequent too, and rare blue; two colours wanted.
  const std::vector<std::pair<Rgb, int>> colours = {{{248, 0, 0}, 10}, {{240, 0, 0}, 6}, {{0, 0, 248}, 1}};
  struct Case {
    std::int16_t foreground;
    Rgb second;
  };
  // F = 1: the two most frequent survive. F = N: red absorbs its neighbour and blue gets in.
  const Case cases[] = {{1, {240, 0, 0}}, {2, {0, 0, 248}}};
  for (const Case& c : cases) {
    auto window = OpenWindow(17, 1, PixelFormat::kBgr24, 24);
    window->Optimiser().Settings().colourCount = 2;
    // Foreground 1 gives keep = 1, so near red at position 1 is protected and blue is absorbed at
    // tolerance 31. Foreground 2 gives keep = 0, and red absorbs its neighbour at tolerance 1.
    window->Optimiser().Settings().foregroundCount = c.foreground;
    Analyse(*window, colours);
    window->Optimiser().OptimisePalette();
    EXPECT_EQ((*window->GetPalette())[0], (Rgb{248, 0, 0}));
    EXPECT_EQ((*window->GetPalette())[1], c.second) << c.foreground;
  }
}

TEST(OptimisePalette, GivesThePaletteOfTheQuadraticReduction) {
  struct Case {
    std::uint32_t seed;
    int colours;
    std::uint32_t maxCount;  // small counts make many ties
    std::int16_t wanted, foreground;
  };
  const Case cases[] = {{1, 3000, 3, 236, 1},  {2, 3000, 1000, 100, 1}, {3, 1500, 2, 50, 50},
                        {4, 800, 5, 236, 118}, {5, 6000, 4, 20, 7},     {6, 300, 1, 256, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seed);
    auto window = OpenWindow(4, 1, PixelFormat::kBgr24, 24);
    window->Optimiser().Settings().colourCount = c.wanted;
    window->Optimiser().Settings().foregroundCount = c.foreground;
    window->Optimiser().AnalyseColours(0, 0, 1, 1);
    // Analysis() returns a pointer to const; the cast lets the test write counts directly instead
    // of painting thousands of pixels.
    auto& counters = const_cast<ColourAnalysis*>(window->Optimiser().Analysis())->counters;
    // Removes the pixel that AnalyseColours counted while creating the analysis.
    std::fill(counters.begin(), counters.end(), 0);
    std::mt19937 random(c.seed);
    // Clustered like a photograph: colours around a few centres.
    for (int i = 0; i < c.colours; ++i) {
      // Neighbouring centres are 6 steps apart and a component strays up to 4 either way, so
      // clusters overlap and merges compete. Repeated colours overwrite their count, so fewer
      // distinct ones remain than were drawn.
      const int centre = static_cast<int>(random() % 5) * 6;
      const auto component = [&] { return std::clamp(centre + static_cast<int>(random() % 9) - 4, 0, 31); };
      counters[static_cast<std::size_t>(component() << 10 | component() << 5 | component())] =
          1 + random() % c.maxCount;
    }
    // Computed first, because counters refers into the analysis that OptimisePalette frees.
    const Palette expected = ReferenceOptimise(counters, c.wanted, c.wanted - c.foreground);
    window->Optimiser().OptimisePalette();
    EXPECT_EQ(*window->GetPalette(), expected);
  }
}

TEST(OptimisePalette, EightBitWindowIsClearedWithTheOldPalettesBlack) {
  auto window = OpenWindow(4, 1, PixelFormat::kIndex8, 24);
  Palette old = DefaultPalette();
  old[0] = {255, 255, 255};  // without black, grey 10 at entry 1 is the nearest
  window->Colors().SetPalette(&old);
  for (std::int32_t x = 0; x < 4; ++x) *window->PixelAddress(x, 0) = static_cast<std::uint8_t>(100 + x);
  window->Optimiser().AnalyseColours(0, 0, 0, 0);
  // The index for clearing is looked up before the new palette replaces old, which is why the
  // pixels below become 1.
  window->Optimiser().OptimisePalette();
  for (std::int32_t x = 0; x < 4; ++x) EXPECT_EQ(*window->PixelAddress(x, 0), 1);
  // The four colours are few enough to stay in key order, and old[100] has the lowest key.
  EXPECT_EQ((*window->GetPalette())[0], UnpackRgb555(PackRgb555(old[100])));
}

// ---- The progress procedure ----

TEST(ProgressProcedure, ClosingTheWindowOrOptimisingInsideStopsTheLoop) {
  testing::ScriptedProgress progress;
  {
    auto window = OpenWindow(8, 8, PixelFormat::kBgr24, 24);
    progress.procedure = [&](std::int32_t done, std::int32_t) {
      if (done == 2) window->ResetFields();  // the window closed: an empty picture
    };
    window->Optimiser().AnalyseColours(0, 0, 0, 0);
    // The loop reports 0, 1 and 2, then finds the picture empty and stops, but it still ends the
    // busy status once.
    EXPECT_EQ(progress.reports, 3);
    EXPECT_EQ(progress.ended, 1);
    // A closed window has nothing to smooth.
    window->Optimiser().Antidither(10, 0, 0, 0, 0);
    EXPECT_EQ(progress.reports, 3);
  }
  {
    auto window = OpenWindow(8, 8, PixelFormat::kBgr24, 24);
    progress.reports = 0;
    // Replaced before the next analysis starts, since the earlier procedure refers to a window
    // that no longer exists.
    progress.procedure = [&](std::int32_t done, std::int32_t) {
      if (done == 3) window->Optimiser().OptimisePalette();  // frees the analysis being filled
    };
    window->Optimiser().AnalyseColours(0, 0, 0, 0);
    // Reports 0 to 3 make four, so the optimisation called inside adds none of its own.
    EXPECT_EQ(progress.reports, 4);
    EXPECT_EQ(window->Optimiser().Analysis(), nullptr);
  }
  {
    auto window = OpenWindow(64, 64, PixelFormat::kBgr24, 24);
    // Steps of 4 give 32 distinct five-bit reds and as many greens, 1024 colours in all. Reducing
    // them to 10 takes long enough to reach the fiftieth report.
    testing::Fill(*window, [](std::int32_t x, std::int32_t y) {
      return Rgb{static_cast<std::uint8_t>(x * 4), static_cast<std::uint8_t>(y * 4), 0};
    });
    // An empty procedure is skipped, so this analysis runs undisturbed.
    progress.procedure = nullptr;
    window->Optimiser().Settings().colourCount = 10;
    window->Optimiser().AnalyseColours(0, 0, 0, 0);
    const Palette before = *window->GetPalette();
    int calls = 0;
    progress.procedure = [&](std::int32_t, std::int32_t) {
      if (++calls == 50) window->Optimiser().Reset();  // the analysis is gone in the middle of a merge
    };
    window->Optimiser().OptimisePalette();
    EXPECT_EQ(calls, 50);
    // An interrupted reduction must leave the palette alone, not install a half-merged one.
    EXPECT_EQ(*window->GetPalette(), before);
  }
}

// ---- Antidithering ----

struct DitherCase {
  const char* name;
  // One row of grey pixels, left to right; expected has the same length.
  std::vector<std::uint8_t> greys;
  std::int32_t strength;
  std::vector<std::uint8_t> analysed;  // colours of the analysis; none when empty
  std::vector<std::uint8_t> expected;
};

TEST(Antidither, RunsOfSimilarPixelsBecomeTheirMean) {
  // Means are cut, not rounded: 100, 104, 100, 104, 100 add up to 508, and 508 / 5 gives 101.
  // Three pixels are enough for a run, as 100, 97, 98 becoming 98 shows, while two are too few. At
  // strength 0 the next 100 already lies above the mean and closes that run.
  const std::vector<DitherCase> cases = {
      {"a dithered row becomes its mean", {100, 103, 100, 103, 100, 103}, 10, {}, {101, 101, 101, 101, 101, 101}},
      {"a closed run changes only analysed colours",
       {100, 104, 100, 104, 100, 250, 250},
       10,
       {100, 250},
       {101, 104, 101, 104, 101, 250, 250}},
      {"without analysis every pixel of a closed run",
       {100, 104, 100, 104, 100, 250, 250},
       10,
       {},
       {101, 101, 101, 101, 101, 250, 250}},
      {"a run that closes on the last pixel ends the row",
       {100, 103, 100, 103, 100, 103, 100, 103, 100, 103, 100, 103, 100, 103},
       10,
       {},
       std::vector<std::uint8_t>(14, 101)},
      {"strength 0 takes pixels from mean - 3 to mean", {100, 97, 98, 100, 101}, 0, {}, {98, 98, 98, 100, 101}},
      {"short runs stay", {100, 103, 200, 203}, 10, {}, {100, 103, 200, 203}},
  };
  for (const DitherCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto width = static_cast<std::int32_t>(c.greys.size());
    // The area lies inside a wider window, whose pixels either side stay.
    auto window = OpenWindow(width + 2, 1, PixelFormat::kBgr24, 24);
    const auto grey = [](std::uint8_t g) { return Rgb{g, g, g}; };
    testing::PutRgb(*window, 0, 0, {1, 2, 3});
    testing::PutRgb(*window, width + 1, 0, {4, 5, 6});
    for (std::int32_t x = 0; x < width; ++x)
      testing::PutRgb(*window, x + 1, 0, grey(c.greys[static_cast<std::size_t>(x)]));
    if (!c.analysed.empty()) {
      window->Optimiser().AnalyseColours(0, 0, 1, 1);
      auto& counters = const_cast<ColourAnalysis*>(window->Optimiser().Analysis())->counters;
      std::fill(counters.begin(), counters.end(), 0);
      // 100 and 104 fall into the five-bit steps 12 and 13, so with 100 analysed the counter for
      // 104 stays 0 and those pixels are left as they are.
      for (const std::uint8_t g : c.analysed) counters[PackRgb555(grey(g))] = 1;
    }
    // The area begins at x = 1 and is width pixels wide, leaving one pixel on each side as a
    // guard.
    window->Optimiser().Antidither(c.strength, 1, 0, width, 0);
    std::vector<std::uint8_t> got;
    // Red stands for the whole pixel, since all colours in the area are greys.
    for (std::int32_t x = 0; x < width; ++x) got.push_back(window->GetPixelRgb(x + 1, 0)->red);
    EXPECT_EQ(got, c.expected);
    EXPECT_EQ(window->GetPixelRgb(0, 0), (Rgb{1, 2, 3}));
    EXPECT_EQ(window->GetPixelRgb(width + 1, 0), (Rgb{4, 5, 6}));
  }
}

TEST(Antidither, EightBitWindowReadsThroughItsOwnPalette) {
  auto window = OpenWindow(6, 1, PixelFormat::kIndex8, 24);
  for (std::int32_t x = 0; x < 6; ++x) *window->PixelAddress(x, 0) = 100;
  // The last picture shown had other colours; the window's pixels are still its own indices.
  Palette other{};
  window->BuildRemapFromPalette(&other);
  // The remap table now describes the all-black palette. Reading the pixels through it would turn
  // them black, and their own colour would be lost.
  window->Optimiser().Antidither(10, 0, 0, 0, 0);
  for (std::int32_t x = 0; x < 6; ++x) EXPECT_EQ(*window->PixelAddress(x, 0), 100);
}

}  // namespace
}  // namespace vantora
