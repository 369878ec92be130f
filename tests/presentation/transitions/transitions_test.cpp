#include "presentation/transitions/transitions.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/status_log.h"
#include "presentation/transitions/fake_canvas.h"
#include "support/status_capture.h"

namespace vantora {
namespace {

using testing::FakeCanvas;
using Direction = TransitionDirection;

// The window and rectangle the expected step counts are worked out for.
constexpr std::int32_t kW = 160, kH = 120;
constexpr PixelRect kArea{32, 24, 96, 48};

struct Expected {
  const char* name;
  Direction direction;
  std::uint32_t ticks;
  bool moving;  // moves blocks across the window, so it draws outside the rectangle on the way
};

// Ticks are steps times pause, from the rectangle (L 32, T 24, 96 x 48) in a 160 x 120 window.
const Expected kExpected[] = {
    {"Particle", Direction::kOn, 36, false},  // 36 steps of 1
    {"Wide particle", Direction::kOn, 36, false},
    {"Big particle", Direction::kOn, 36, false},
    {"Radial", Direction::kOn, 12, false},           // the ring's half width grows 4, 8, ... past 48
    {"Inward radial", Direction::kOn, 6, false},     // the height shrinks 48, 40, ... 0
    {"Interlace", Direction::kOn, 60, false},        // 10 passes of 6
    {"Long interlace", Direction::kOn, 120, false},  // 20 x 6
    {"Fast interlace", Direction::kOn, 30, false},   // 10 x 3
    {"Shutter", Direction::kOn, 90, false},          // (4 bands + 11) x 6
    {"Short shutter", Direction::kOn, 52, false},    // (8 + 5) x 4
    {"Fast shutter", Direction::kOn, 28, false},     // (6 + 8) x 2
    {"Shutter up", Direction::kOn, 70, false},       // (5 + 9) x 5
    {"Short shutter up", Direction::kOn, 52, false},
    {"Fast shutter up", Direction::kOn, 28, false},
    {"Rolling", Direction::kOn, 48, false},  // one step a row
    {"Short roll", Direction::kOn, 48, false},
    {"Wipe right", Direction::kOn, 24, false},  // 24 columns of 4
    {"Wipe left", Direction::kOn, 24, false},
    {"Wipe right slow", Direction::kOn, 48, false},
    {"Wipe left slow", Direction::kOn, 48, false},
    {"Slide down", Direction::kOn, 18, true},        // (T + Ht) / 4
    {"Slide up", Direction::kOn, 24, true},          // (H - T) / 4
    {"Slide right", Direction::kOn, 32, true},       // (L + Wd) / 4
    {"Slide left", Direction::kOn, 32, true},        // (W - L) / 4
    {"Slide down right", Direction::kOn, 18, true},  // min(L + Wd, T + Ht) / 4
    {"Slide down left", Direction::kOn, 18, true},   // min(W - L, T + Ht) / 4
    {"Slide up right", Direction::kOn, 24, true},    // min(L + Wd, H - T) / 4
    {"Slide up left", Direction::kOn, 24, true},     // min(W - L, H - T) / 4
    {"Chop down", Direction::kOn, 18, true},         // the lower half comes 72 from the bottom
    {"Chop across", Direction::kOn, 20, true},       // both halves come 80
    {"Mesh across", Direction::kOn, 16, true},       // 128 / 8
    {"Fast mesh", Direction::kOn, 7, true},          // 128 / 20, rounded up
    {"Richochet", Direction::kOn, 42, true},         // legs of 30, 4 and 8 steps
    {"Particle", Direction::kOff, 36, false},
    {"Wide particle", Direction::kOff, 36, false},
    {"Big particle", Direction::kOff, 36, false},
    {"Radial", Direction::kOff, 12, false},
    {"Inward radial", Direction::kOff, 6, false},
    {"Interlace", Direction::kOff, 60, false},
    {"Long interlace", Direction::kOff, 120, false},
    {"Fast interlace", Direction::kOff, 30, false},
    {"Shutter", Direction::kOff, 90, false},
    {"Short shutter", Direction::kOff, 52, false},
    {"Fast shutter", Direction::kOff, 28, false},
    {"Shutter up", Direction::kOff, 70, false},
    {"Short shutter up", Direction::kOff, 52, false},
    {"Fast shutter up", Direction::kOff, 28, false},
    {"Wipe right", Direction::kOff, 24, false},
    {"Wipe left", Direction::kOff, 24, false},
    {"Wipe right slow", Direction::kOff, 48, false},
    {"Wipe left slow", Direction::kOff, 48, false},
    {"Slide down", Direction::kOff, 24, true},        // until y >= H: (H - T) / 4
    {"Slide up", Direction::kOff, 18, true},          // until y <= -Ht: (T + Ht) / 4
    {"Slide right", Direction::kOff, 32, true},       // until x >= W
    {"Slide left", Direction::kOff, 32, true},        // until x <= -Wd
    {"Slide down right", Direction::kOff, 32, true},  // outside in both axes: the longer way
    {"Slide down left", Direction::kOff, 32, true},
    {"Slide up right", Direction::kOff, 32, true},
    {"Slide up left", Direction::kOff, 32, true},
};

void RunNamed(const PixelRect& area, const std::string& name, Direction direction, FakeCanvas& canvas) {
  if (direction == Direction::kOn)
    RunTransitionOn(area, name, canvas);
  else
    RunTransitionOff(area, name, canvas);
}

class EveryTransition : public ::testing::TestWithParam<Expected> {};

// Each effect, started with the old content on the screen, brings the screen exactly to the picture by itself,
// keeps to its rectangle unless it moves blocks, ends with the repaint of its rectangle and takes its ticks.
TEST_P(EveryTransition, RevealsThePictureInItsTicks) {
  const Expected& e = GetParam();
  EXPECT_TRUE(IsTransitionName(e.name, e.direction));
  FakeCanvas canvas(kW, kH);
  canvas.ShowOld(kArea);
  canvas.StartClockAt(0xFFFFFFF0u);  // across the wrap of the count
  RunNamed(kArea, e.name, e.direction, canvas);
  EXPECT_EQ(canvas.ElapsedTicks(), e.ticks);
  EXPECT_GE(canvas.presents, 1);
  EXPECT_EQ(canvas.DifferencesFromPicture(), 0);
  if (!e.moving) {
    EXPECT_TRUE(canvas.WroteOnlyInside(kArea));
  }
  ASSERT_FALSE(canvas.invalidated.empty());
  EXPECT_EQ(canvas.invalidated.back(), kArea);
}

INSTANTIATE_TEST_SUITE_P(Table, EveryTransition, ::testing::ValuesIn(kExpected),
                         [](const ::testing::TestParamInfo<Expected>& param) {
                           std::string name = param.param.name;
                           for (char& c : name)
                             if (c == ' ') c = '_';
                           return name + (param.param.direction == Direction::kOn ? "_on" : "_off");
                         });

// Rectangles that are not multiples of the steps, touch the window's edges or make the bounce take its other
// path: nothing is read or written outside the window (the fake checks every call), effects in place keep to
// their rectangle, and after the final repaint the screen equals the picture.
TEST(Transitions, AnyRectangleEndsEqualToThePicture) {
  const struct {
    std::int32_t w, h;
    PixelRect area;
  } kCases[] = {
      {160, 120, {33, 25, 93, 47}}, {160, 120, {0, 0, 160, 120}}, {200, 100, {20, 30, 61, 39}},
      {90, 130, {5, 70, 83, 59}},   {64, 48, {62, 46, 2, 2}},     {160, 120, {150, 3, 10, 117}},
      {40, 200, {0, 0, 40, 10}},    {50, 50, {10, 10, 1, 1}},
  };
  for (const auto& c : kCases) {
    for (const Expected& e : kExpected) {
      SCOPED_TRACE(std::string(e.name) + (e.direction == Direction::kOn ? " on " : " off ") + std::to_string(c.area.x) +
                   "," + std::to_string(c.area.y));
      FakeCanvas canvas(c.w, c.h);
      canvas.ShowOld(c.area);
      RunNamed(c.area, e.name, e.direction, canvas);
      const bool particle = std::string(e.name).find("article") != std::string::npos;
      if (!e.moving && !particle) {
        EXPECT_TRUE(canvas.WroteOnlyInside(c.area));
      }
      canvas.Repaint();
      EXPECT_EQ(canvas.DifferencesFromPicture(), 0);
    }
  }
}

// Names are compared byte for byte; the removing column lacks the rolls, halves, meshes and the bounce; "Fade
// on" and the display state's own names are no effects. All of them are a plain update of the clipped area.
TEST(Transitions, OtherNamesArePlainUpdates) {
  const struct {
    const char* name;
    Direction direction;
  } kCases[] = {
      {"particle", Direction::kOn},     {"Particle ", Direction::kOn},    {"", Direction::kOn},
      {"Fade on", Direction::kOn},      {"Fade on", Direction::kOff},     {"Ricochet", Direction::kOn},
      {"Rolling", Direction::kOff},     {"Short roll", Direction::kOff},  {"Chop down", Direction::kOff},
      {"Chop across", Direction::kOff}, {"Mesh across", Direction::kOff}, {"Fast mesh", Direction::kOff},
      {"Richochet", Direction::kOff},   {"All at once", Direction::kOff}, {"Undisplay", Direction::kOff},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(IsTransitionName(c.name, c.direction));
    FakeCanvas canvas(kW, kH);
    canvas.ShowOld(kArea);
    RunNamed({-8, 100, 40, 40}, c.name, c.direction, canvas);
    EXPECT_TRUE(canvas.writes.empty());
    EXPECT_EQ(canvas.ElapsedTicks(), 0u);
    ASSERT_EQ(canvas.invalidated.size(), 1u);
    EXPECT_EQ(canvas.invalidated[0], (PixelRect{0, 100, 32, 20}));
  }
}

TEST(Transitions, NothingHappensOutsideTheWindow) {
  for (const PixelRect area : {PixelRect{kW, 0, 10, 10}, PixelRect{-10, 5, 10, 10}, PixelRect{5, 5, 0, 10},
                               PixelRect{5, kH, 10, 1}, PixelRect{5, 5, -4, 10}}) {
    FakeCanvas canvas(kW, kH);
    RunTransitionOn(area, "Slide down", canvas);
    RunTransitionOff(area, "Wipe left", canvas);
    EXPECT_TRUE(canvas.writes.empty());
    EXPECT_TRUE(canvas.invalidated.empty());
    EXPECT_EQ(canvas.ElapsedTicks(), 0u);
  }
}

TEST(Transitions, WithoutEffectsEveryNameIsAPlainUpdate) {
  FakeCanvas canvas(kW, kH);
  canvas.available = false;
  EXPECT_FALSE(TransitionsAvailable(canvas));
  RunTransitionOn(kArea, "Particle", canvas);
  RunTransitionOff(kArea, "Slide up", canvas);
  EXPECT_TRUE(canvas.writes.empty());
  EXPECT_EQ(canvas.ElapsedTicks(), 0u);
  EXPECT_EQ(canvas.invalidated, (std::vector<PixelRect>{kArea, kArea}));
}

// Without the timing library the steps run without pauses; once scripts must stop, the rest of the effect runs
// unpaused and still completes.
TEST(Transitions, StepsRunUnpausedWithoutClockOrWhenScriptsStop) {
  {
    FakeCanvas canvas(kW, kH);
    canvas.hasLibrary = false;
    canvas.ShowOld(kArea);
    RunTransitionOn(kArea, "Shutter", canvas);
    EXPECT_EQ(canvas.sleeps, 0);
    EXPECT_EQ(canvas.DifferencesFromPicture(), 0);
  }
  {
    testing::StatusCapture status;
    FakeCanvas canvas(kW, kH);
    canvas.ShowOld(kArea);
    canvas.onSleep = [](std::int32_t sleeps) {
      if (sleeps == 5) RequestAbort();
    };
    RunTransitionOn(kArea, "Interlace", canvas);  // 10 passes of 6 ticks
    EXPECT_EQ(canvas.sleeps, 5);
    EXPECT_EQ(canvas.ElapsedTicks(), 30u);
    EXPECT_EQ(canvas.DifferencesFromPicture(), 0);
    ClearAbort();
  }
}

// The first frame of each family: where it starts and from which picture content.
TEST(Transitions, FirstStepOfEachFamily) {
  constexpr std::int32_t L = kArea.x, T = kArea.y, R = L + kArea.width - 1, B = T + kArea.height - 1;
  const struct {
    const char* name;
    Point screen;
    std::optional<Point> shows;  // the picture pixel shown there, or nothing for the old content
  } kCases[] = {
      {"Particle", {L, T + 20}, Point{L, T + 20}},  // cell (0, 5) of the first block comes first
      {"Particle", {L, T}, std::nullopt},
      {"Radial", {L + 48, T + 24}, Point{L + 48, T + 24}},
      {"Radial", {L, T}, std::nullopt},
      {"Inward radial", {L, T}, Point{L, T}},
      {"Inward radial", {L + 48, T + 24}, std::nullopt},
      {"Interlace", {L, T + 10}, Point{L, T + 10}},
      {"Interlace", {L, T + 1}, std::nullopt},
      {"Shutter", {L, T}, Point{L, T}},
      {"Shutter", {L, T + 12}, std::nullopt},  // the next band opens a step later
      {"Shutter up", {L, B}, Point{L, B}},
      {"Shutter up", {L, T}, std::nullopt},
      {"Rolling", {L, T}, Point{L, T}},
      {"Rolling", {L, T + 1}, std::nullopt},
      {"Wipe right", {L + 3, B}, Point{L + 3, B}},
      {"Wipe right", {L + 4, T}, std::nullopt},
      {"Wipe left", {R, T}, Point{R, T}},
      {"Wipe left", {R - 4, T}, std::nullopt},
      {"Slide down", {L, 0}, Point{L, B - 3}},  // the bottom rows enter at the top edge
      {"Slide up", {L, kH - 4}, Point{L, T}},
      {"Slide right", {0, T}, Point{R - 3, T}},
      {"Slide left", {kW - 4, T}, Point{L, T}},
      {"Slide up left", {124, 116}, Point{L, T}},  // from (L + 96, T + 96)
      {"Chop down", {L, 0}, Point{L, T + 20}},
      {"Chop down", {L, kH - 4}, Point{L, T + 24}},
      {"Chop across", {0, T}, Point{L + 44, T}},
      {"Chop across", {kW - 4, T}, Point{L + 48, T}},
      {"Mesh across", {0, T}, Point{R - 7, T}},
      {"Mesh across", {kW - 8, T + 1}, Point{L, T + 1}},
      {"Richochet", {0, 0}, Point{L + 68, T + 44}},  // enters from (-72, -48)
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    FakeCanvas canvas(kW, kH);
    canvas.ShowOld(kArea);
    std::uint32_t seen = 0;
    canvas.onSleep = [&](std::int32_t sleeps) {
      if (sleeps == 1) seen = canvas.Screen(c.screen.x, c.screen.y);
    };
    RunTransitionOn(kArea, c.name, canvas);
    if (c.shows)
      EXPECT_EQ(seen, canvas.PictureValue(c.shows->x, c.shows->y));
    else
      EXPECT_EQ(seen, FakeCanvas::kOld | canvas.PictureValue(c.screen.x, c.screen.y));
  }
}

// Blocks of six cells are counted by fives: a 40 x 20 rectangle gets 2 x 1 blocks of 24 x 24 pixels, which
// paint beyond it; a 16 x 16 one gets none and appears only with the final repaint.
TEST(Transitions, ParticleBlocksReachPastTheRectangle) {
  FakeCanvas canvas(kW, kH);
  const PixelRect area{32, 24, 40, 20};
  RunTransitionOn(area, "Particle", canvas);
  EXPECT_FALSE(canvas.WroteOnlyInside(area));
  EXPECT_TRUE(canvas.WroteOnlyInside({32, 24, 48, 24}));
  EXPECT_EQ(canvas.writes.size(), 36u * 2);

  FakeCanvas small(kW, kH);
  small.ShowOld({8, 8, 16, 16});
  RunTransitionOn({8, 8, 16, 16}, "Particle", small);
  EXPECT_TRUE(small.writes.empty());
  EXPECT_EQ(small.ElapsedTicks(), 36u);
  EXPECT_NE(small.DifferencesFromPicture(), 0);
  small.Repaint();
  EXPECT_EQ(small.DifferencesFromPicture(), 0);
}

// Text drawn on the screen where a block passes is replaced by the picture; an effect in place leaves it.
TEST(Transitions, MovingBlocksWipeOutTextOnTheirPath) {
  for (const char* name : {"Slide down", "Wipe right"}) {
    FakeCanvas canvas(kW, kH);
    canvas.ShowOld(kArea);
    const std::uint32_t text = 0x02000000;
    canvas.Screen(40, 10) = text;  // above the rectangle, on the way in from the top
    RunTransitionOn(kArea, name, canvas);
    EXPECT_EQ(canvas.Screen(40, 10) == text, std::string(name) == "Wipe right") << name;
  }
}

// A removing slide carries the old content out of the window; the new picture appears behind it.
TEST(Transitions, RemovingSlideMovesTheOldContentOut) {
  FakeCanvas canvas(kW, kH);
  canvas.ShowOld(kArea);
  std::int32_t checked = 0;
  canvas.onSleep = [&](std::int32_t sleeps) {
    if (sleeps != 2) return;
    // After two steps the block is 8 pixels further right, still showing the old content.
    EXPECT_EQ(canvas.Screen(kArea.x + 8, kArea.y), FakeCanvas::kOld | canvas.PictureValue(kArea.x, kArea.y));
    EXPECT_EQ(canvas.Screen(kArea.x, kArea.y), canvas.PictureValue(kArea.x, kArea.y));
    ++checked;
  };
  RunTransitionOff(kArea, "Slide right", canvas);
  EXPECT_EQ(checked, 1);
  EXPECT_EQ(canvas.DifferencesFromPicture(), 0);
}

TEST(Transitions, SlideFromTheTopEdgeHasOnlyItsFirstPhase) {
  FakeCanvas canvas(kW, kH);
  const PixelRect area{16, 0, 64, 40};
  canvas.ShowOld(area);
  RunTransitionOn(area, "Slide down", canvas);
  EXPECT_EQ(canvas.ElapsedTicks(), 10u);  // 40 rows enter, 4 a step
  EXPECT_TRUE(canvas.WroteOnlyInside(area));
  EXPECT_EQ(canvas.DifferencesFromPicture(), 0);
}

// A picture shown through a transition is copied into the window's picture first, its transparent pixels left
// out; the window's transparency is off again afterwards. Without effects the caller draws it plainly.
TEST(Transitions, ShowBitmapCopiesThePictureThenReveals) {
  Ref<Bitmap> bitmap(new Bitmap);
  bitmap->SetGeometry(20, 10, PixelFormat::kBgr24);
  bitmap->AllocPixels();
  for (std::int32_t y = 0; y < 10; ++y)
    for (std::int32_t x = 0; x < 20; ++x) {
      std::uint8_t* p = bitmap->PixelAddress(x, y);
      p[0] = 200, p[1] = static_cast<std::uint8_t>(x == 3 ? 0 : 100), p[2] = static_cast<std::uint8_t>(x == 3 ? 0 : 50);
      if (x == 3) p[0] = 0;
    }
  bitmap->SetTransparentColor({0, 0, 0});

  FakeCanvas plain(kW, kH);
  plain.available = false;
  EXPECT_FALSE(ShowBitmapWithTransition(*bitmap, 150, 115, "Wipe right", plain));
  EXPECT_EQ(plain.PictureValue(150, 115), 150u << 16 | 115u << 8 | 7u);  // untouched
  EXPECT_TRUE(plain.invalidated.empty());

  for (const char* name : {"Wipe right", "Fade on"}) {
    FakeCanvas canvas(kW, kH);
    const std::uint32_t under = canvas.PictureValue(153, 116);
    EXPECT_TRUE(ShowBitmapWithTransition(*bitmap, 150, 115, name, canvas));
    EXPECT_EQ(canvas.PictureValue(150, 115), 0x3264C8u);  // red 50, green 100, blue 200
    EXPECT_EQ(canvas.PictureValue(159, 119), 0x3264C8u);
    EXPECT_EQ(canvas.PictureValue(153, 116), under);  // transparent
    EXPECT_FALSE(canvas.Picture().Transparent());
    ASSERT_FALSE(canvas.invalidated.empty());
    EXPECT_EQ(canvas.invalidated.back(), (PixelRect{150, 115, 10, 5}));
    canvas.Repaint();
    EXPECT_EQ(canvas.DifferencesFromPicture(), 0);
  }

  FakeCanvas outside(kW, kH);
  EXPECT_TRUE(ShowBitmapWithTransition(*bitmap, kW, 0, "Wipe right", outside));
  EXPECT_TRUE(outside.invalidated.empty());
}

}  // namespace
}  // namespace vantora
