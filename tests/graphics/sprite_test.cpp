// Sprites over an off-screen graphics window: dirty redraws put back exactly the background and leave no trails,
// depths decide what lies on top, dead sprites are erased and let go, collisions come last-listed first, and
// saved areas and the hint popup work on a real window.
#include "graphics/sprite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "graphics/gdi_utils.h"
#include "graphics/graphics_window.h"
#include "graphics/presentation_windows.h"
#include "graphics_support.h"
#include "platform/screen_surface.h"
#include "platform/window_messages.h"
#include "platform/window_system.h"
#include "support/status_capture.h"
#include "support/temp_dir.h"

namespace vantora {
namespace {

using testing::Fill;
using testing::MakeBitmap;

Rgb Background(std::int32_t x, std::int32_t y) {
  return {static_cast<std::uint8_t>(x * 3), static_cast<std::uint8_t>(y * 5), static_cast<std::uint8_t>(x ^ y)};
}

Ref<Bitmap> Solid(std::int32_t width, std::int32_t height, Rgb colour) {
  Ref<Bitmap> bitmap = MakeBitmap(width, height, PixelFormat::kBgr24);
  Fill(*bitmap, [&](std::int32_t, std::int32_t) { return colour; });
  return bitmap;
}

class SpriteTest : public ::testing::Test {
 protected:
  SpriteTest() : platform_("QT_QPA_PLATFORM", "offscreen") {
    EXPECT_NE(OpenPresentationWindow("Sprites", 64, 48, 3, false, false), 0);
    window_ = GetCurrentGraphicsWindow();
    Fill(*window_, Background);
    window_->PaintRect({0, 0, 64, 48}, false);
  }
  ~SpriteTest() override {
    ClosePresentationWindow();
    host::ShutdownWindowSystem();
  }

  SpriteManager& Manager() { return *CurrentSpriteManager(); }

  // Every pixel of the picture is the background, but those of the areas, which show their colours (later
  // areas over earlier ones); and the screen shows the picture.
  struct Painted {
    host::Rect area;
    Rgb colour;
  };
  ::testing::AssertionResult Shows(std::vector<Painted> areas) {
    const std::vector<host::Rgb> screen = host::ReadSurface(window_->WindowHandle(), {0, 0, 64, 48});
    for (std::int32_t y = 0; y < 48; ++y)
      for (std::int32_t x = 0; x < 64; ++x) {
        Rgb expected = Background(x, y);
        for (const Painted& p : areas)
          if (p.area.Contains({x, y})) expected = p.colour;
        const Rgb picture = window_->GetPixelRgb(x, y).value_or(Rgb{});
        if (picture != expected) return ::testing::AssertionFailure() << "picture differs at " << x << "," << y;
        const host::Rgb s = screen[static_cast<std::size_t>(y * 64 + x)];
        if (s != host::Rgb{picture.red, picture.green, picture.blue})
          return ::testing::AssertionFailure() << "screen differs at " << x << "," << y;
      }
    return ::testing::AssertionSuccess();
  }

  GraphicsWindow* window_ = nullptr;
  testing::StatusCapture status_;

