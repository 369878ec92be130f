// The 2D game views: the layers and sprites of a scrolled world against ImageMagick's composites, the scroll
// limits, layer and frame loading, and the game loop: its scrolling modes, its sleep, and its end when what it
// draws with goes away under it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "elements/element_fixture.h"
#include "elements/games/game_background_view.h"
#include "elements/games/game_input_view.h"
#include "elements/games/game_sprite_view.h"
#include "graphics/sprite.h"
#include "presentation/timer_service.h"

namespace vantora::testing {
namespace {

using ::testing::EndsWith;

constexpr Rgb kKey{255, 0, 255};

// Colours from a table of 60, none near the key, whose transparency compares only the top bits.
Rgb TableColor(std::int32_t n) {
  return {static_cast<std::uint8_t>(n * 29 % 200), static_cast<std::uint8_t>(n * 23 % 256),
          static_cast<std::uint8_t>(n * 47 % 256)};
}
Rgb Photo(std::int32_t x, std::int32_t y, std::int32_t seed) { return TableColor((x * 7 + y * 3 + x * y + seed) % 60); }
// A shape in the key colour's surround.
std::function<Rgb(std::int32_t, std::int32_t)> Keyed(std::int32_t width, std::int32_t height, std::int32_t seed) {
  return [=](std::int32_t x, std::int32_t y) {
    const std::int32_t dx = x - width / 2, dy = y - height / 2;
    return dx * dx + dy * dy > width * height / 6 ? kKey : Photo(x, y, seed);
  };
}

RgbImage ImageOf(std::int32_t width, std::int32_t height, const std::function<Rgb(std::int32_t, std::int32_t)>& rule) {
  RgbImage image{width, height, {}};
  for (std::int32_t y = 0; y < height; ++y)
    for (std::int32_t x = 0; x < width; ++x) image.pixels.push_back(rule(x, y));
  return image;
}

std::string Offset(std::int32_t x, std::int32_t y) {
  return (x < 0 ? "" : "+") + std::to_string(x) + (y < 0 ? "" : "+") + std::to_string(y);
}

// A view that plays, so that every routed pass ticks it: the test's hook into the game loop.
std::function<void(std::int32_t pass)>& PassHook() {
  static std::function<void(std::int32_t)> hook;
  return hook;
}
class PassView : public ElementView {
 public:
  explicit PassView(Element& element) : ElementView(element) {}
  std::int32_t Display() override {
    SetPlaying(true);
    return 1;
  }
  void Tick() override {
    if (PassHook()) PassHook()(++passes_);
  }

 private:
  std::int32_t passes_ = 0;
};

class GameTest : public ElementTest {
 protected:
  static constexpr std::int32_t kWidth = 96, kHeight = 64;

  ~GameTest() override { PassHook() = {}; }

  // A world of 160 x 48 seen through the area (8, 4) 64 x 48.
  Element& AddBackground(std::initializer_list<std::pair<std::string_view, std::string_view>> layers) {
    Element& element =
        Add("2D Game Background", "world",
            {{"xpos", "8"}, {"ypos", "4"}, {"xlen", "64"}, {"ylen", "48"}, {"xmax", "160"}, {"ymax", "48"}});
    for (const auto& [name, value] : layers) element.WriteStringProperty(name, value);
    return element;
  }
  GameBackgroundView& Background() {
    auto* view = dynamic_cast<GameBackgroundView*>(CurrentSpriteManager()->Background());
    EXPECT_NE(view, nullptr);
    return *view;
  }
  std::int32_t Display(Element& element) { return GetDisplayState()->DisplayElement(element, nullptr); }

