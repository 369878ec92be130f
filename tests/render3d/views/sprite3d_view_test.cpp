// 3D Sprite and 3D Title on a real window off-screen: the light schemes and the material from the element, the
// camera projection and ambient light they set although no object is drawn, the wire preview outside a play,
// keyframe plays that go on from their frame counter, and animation files played in their place.
#include "render3d/views/sprite3d_view.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "render3d/light.h"
#include "render3d/views/sprite_fixture.h"
#include "render3d/world.h"

namespace vantora {
namespace {

using ::testing::ElementsAre;

class Sprite3DTest : public testing::SpriteTest {
 protected:
  static Sprite3DView* SpriteOf(Element& element) { return dynamic_cast<Sprite3DView*>(element.View()); }
  // Gives the place where the light's vertex was put. An object that is not a light gives (-1, -1,
  // -1), which matches none of the expected positions.
  static Vec3 PositionOf(const Object* object) {
    const auto* light = dynamic_cast<const Light*>(object);
    return light ? CurrentWorld3D()->BasePosition(light->PositionVertex()) : Vec3{-1, -1, -1};
  }
};

TEST_F(Sprite3DTest, EachLightSchemePlacesItsLightsFromTheCurrentOriginAtTheGivenIntensity) {
  OpenDisplay();
  struct Case {
    const char* scheme;
    const char* intensity;
    std::vector<Vec3> positions;
    // The factor is what each single light gets. The four theatre lights at 90 percent have 0.3
    // each, a third of 0.9, and the four behind lights have half the given intensity each.
    float factor;
  };
  // Scheme names are matched with their case, so the last row, written in lower case, places no
  // light at all.
  const Case cases[] = {
      {"Camera light", "100", {{0, 0, 0}}, 1},
      {"Above left light", "50", {{-1e6f, 1e6f, -1e6f}}, 0.5f},
      {"Theatre lights",
       "90",
       {{-1e6f, 1e6f, -6e5f}, {1e6f, 1e6f, -6e5f}, {1e6f, -1e6f, -6e5f}, {-1e6f, -1e6f, -6e5f}},
       0.3f},
      {"Behind lights",
       "100",
       {{-1e6f, 1e6f, 1e6f}, {1e6f, 1e6f, 1e6f}, {1e6f, -1e6f, 1e6f}, {-1e6f, -1e6f, 1e6f}},
       0.5f},
      // Every caller lights frame 0, whatever the frame count.
      {"Rising light", "100", {{0, -1e6f, -5e5f}}, 1},
      {"Falling light", "100", {{0, 1e6f, -5e5f}}, 1},
      {"Left to right light", "100", {{-1e6f, 0, -5e5f}}, 1},
      {"camera light", "100", {}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scheme);
    Ref<Element> element = MakeElement({{"light_scheme", c.scheme},
                                        {"light_intensity", c.intensity},
                                        {"light_red", "255"},
                                        {"light_green", "255"},
                                        {"light_blue", "127.5"},
                                        {"light_ambient", "40"},
                                        {"frame_count", "20"}});
    Sprite3DView view(*element);
    // The scheme is applied straight to a view that was never displayed, so the lights counted
    // below come from this call alone.
    view.ApplyLightScheme(0);
    const ObjectList& lights = view.SchemeLights();
    ASSERT_EQ(lights.Count(), static_cast<std::int32_t>(c.positions.size()));
    for (std::int32_t i = 0; i < lights.Count(); ++i) {
      EXPECT_EQ(PositionOf(lights.At(i)), c.positions[static_cast<std::size_t>(i)]) << i;
      const Light& light = dynamic_cast<const Light&>(*lights.At(i));
      // A colour of 255 counts as 1 and is multiplied by the light's factor. Blue is given as
      // 127.5 and so comes out at half of that.
      EXPECT_NEAR(light.colour.red, c.factor, 1e-6);
      EXPECT_NEAR(light.colour.blue, c.factor / 2, 1e-6);
    }
    // The scheme's lights must also be in the current light set, which outlives the view.
    EXPECT_EQ(CurrentLightSet()->List().size(), c.positions.size());
    EXPECT_NEAR(CurrentLightSet()->ambient.green, 0.4, 1e-6);
    // The scheme's moves are taken back.
    EXPECT_EQ(CurrentWorld3D()->CurrentSteps().size(), 0u);
    // Clearing takes the lights out of the shared set again. Otherwise they would be counted in
    // the next scheme.
    view.ClearScene();
    EXPECT_EQ(CurrentLightSet()->List().size(), 0u);
  }
}

TEST_F(Sprite3DTest, TheMaterialTakesPercentagesAsFactorsAndTheColourAsGiven) {
  OpenDisplay();
  Ref<Element> element = MakeElement({{"material_diffusion", "80"},
                                      {"material_specularity", "30"},
                                      {"material_translucency", "25"},
                                      {"material_shininess", "12"},
                                      {"material_red", "100"},
                                      {"material_green", "220"},
                                      {"material_blue", "5"}});
  Sprite3DView view(*element);
  view.ApplyMaterial();
  const Material& m = view.GetMaterial();
  // The first three values are divided by 100, so 80 becomes 0.8. Shininess stays 12, and the
  // colour keeps its range up to 255.
  EXPECT_FLOAT_EQ(m.diffusion, 0.8f);
  EXPECT_FLOAT_EQ(m.specularity, 0.3f);
  EXPECT_FLOAT_EQ(m.translucency, 0.25f);
  EXPECT_FLOAT_EQ(m.shininess, 12);
  EXPECT_FLOAT_EQ(m.colour.green, 220);
}

TEST_F(Sprite3DTest, WithoutAnObjectNothingIsDrawnButTheProjectionAndAmbientAreSet) {
  // Both element types are displayed once outside a run and once within it, with the same result
  // expected.
  for (const bool running : {false, true}) {
    SCOPED_TRACE(running);
    screen_ = new Screen;
    SetRunning(running);
    DisplayState& display = OpenDisplay(64, 48);
    for (const char* type : {"3D Sprite", "3D Title"}) {
      Element& element = Add(type, type, {});
      element.WriteNumberProperty("camera_projection_x", 0.8f);
      element.WriteNumberProperty("light_ambient", 70);
      ASSERT_EQ(display.DisplayElement(element, nullptr), 1) << type;
      // Half the window's height divided by the horizontal projection value gives 24 / 0.8 = 30
      // pixels. The height counts here, not the width of 64.
      EXPECT_FLOAT_EQ(CurrentWorld3D()->ScaleX(), 48 * 0.5f / 0.8f);
      EXPECT_NEAR(CurrentLightSet()->ambient.red, 0.7, 1e-6);
      EXPECT_FALSE(SpriteOf(element)->IsPlaying());
    }
    EXPECT_TRUE(BackdropEverywhere());
    // A title follows its element's name.
    Element& title = *dynamic_cast<Element*>(screen_->FindChild("3D Title"));
    title.SetName("Renamed");
    // The cast to a reference throws if the view is of another type, so the test can't go on with
    // a wrong one.
    auto& titleView = dynamic_cast<Title3DView&>(*title.View());
    // The new name reaches the title only through this update.
    titleView.UpdateShape();
    EXPECT_EQ(titleView.Title(), "Renamed");
    ClosePresentationWindow();
  }
  EXPECT_EQ(status_.reports(), 0u);
}

TEST_F(Sprite3DTest, AKeyframePlayRunsThroughItsFramesAndASecondPlayGoesOnFromWhereItEnded) {
  DisplayState& display = OpenDisplay();
  Element& sprite =
      Add("3D Sprite", "sprite",
          {{"keyframe_count", "2"}, {"xpos", "0,10"}, {"zpos", "5,5"}, {"frame_rate", "0"}, {"frame_count", "6"}});
  ASSERT_EQ(display.DisplayElement(sprite, nullptr), 1);
  Sprite3DView& view = *SpriteOf(sprite);
  // The counter ends at the frame count, one past the last frame shown. That was frame 5, which
  // lies on the second keyframe and leaves x at 10.
  EXPECT_EQ(view.FrameCounter(), 6);
  EXPECT_FLOAT_EQ(view.Shape()[0], 10);
  // The second play starts with the counter at 6, where no frame is left. It must still succeed,
  // and it must not evaluate the curve past its end, which would raise a warning.
  EXPECT_EQ(view.Play(), 1);
  EXPECT_EQ(view.FrameCounter(), 6);
  EXPECT_FALSE(GetStatusLog().TakeWarningSeen());
  EXPECT_EQ(status_.reports(), 0u);
}

TEST_F(Sprite3DTest, AnAnimationFilePlaysInTheBackgroundAndItsEndLetsTheTimerGo) {
  DisplayState& display = OpenDisplay();
  Element& sprite = Add("3D Sprite", "sprite",
                        {{"play_animation", "1"},
                         {"animation_name", WriteFlc("spin.flc", 3)},
                         {"mode", "1"},
                         {"frame_rate", "20"},
                         {"frame_count", "3"}});
  ASSERT_EQ(display.DisplayElement(sprite, nullptr), 1);
  Sprite3DView& view = *SpriteOf(sprite);
  // The count includes the sprite's own running timer, so it must be one lower after the play.
  const std::size_t timers = GetTimerService()->TimerCount();
  std::vector<std::int32_t> shown;
  // Each firing shows the next frame of the file, beginning with frame 0.
  for (std::int32_t i = 0; i < 3; ++i) {
    Fire(1);
    shown.push_back(FrameAt(kProbeX, kProbeY));
  }
  EXPECT_THAT(shown, ElementsAre(0, 1, 2));
  // The fourth firing finds no further frame, ends the play and releases the timer.
  Fire(1);
  EXPECT_FALSE(view.IsPlaying());
  EXPECT_EQ(view.TimerId(), 0);
  EXPECT_EQ(GetTimerService()->TimerCount(), timers - 1);
  // Taken away, it puts back the window it covered.
  display.UndisplayElement(sprite, true);
  EXPECT_TRUE(BackdropEverywhere());

  // A file that is not there fails the display and, outside a play, switches the animation off.
  SetRunning(false);
  // The display returns 0, and the failure is written back into the element: its play_animation
  // property changes from 1 to 0.
  Element& missing = Add("3D Sprite", "missing", {{"play_animation", "1"}, {"animation_name", "Z:/nowhere/x.flc"}});
  EXPECT_EQ(display.DisplayElement(missing, nullptr), 0);
  EXPECT_EQ(missing.ReadNumberProperty("play_animation"), 0);
  status_.TakeLast();
}

}  // namespace
}  // namespace vantora