 private:
  vantora::testing::ScopedEnv platform_;
};

TEST_F(SpriteTest, AMovingOddSizedSpriteLeavesNoTrails) {
  const Rgb red{255, 0, 0};
  Ref<Sprite> sprite(new Sprite);
  sprite->SetBitmap(Solid(5, 5, red));
  // Centred by half sizes of 2: the rectangle is 8..12, the bitmap covers 8..13.
  sprite->SetCenter(10, 10);
  EXPECT_EQ(sprite->Rect(), (host::Rect{8, 8, 12, 12}));
  Manager().Update();
  EXPECT_TRUE(Shows({{{8, 8, 13, 13}, red}}));
  for (const host::Point to : {host::Point{11, 11}, {9, 12}, {30, 20}, {31, 21}}) {
    sprite->SetCenter(to.x, to.y);
    Manager().Update();
    EXPECT_TRUE(Shows({{host::Rect::FromSize(to.x - 2, to.y - 2, 5, 5), red}})) << to.x << "," << to.y;
  }
  EXPECT_EQ(sprite->GetState(), Sprite::State::kDrawn);
  float xlen = 0;
  ASSERT_TRUE(sprite->GetNumberProperty("xlen", xlen));
  EXPECT_EQ(xlen, 4);  // properties keep the rectangle
}

TEST_F(SpriteTest, DepthDecidesWhatLiesOnTop) {
  const Rgb colours[] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  // Depths entering the redraw set in list order, and which sprite is seen where all three overlap.
  const struct {
    std::vector<std::int32_t> depths;
    std::size_t onTop;
  } cases[] = {
      {{5, 5}, 1},     // equal depths are drawn in the order they came
      {{5, 3, 5}, 0},  // drawn 3, then the second 5, then the first
      {{1, 9, 4}, 1},
  };
  for (const auto& c : cases) {
    std::vector<Ref<Sprite>> sprites;
    for (std::size_t i = 0; i < c.depths.size(); ++i) {
      sprites.emplace_back(new Sprite);
      sprites.back()->SetBitmap(Solid(6, 6, colours[i]));
      sprites.back()->Place(20, 20, c.depths[i]);
    }
    Manager().Update();
    EXPECT_EQ(window_->GetPixelRgb(22, 22), colours[c.onTop]) << c.depths.size() << " " << c.depths[1];
    sprites.clear();
    Manager().Update();
    EXPECT_EQ(Manager().Count(), 0u);
    EXPECT_TRUE(Shows({}));
  }
}

TEST_F(SpriteTest, MovingTheLowerOfTwoOverlappingSpritesRedrawsBoth) {
  const Rgb low{255, 0, 0}, high{0, 0, 255};
  Ref<Sprite> top(new Sprite), bottom(new Sprite);
  top->SetBitmap(Solid(8, 8, high));
  top->Place(20, 20, 2);
  bottom->SetBitmap(Solid(8, 8, low));
  bottom->Place(16, 16, 1);
  Manager().Update();
  EXPECT_TRUE(Shows({{{16, 16, 24, 24}, low}, {{20, 20, 28, 28}, high}}));
  bottom->Place(18, 22, 1);
  Manager().Update();
  EXPECT_EQ(top->GetState(), Sprite::State::kDrawn);
  EXPECT_TRUE(Shows({{{18, 22, 26, 30}, low}, {{20, 20, 28, 28}, high}}));
  // Moved away from the other, it leaves the other whole.
  bottom->Place(2, 2, 1);
  Manager().Update();
  EXPECT_TRUE(Shows({{{2, 2, 10, 10}, low}, {{20, 20, 28, 28}, high}}));
}

TEST_F(SpriteTest, ASpriteOnlyTheManagerHoldsIsErasedAndLetGo) {
  Ref<Sprite> kept(new Sprite), dropped(new Sprite);
  kept->SetBitmap(Solid(4, 4, {1, 2, 3}));
  kept->Place(40, 4, 0);
  dropped->SetBitmap(Solid(4, 4, {9, 9, 9}));
  dropped->Place(4, 4, 0);
  Manager().Update();
  EXPECT_EQ(Manager().Count(), 2u);
  dropped.Reset();
  EXPECT_EQ(Manager().Count(), 2u);  // erased only at the next update
  Manager().Update();
  EXPECT_EQ(Manager().Count(), 1u);
  EXPECT_TRUE(Shows({{{40, 4, 44, 8}, {1, 2, 3}}}));
  // A permanent sprite is never dead; deleting it takes it off the list.
  auto* permanent = new Sprite;
  permanent->MakePermanent();
  Manager().Update();
  EXPECT_EQ(Manager().Count(), 2u);
  delete permanent;
  EXPECT_EQ(Manager().Count(), 1u);
}

TEST_F(SpriteTest, CollisionsComeLastListedFirstByMode) {
  Ref<Sprite> subject(new Sprite);
  subject->SetRect({10, 10, 30, 30});
  const host::Rect others[] = {{25, 25, 40, 40}, {50, 0, 60, 8}, {12, 12, 20, 20}, {0, 0, 5, 5}};
  std::vector<Ref<Sprite>> sprites;
  for (const host::Rect& r : others) {
    sprites.emplace_back(new Sprite);
    sprites.back()->SetRect(r);
  }
  const auto collisions = [&](std::int32_t mode) {
    std::vector<Sprite*> found;
    std::ptrdiff_t cursor = static_cast<std::ptrdiff_t>(Manager().Count());
    while (Sprite* s = Manager().FindCollision(*subject, mode, cursor)) found.push_back(s);
    return found;
  };
  EXPECT_EQ(collisions(kSpriteExternal), (std::vector<Sprite*>{sprites[2].Get(), sprites[0].Get()}));
  EXPECT_EQ(collisions(kSpriteInternal), (std::vector<Sprite*>{sprites[2].Get()}));
  EXPECT_TRUE(collisions(7).empty());
  // A dead sprite collides with nothing.
  const Sprite* inner = sprites[2].Get();
  sprites[2].Reset();
  EXPECT_EQ(collisions(kSpriteExternal), (std::vector<Sprite*>{sprites[0].Get()}));
  EXPECT_EQ(Manager().At(3), inner);
}

// The game background as the manager sees it, recording what it is asked.
class RecordingBackground : public SpriteBackground {
 public:
  host::Point ScrollOffset() const override { return {5, 3}; }
  float AreaWidth() const override { return 41; }
  float AreaHeight() const override { return 20; }
  void DrawLayers() override {
    calls.push_back("layers");
    Fill(*GetCurrentGraphicsWindow(), Background);
  }
  void PresentArea() override { calls.push_back("present"); }
  void ScrollBy(std::int32_t dx, std::int32_t dy) override {
    calls.push_back("scroll " + std::to_string(dx) + "," + std::to_string(dy));
  }
  std::vector<std::string> calls;
};

TEST_F(SpriteTest, WithABackgroundEverySpriteIsRedrawnAtTheScrolledPlace) {
  RecordingBackground background;
  Manager().SetBackground(&background);
  Ref<Sprite> sprite(new Sprite);
  sprite->SetBitmap(Solid(4, 4, {0, 255, 0}));
  sprite->Place(15, 13, 0);
  Manager().Update();
  sprite->SetState(Sprite::State::kDrawn);
  Manager().Update();
  EXPECT_EQ(background.calls, (std::vector<std::string>{"layers", "present", "layers", "present"}));
  EXPECT_EQ(window_->GetPixelRgb(10, 10), (Rgb{0, 255, 0}));
  EXPECT_EQ(window_->GetPixelRgb(14, 14), Background(14, 14));
  std::int32_t x = 0, y = 0;
  EXPECT_TRUE(Manager().GetViewCenter(x, y));
  EXPECT_EQ(x, 25);
  EXPECT_EQ(y, 13);
  Manager().ScrollBackground(-2, 1);
  EXPECT_EQ(background.calls.back(), "scroll -2,1");
  Manager().ClearBackground(nullptr);  // only the linked one unlinks
  EXPECT_EQ(Manager().Background(), &background);
  Manager().ClearBackground(&background);
  EXPECT_FALSE(Manager().GetBackgroundOffset(x, y));
  EXPECT_TRUE(x == 0 && y == 0);
  EXPECT_FALSE(Manager().GetViewCenter(x, y));
  EXPECT_EQ(x, 32);
  EXPECT_EQ(y, 24);
}

TEST_F(SpriteTest, ChildWindowsShareTheManagerAndClosingLetsTheSpritesGo) {
  SpriteManager* top = CurrentSpriteManager();
  ASSERT_NE(OpenChildGraphicsWindow(8, 8, 16, 16, *window_), 0);
  EXPECT_EQ(CurrentSpriteManager(), top);
  Ref<Sprite> held(new Sprite);
  new Sprite;  // held by the manager only
  EXPECT_EQ(top->Count(), 2u);
  ClosePresentationWindow();
  EXPECT_EQ(CurrentSpriteManager(), nullptr);
  EXPECT_EQ(held->ReferenceCount(), 1);
  EXPECT_EQ(held->Manager(), nullptr);
}

TEST_F(SpriteTest, TheAreaUnderABitmapIsSavedAndPutBack) {
  Ref<Bitmap> bitmap = Solid(6, 4, {200, 100, 50});
  EXPECT_FALSE(bitmap->RestoreUnderArea());
  ASSERT_TRUE(bitmap->SaveUnderArea(60, 10));  // partly outside the picture
  window_->DrawBitmap(*bitmap, 60, 10);
  EXPECT_EQ(window_->GetPixelRgb(61, 11), (Rgb{200, 100, 50}));
  for (int twice = 0; twice < 2; ++twice) {
    EXPECT_TRUE(bitmap->RestoreUnderArea());
    window_->PaintRect({0, 0, 64, 48}, false);
    EXPECT_TRUE(Shows({}));
    window_->DrawBitmap(*bitmap, 60, 10);
  }
}

TEST_F(SpriteTest, AHintPopupIsPlacedInTheWindowAndGoesAtAKey) {
  host::InjectMouseMove(window_->WindowHandle(), {0, 0});
  const host::WindowId popup = OpenHintPopup(window_->WindowHandle(), "Hint");
  ASSERT_NE(popup, 0u);
  const host::Rect bounds = host::WindowBounds(popup);
  const host::Point origin = host::ClientToScreen(window_->WindowHandle(), {0, 0});
  const host::Point size = host::MeasureText(HintFont(), "Hint");
  // At the window's corner the popup keeps 4 pixels inside it.
  EXPECT_EQ(bounds.left, origin.x + 4);
  EXPECT_EQ(bounds.bottom, origin.y + 48 - 4);  // two lines are taller than the window: the bottom edge wins
  // Wider than half the window, the text is wrapped to that half.
  ASSERT_GT(size.x + 6, 32);
  EXPECT_EQ(bounds.Width(), 32);
  EXPECT_EQ(host::SurfacePixel(popup, {0, 0}), (host::Rgb{0, 0, 0}));
  EXPECT_EQ(host::SurfacePixel(popup, {1, 1}), (host::Rgb{255, 255, 255}));
  const std::vector<host::Rgb> inside = host::ReadSurface(popup, {2, 1, bounds.Width() - 2, bounds.Height() - 1});
  EXPECT_NE(std::count(inside.begin(), inside.end(), host::Rgb{0, 0, 0}), 0) << "no text drawn";
  host::DestroyHostWindow(popup);

  // A key pressed while the popup shows ends it; one pressed before it opened does not.
  host::InjectKey(window_->WindowHandle(), host::kVkSpace, true);
  bool ticked = false;
  const std::uint32_t timer = host::SetHostTimer(0, 0, 10, [&](host::WindowId, std::uint32_t) {
    ticked = true;
    host::InjectKey(window_->WindowHandle(), host::kVkEscape, true);
  });
  ShowHintPopup(window_->WindowHandle(), "Hint");
  host::KillHostTimer(0, timer);
  EXPECT_TRUE(ticked);
}

}  // namespace
}  // namespace vantora