  RgbImage Convert(const std::vector<std::pair<std::string, RgbImage>>& inputs, const std::string& command) {
    std::string line = command;
    for (const auto& [name, image] : inputs) {
      WritePpm(dir_.Path() / name, image);
      for (std::size_t at; (at = line.find("%" + name)) != std::string::npos;)
        line.replace(at, name.size() + 1, "'" + (dir_.Path() / name).string() + "'");
    }
    const std::filesystem::path out = dir_.Path() / "out.ppm";
    EXPECT_TRUE(testing::Run("convert " + line + " '" + out.string() + "'")) << line;
    return ReadWithImageMagick(out).value_or(RgbImage{});
  }
};

TEST_F(GameTest, LayersAndSpritesComposeAsImageMagicksComposites) {
  if (!HaveImageMagick()) GTEST_SKIP() << "ImageMagick's convert is not installed";
  OpenDisplay(kWidth, kHeight);
  GraphicsWindow& window = *GetCurrentGraphicsWindow();
  const RgbImage backdrop = ColorsOf(window);
  const auto parallax = [](std::int32_t x, std::int32_t y) { return Photo(x, y, 1); };
  const std::string far = WritePicture("far.bmp", 112, 48, parallax);
  const std::string tile = WritePicture("tile.bmp", 16, 12, Keyed(16, 12, 5));
  const std::string house = WritePicture("house.bmp", 20, 10, Keyed(20, 10, 9));
  const std::string figure = WritePicture("figure.bmp", 11, 9, Keyed(11, 9, 13));
  Element& world = AddBackground({{"layer_count", "3"},
                                  {"layers", far + "," + tile + "," + house},
                                  {"layer_mode", "0,1,2"},
                                  {"layer_xpos", "0,0,60"},
                                  {"layer_ypos", "0,0,10"},
                                  {"layer_trans", "0,1,1"},
                                  {"layer_trans_red", "0,255,255"},
                                  {"layer_trans_green", "0,0,0"},
                                  {"layer_trans_blue", "0,255,255"}});
  Element& sprite = Add("2D Game Sprite", "hero",
                        {{"vxpos", "70"},
                         {"vypos", "20"},
                         {"sequence_count", "1"},
                         {"sequences", "walk"},
                         {"walk_count", "1"},
                         {"walk", figure},
                         {"transparency", "1"},
                         {"trans_red", "255"},
                         {"trans_green", "0"},
                         {"trans_blue", "255"}});
  ASSERT_EQ(Display(world), 1);
  ASSERT_EQ(Display(sprite), 1);
  Background().SetScrollPosition(48, 0);
  CurrentSpriteManager()->Update();

  // The far layer, 48 pixels wider than the area in a world 96 wider, moves half as far: 24 pixels. Tiles and
  // the house move with the world; the figure, placed without the area's origin, is not cut to the area, and
  // what it left outside the area when first shown at scroll 0 stays there.
  const RgbImage expected =
      Convert({{"bd.ppm", backdrop},
               {"far.ppm", ImageOf(112, 48, parallax)},
               {"tile.ppm", ImageOf(16, 12, Keyed(16, 12, 5))},
               {"house.ppm", ImageOf(20, 10, Keyed(20, 10, 9))},
               {"fig.ppm", ImageOf(11, 9, Keyed(11, 9, 13))}},
              "%bd.ppm \\( %fig.ppm -transparent '#FF00FF' \\) -geometry " + Offset(70 - 5, 20 - 4) +
                  " -composite \\( %bd.ppm -crop 64x48+8+4 +repage %far.ppm -geometry " + Offset(-24, 0) +
                  " -composite \\( -size 160x48 tile:%tile.ppm -transparent '#FF00FF' \\) -geometry " + Offset(-48, 0) +
                  " -composite \\( %house.ppm -transparent '#FF00FF' \\) -geometry " + Offset(60 - 48, 10) +
                  " -composite \\) -geometry +8+4 -composite \\( %fig.ppm -transparent '#FF00FF' \\) -geometry " +
                  Offset(70 - 5 - 48, 20 - 4) + " -composite -alpha off");
  const RgbImage drawn = ColorsOf(window);
  ASSERT_EQ(drawn.pixels.size(), expected.pixels.size());
  for (std::int32_t y = 0; y < kHeight; ++y)
    for (std::int32_t x = 0; x < kWidth; ++x) ASSERT_EQ(drawn.At(x, y), expected.At(x, y)) << x << "," << y;
  // The area reaches the screen.
  const std::vector<host::Rgb> screen = host::ReadSurface(window.WindowHandle(), {8, 4, 72, 52});
  for (std::int32_t y = 0; y < 48; ++y)
    for (std::int32_t x = 0; x < 64; ++x) {
      const Rgb p = expected.At(x + 8, y + 4);
      ASSERT_EQ(screen[static_cast<std::size_t>(y * 64 + x)], (host::Rgb{p.red, p.green, p.blue})) << x << "," << y;
    }
}

TEST_F(GameTest, ScrollingStaysInTheWorldMeasuredByTheWindow) {
  OpenDisplay(kWidth, kHeight);
  struct Case {
    const char* xmax;
    std::int32_t dx;
    std::int32_t expected;
  };
  // The far right is the world less the window's width, 64; a world narrower than the window goes below 0.
  for (const Case& c : {Case{"160", -100, 64}, Case{"160", 10, 0}, Case{"160", -20, 20}, Case{"50", -20, -46}}) {
    Element& world = AddBackground({{"xmax", c.xmax}});
    ASSERT_EQ(Display(world), 1);
    Background().ScrollBy(c.dx, 0);
    EXPECT_EQ(Background().ScrollOffset().x, c.expected) << c.xmax << " by " << c.dx;
    GetDisplayState()->UndisplayAll(false, true);
  }
}

TEST_F(GameTest, LoadingStopsAtAMissingLayerAndLayersWithoutTransparencyListsKeyWhite) {
  OpenDisplay(kWidth, kHeight);
  GraphicsWindow& window = *GetCurrentGraphicsWindow();
  const std::string square = WritePicture("square.bmp", 20, 20, [](std::int32_t x, std::int32_t y) {
    return x >= 5 && x < 15 && y >= 5 && y < 15 ? Rgb{200, 30, 30} : Rgb{255, 255, 255};
  });
  Element& world = AddBackground({{"layer_count", "3"},
                                  {"layers", square + ",Z:/nowhere/missing.bmp," + square},
                                  {"layer_mode", "2,2,2"},
                                  {"layer_xpos", "0,0,30"},
                                  {"layer_ypos", "0,0,0"}});
  Display(world);
  status_.TakeLast();
  EXPECT_EQ(Background().LayerCount(), 1u);
  EXPECT_EQ(At(window, 8 + 10, 4 + 10), (Rgb{200, 30, 30}));
  EXPECT_EQ(At(window, 8 + 2, 4 + 2), Backdrop(10, 6));
  EXPECT_EQ(At(window, 8 + 30 + 10, 4 + 10), Backdrop(48, 14));
}

TEST_F(GameTest, SpriteLoadsEverySequenceAndStartsAtTheMiddleOfTheView) {
  OpenDisplay(kWidth, kHeight);
  const std::string frame = WritePicture("f.bmp", 4, 4, [](std::int32_t, std::int32_t) { return Rgb{1, 2, 3}; });
  const std::string four = frame + "," + frame + "," + frame + "," + frame;
  ASSERT_EQ(Display(AddBackground({})), 1);
  Background().SetScrollPosition(30, 0);
  Element& sprite = Add("2D Game Sprite", "hero",
                        {{"sequence_count", "3"},
                         {"sequences", "walk,jump,fly"},
                         {"walk_count", "4"},
                         {"walk", four},
                         {"jump_count", "2"},
                         {"jump", frame + "," + frame}});
  ASSERT_EQ(Display(sprite), 1);
  auto* view = dynamic_cast<GameSpriteView*>(sprite.View());
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->SequenceCount(), 3u);
  EXPECT_EQ(view->FrameCount(0), 4u);
  EXPECT_EQ(view->FrameCount(1), 2u);
  EXPECT_EQ(view->FrameCount(2), 0u);  // no count property
  EXPECT_EQ(sprite.ReadNumberProperty("vxpos"), 30.0f + 32.0f);
  EXPECT_EQ(sprite.ReadNumberProperty("vypos"), 24.0f);
  // Outside a running presentation the shown frame's corner is written back.
  EXPECT_EQ(sprite.ReadNumberProperty("txpos"), 60.0f);

  // The sprite leaves the manager with the view, and lives on while someone holds it.
  const Ref<Sprite> held(view->GetSprite());
  GetDisplayState()->UndisplayElement(sprite, false);
  EXPECT_EQ(held->Manager(), nullptr);
}

class GameLoopTest : public GameTest {
 protected:
  // A type the factory knows, whose own view draws nothing; every test registers the views anew.
  static constexpr const char* kPassType = "2D Game Rectangle";

  GameLoopTest() {
    RegisterViewType(kPassType, [](Element& e) { return std::make_unique<PassView>(e); });
    CreateTimerService(VANTSYNC_PATH);
    SetRunning(true);
    OpenDisplay(kWidth, kHeight);
    world_ = &AddBackground({});
    counter_ = &Add(kPassType, "passes", {});
  }
  // Shows the world and the pass counter, then runs the loop; the loop's result.
  std::int32_t RunLoop(std::initializer_list<std::pair<std::string_view, std::string_view>> input) {
    EXPECT_EQ(Display(*world_), 1);
    EXPECT_EQ(Display(*counter_), 1);
    Element& element = Add("2D Game Input", "input", {});
    for (const auto& [name, value] : input) element.WriteStringProperty(name, value);
    return Display(element);
  }
  void EndAt(std::int32_t last, std::function<void(std::int32_t pass)> each = {}) {
    PassHook() = [this, last, each](std::int32_t pass) {
      passes_ = pass;
      if (each) each(pass);
      if (pass == last) GetDisplayState()->SetAdvanceFlag(true);
    };
  }
  std::int32_t passes_ = 0;
  Element* world_ = nullptr;
  Element* counter_ = nullptr;
};

TEST_F(GameLoopTest, NeedsABackground) {
  Element& element = Add("2D Game Input", "lonely", {});
  EXPECT_EQ(Display(element), 0);
  EXPECT_THAT(status_.TakeLast(), EndsWith("Game input requires a game background"));
}

TEST_F(GameLoopTest, EndsWhenTheBackgroundOrTheWindowGoes) {
  const std::function<void()> removals[] = {
      [this] { GetDisplayState()->UndisplayElement(*world_, true); },
      [] { DestroyWindowChain(*GetFirstGraphicsWindow()); },
  };
  for (const auto& remove : removals) {
    PassHook() = [&](std::int32_t pass) {
      passes_ = pass;
      if (pass == 3) remove();
    };
    EXPECT_EQ(RunLoop({}), 1);
    EXPECT_EQ(passes_, 3);
    status_.TakeLast();
    ClosePresentationWindow();
    OpenDisplay(kWidth, kHeight);
  }
}

TEST_F(GameLoopTest, AScreenAlreadyBeingLeftStillGetsOnePass) {
  PassHook() = [this](std::int32_t pass) { passes_ = pass; };
  EXPECT_EQ(Display(*world_), 1);
  EXPECT_EQ(Display(*counter_), 1);
  GetDisplayState()->SetLeaveFlag(true);
  Element& element = Add("2D Game Input", "input", {});
  EXPECT_EQ(Display(element), 1);
  EXPECT_EQ(passes_, 1);
  GetDisplayState()->SetLeaveFlag(false);
}

TEST_F(GameLoopTest, PushBorderScrollsTowardTheEdgeTheFencedMouseRestsOn) {
  const std::uint32_t start = GetTicks();
  GraphicsWindow& window = *GetCurrentGraphicsWindow();
  PassHook() = [&](std::int32_t pass) {
    passes_ = pass;
    // Far beyond the right edge: the fence holds the mouse at the last column.
    if (pass == 1) host::InjectMouseMove(window.WindowHandle(), {kWidth + 50, 20});
    if (GetTicks() - start >= 6) GetDisplayState()->SetAdvanceFlag(true);
  };
  world_->WriteStringProperty("ymax", "64");  // as high as the window: no room to scroll up or down
  EXPECT_EQ(RunLoop({{"scroll_mode", "Push border"}}), 1);
  EXPECT_GT(Background().ScrollOffset().x, 0);
  EXPECT_LE(Background().ScrollOffset().x, 160 - kWidth);
  EXPECT_EQ(Background().ScrollOffset().y, 0);
}

TEST_F(GameLoopTest, FollowCursorDragsTheWorldWithTheMouse) {
  GraphicsWindow& window = *GetCurrentGraphicsWindow();
  // The centre of the area is (40, 28).
  EndAt(4, [&](std::int32_t pass) {
    if (pass == 1) host::InjectMouseMove(window.WindowHandle(), {50, 28});
  });
  EXPECT_EQ(RunLoop({{"scroll_mode", "Follow cursor"}, {"xpos", "50"}}), 1);
  EXPECT_EQ(Background().ScrollOffset().x, 40);
}

TEST_F(GameLoopTest, AQuietLoopSleepsFromTickToTick) {
  const std::uint32_t start = GetTicks();
  std::uint32_t elapsed = 0;
  PassHook() = [&](std::int32_t pass) {
    passes_ = pass;
    elapsed = GetTicks() - start;
    if (elapsed >= 10) GetDisplayState()->SetAdvanceFlag(true);
  };
  EXPECT_EQ(RunLoop({{"scroll_mode", "Follow sprite"}}), 1);
  // About one pass a tick, and one for each message that came (what earlier tests left queued): a loop that
  // spun would make thousands in ten ticks.
  EXPECT_LE(static_cast<std::uint32_t>(passes_), 4 * elapsed + 20);
  EXPECT_EQ(Background().ScrollOffset().x, 0);
}

}  // namespace
}  // namespace vantora::testing
