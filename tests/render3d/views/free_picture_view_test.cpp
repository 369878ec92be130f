// Free Picture and 2D Sprite on a real window off-screen: the picture through its corners and in perspective,
// unscaled about the centre, keyframe plays inside the call and on the script timer, their ends and what the
// finish action may do, the cycling of source frames, and the editing operations' keyframe and drag state.
#include "render3d/views/free_picture_view.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "render3d/views/sprite_fixture.h"

namespace vantora {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class FreePictureTest : public testing::SpriteTest {
 protected:
  // The cast gives null when the element has no view or one of another type.
  Sprite2DView* SpriteOf(Element& element) { return dynamic_cast<Sprite2DView*>(element.View()); }
};

// An element without keyframes gets its first one from the picture when it is displayed. An
// element that already has one is shown where that keyframe puts it.
TEST_F(FreePictureTest, ANewFreePictureWritesItsFirstKeyframeAndShowsThePictureAtItsCorners) {
  DisplayState& display = OpenDisplay();
  Element& fresh = Add("Free Picture", "fresh", {{"filename", Picture()}});
  ASSERT_EQ(display.DisplayElement(fresh, nullptr), 1);
  EXPECT_EQ(fresh.ReadNumberProperty("keyframe_count"), 1);
  // The picture is 16 by 8, so the centre is (8, 4). The corners run clockwise on screen from the
  // top left: (0, 0), (16, 0), (16, 8), (0, 8).
  const std::pair<const char*, float> written[] = {{"cposx", 8},  {"cposy", 4}, {"cnr1x", 0},  {"cnr1y", 0},
                                                   {"cnr2x", 16}, {"cnr2y", 0}, {"cnr3x", 16}, {"cnr3y", 8},
                                                   {"cnr4x", 0},  {"cnr4y", 8}, {"cnr4z", 0}};
  for (const auto& [name, value] : written) EXPECT_EQ(fresh.ReadNumberProperty(name), value) << name;
  EXPECT_TRUE(ShowsPictureAt(0, 0));
  display.UndisplayElement(fresh, true);
  EXPECT_TRUE(BackdropEverywhere());  // nothing left

  Element& placed = Add("Free Picture", "placed", {{"filename", Picture()}});
  // The corners set here must survive the display, so the picture appears at (21, 30) and not at
  // the origin.
  SetKeyframes(placed, {{21, 30}});
  ASSERT_EQ(display.DisplayElement(placed, nullptr), 1);
  EXPECT_TRUE(ShowsPictureAt(21, 30));
  display.UndisplayElement(placed, true);
  EXPECT_TRUE(BackdropEverywhere());
  EXPECT_EQ(status_.reports(), 0u);
}

TEST_F(FreePictureTest, CornersInDepthAreSeenFromTheWindowsSizeAway) {
  OpenDisplay(640, 480);
  Ref<Element> element = MakeElement({{"filename", Picture()},
                                      {"keyframe_count", "1"},
                                      {"cposx", "100"},
                                      {"cposy", "50"},
                                      {"cnr1x", "60"},
                                      {"cnr1y", "10"}});
  // A corner's offset from the centre is scaled by 640 / (640 + z). Depth 640 halves the offset
  // (-40, -40), giving (80, 30). Depth -320 doubles it, giving (20, -30).
  struct Case {
    float z;
    PointF expected;
  };
  // At depth 640 the corner lies halfway between the centre and where it lies flat.
  for (const Case c : {Case{0, {60, 10}}, Case{640, {80, 30}}, Case{-320, {20, -30}}}) {
    element->WriteNumberProperty("cnr1z", c.z);
    FreePictureView view(*element);
    EXPECT_EQ(view.Distance(), 640);
    view.ProjectCorners();
    EXPECT_FLOAT_EQ(view.ProjectedCorners()[0].x, c.expected.x) << c.z;
    EXPECT_FLOAT_EQ(view.ProjectedCorners()[0].y, c.expected.y) << c.z;
  }
  // A corner at the eye has no image: the shape is not drawn, and nothing else is either.
  element->WriteNumberProperty("cnr1z", -640);
  // Here 640 + z is 0, so the division leaves no finite coordinate.
  FreePictureView view(*element);
  // A shape that can't be drawn is not a failed display, so the result is still 1.
  EXPECT_EQ(view.Display(), 1);
  EXPECT_FALSE(std::isfinite(view.ProjectedCorners()[0].x));
  EXPECT_TRUE(BackdropEverywhere());
}

TEST_F(FreePictureTest, WithoutTransformationThePictureIsDrawnUnscaledAboutTheCentre) {
  DisplayState& display = OpenDisplay();
  // The corners say nothing then: only the centre counts, less half the picture's whole size.
  Element& sprite =
      Add("2D Sprite", "sprite", {{"filename", Picture()}, {"no_transformation", "1"}, {"first_frame", "1"}});
  SetKeyframes(sprite, {{3, 3}});
  // The centre is overwritten after the keyframe is set, so that it no longer agrees with the
  // corners. Taking off half of 16 by 8 leaves 22.7 and 16.2, and without the fractions the
  // picture starts at (22, 16). Its bottom is 16 + 8 = 24.
  sprite.SetNumberItem("cposx", 0, 30.7f);
  sprite.SetNumberItem("cposy", 0, 20.2f);
  ASSERT_EQ(display.DisplayElement(sprite, nullptr), 1);
  EXPECT_TRUE(ShowsPictureAt(22, 16));
  EXPECT_EQ(SpriteOf(sprite)->GetRect().left, 22);
  EXPECT_EQ(SpriteOf(sprite)->GetRect().bottom, 24);
}

TEST_F(FreePictureTest, AKeyframePlayInsideTheCallEndsExactlyOnItsLastKeyframe) {
  // 32 frames over 8 keyframes: the last knot must be frame 31 itself, or the last frame falls off the curve.
  struct Case {
    const char* rate;
    std::int32_t keyframes;
    const char* frames;
  };
  // The cases vary the frame rate as well as the ratio of frames to keyframes. In each of them the
  // whole play must be over when the display call returns.
  for (const Case c : {Case{"0", 8, "32"}, Case{"100", 8, "32"}, Case{"0", 2, "5"}}) {
    SCOPED_TRACE(c.rate);
    // Each case gets a screen and a window of its own, so the name "sprite" is free again.
    screen_ = new Screen;
    DisplayState& display = OpenDisplay();
    Element& sprite =
        Add("2D Sprite", "sprite", {{"filename", Picture()}, {"frame_rate", c.rate}, {"frame_count", c.frames}});
    std::vector<std::pair<float, float>> origins;
    // The origins are spread evenly from x = 0 to x = 40, so only the last keyframe shows the
    // picture at 40.
    for (std::int32_t i = 0; i < c.keyframes; ++i)
      origins.emplace_back(40.0f * static_cast<float>(i) / static_cast<float>(c.keyframes - 1), 7.0f);
    SetKeyframes(sprite, origins);
    ASSERT_EQ(display.DisplayElement(sprite, nullptr), 1);
    // A frame beyond the last knot would raise the spline's warning and evaluate to 0, which would
    // put the picture in the wrong place. The flag catches this even if the final picture looks
    // right.
    EXPECT_FALSE(GetStatusLog().TakeWarningSeen());
    EXPECT_TRUE(ShowsPictureAt(40, 7));
    EXPECT_FALSE(SpriteOf(sprite)->IsPlaying());
    // A play inside the call must leave no timer behind.
    EXPECT_EQ(SpriteOf(sprite)->TimerId(), 0);
    ClosePresentationWindow();
  }
  EXPECT_EQ(status_.reports(), 0u);
}

// Each round checks the running play, its last frame and its end, then starts the sprite again.
// Two more sprites follow whose finish actions act on the very view that is ending.
TEST_F(FreePictureTest, ABackgroundPlayEndsWithItsTimerGoneSoThatItPlaysAgainAndItsActionMayRemoveIt) {
  DisplayState& display = OpenDisplay();
  AddLogs({"log-end"});
  Element& sprite = Add("2D Sprite", "sprite",
                        {{"filename", Picture()},
                         {"mode", "1"},
                         {"frame_rate", "20"},
                         {"frame_count", "4"},
                         {"finish_action", "display log-end"}});
  SetKeyframes(sprite, {{0, 0}, {30, 30}});
  ASSERT_EQ(display.DisplayElement(sprite, nullptr), 1);
  Sprite2DView& view = *SpriteOf(sprite);
  // The count is taken while the sprite's timer is running, so once the play has ended it must be
  // one lower.
  const std::size_t timersBefore = GetTimerService()->TimerCount();
  for (std::int32_t round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    EXPECT_TRUE(view.IsPlaying());
    EXPECT_NE(view.TimerId(), 0);
    // Four firings show frames 0 to 3, and the last of them lies on the second keyframe. The
    // finish action has not run yet, because the play ends only when a further firing finds no
    // frame left.
    Fire(4);
    EXPECT_TRUE(ShowsPictureAt(30, 30));
    EXPECT_THAT(TakeJournal(), IsEmpty());
    Fire(1);
    EXPECT_THAT(TakeJournal(), ElementsAre("log-end"));
    EXPECT_FALSE(view.IsPlaying());
    EXPECT_EQ(view.TimerId(), 0);
    EXPECT_EQ(GetTimerService()->TimerCount(), timersBefore - 1);
    // Play has to work from the finished state. It starts the next round, and after the second
    // round it leaves one more play running.
    EXPECT_EQ(view.Play(), 1);
  }
  // This stops the play that the last round started, and its timer must go too.
  view.Stop();
  EXPECT_EQ(GetTimerService()->TimerCount(), timersBefore - 1);

  // An action that takes the sprite away, and one that plays it again from its own end.
  Element& gone = Add("2D Sprite", "gone",
                      {{"filename", Picture()},
                       {"mode", "1"},
                       {"frame_rate", "20"},
                       {"frame_count", "3"},
                       {"finish_action", "undisplay gone, display log-end"}});
  SetKeyframes(gone, {{0, 0}, {10, 0}});
  Element& again = Add("2D Sprite", "again",
                       {{"filename", Picture()},
                        {"mode", "1"},
                        {"frame_rate", "20"},
                        {"frame_count", "3"},
                        {"finish_action", "play again"}});
  SetKeyframes(again, {{0, 30}, {10, 30}});
  ASSERT_EQ(display.DisplayElement(gone, nullptr), 1);
  ASSERT_EQ(display.DisplayElement(again, nullptr), 1);
  // Three frames and one more firing bring both sprites to their ends. The first sprite's action
  // removes its own view and must still go on to log-end. The other starts a new play from within
  // its end, and that play must not be ended along with the old one.
  Fire(4);
  EXPECT_THAT(TakeJournal(), ElementsAre("log-end"));
  EXPECT_EQ(gone.View(), nullptr);
  ASSERT_NE(again.View(), nullptr);
  EXPECT_TRUE(again.View()->IsPlaying());
  // Forty firings take the three-frame sprite through many ends, and each must start it anew.
  Fire(40);
  EXPECT_TRUE(again.View()->IsPlaying());
  // Closing the window in mid-play takes every view down with its timer.
  ClosePresentationWindow();
  // Firing after the close shows that no timer still reaches a view that is gone.
  Fire(5);
  EXPECT_EQ(GetTimerService()->TimerCount(), timersBefore - 1);
}

TEST_F(FreePictureTest, RepeatComesRoundToTheFirstFrameAndNeverFinishes) {
  DisplayState& display = OpenDisplay();
  AddLogs({"log-end"});
  Element& sprite = Add("2D Sprite", "sprite",
                        {{"filename", Picture()},
                         {"mode", "1"},
                         {"frame_rate", "20"},
                         {"frame_count", "3"},
                         {"repeat", "1"},
                         {"finish_action", "display log-end"}});
  SetKeyframes(sprite, {{0, 0}, {20, 20}});
  ASSERT_EQ(display.DisplayElement(sprite, nullptr), 1);
  // Three firings show frames 0, 1 and 2, the last one on the second keyframe.
  Fire(3);
  EXPECT_TRUE(ShowsPictureAt(20, 20));
  Fire(1);  // past the end: frame 0 again
  EXPECT_TRUE(ShowsPictureAt(0, 0));
  Fire(1);
  // Frame 1 lies halfway between the knots at 0 and 2, so the picture is at (10, 10).
  EXPECT_TRUE(ShowsPictureAt(10, 10));
  // Ten more rounds pass without the finish action, since a repeating play has no end.
  Fire(30);
  EXPECT_THAT(TakeJournal(), IsEmpty());
  EXPECT_TRUE(sprite.View()->IsPlaying());
}

TEST_F(FreePictureTest, SourceFramesCycleOneAShownFrameAndAFrameNotPreloadedIsOpenedOnItsOwn) {
  DisplayState& display = OpenDisplay();
  const std::string frames = WriteFlc("frames.flc", 3);
  Element& sprite = Add("2D Sprite", "sprite",
                        {{"filename", frames},
                         {"preload_frames", "1"},
                         {"source_frames", "3"},
                         {"mode", "1"},
                         {"frame_rate", "20"},
                         {"frame_count", "6"}});
  // Both keyframes are at the same place, so only the source frame changes from one firing to the
  // next.
  SetKeyframes(sprite, {{0, 0}, {0, 0}});
  ASSERT_EQ(display.DisplayElement(sprite, nullptr), 1);
  std::vector<std::int32_t> shown;
  // Shown frame n takes source frame n modulo 3, hence 0, 1, 2, 0, 1. Five firings stay within the
  // six frames, so the play does not end here.
  for (std::int32_t i = 0; i < 5; ++i) {
    Fire(1);
    shown.push_back(FrameAt(kProbeX, kProbeY));
  }
  EXPECT_THAT(shown, ElementsAre(0, 1, 2, 0, 1));

  // Preloading nothing: frame 0 comes from the file itself.
  Element& single = Add(
      "2D Sprite", "single",
      {{"filename", frames}, {"preload_frames", "1"}, {"source_frames", "0"}, {"first_frame", "1"}, {"ypos", "20"}});
  SetKeyframes(single, {{30, 30}});
  ASSERT_EQ(display.DisplayElement(single, nullptr), 1);
  // The probe lies one pixel inside the picture, which starts at (30, 30).
  EXPECT_EQ(FrameAt(31, 31), 0);
  EXPECT_EQ(status_.reports(), 0u);
}

TEST_F(FreePictureTest, AnAnimationPlayedInsteadEndsWhenThePictureIsShownAgain) {
  DisplayState& display = OpenDisplay();
  AddLogs({"log-end"});
  Element& sprite = Add("2D Sprite", "sprite",
                        {{"filename", Picture()},
                         {"play_animation", "1"},
                         {"animation_name", WriteFlc("a.flc", 6)},
                         {"mode", "1"},
                         {"frame_rate", "20"},
                         {"frame_count", "6"},
                         {"finish_action", "display log-end"}});
  SetKeyframes(sprite, {{30, 30}, {40, 30}});
  ASSERT_EQ(display.DisplayElement(sprite, nullptr), 1);
  Sprite2DView& view = *SpriteOf(sprite);
  // The first firing shows frame 0 of the animation, so the second shows frame 1.
  Fire(2);
  EXPECT_EQ(FrameAt(kProbeX, kProbeY), 1);
  // Showing the picture takes the animation away, and with it the rest of the play.
  view.Show();
  EXPECT_EQ(view.Animation(), nullptr);
  // With the animation gone, the next firing has nothing to play. It ends the play and runs the
  // finish action, although only two of the six frames were shown.
  Fire(1);
  EXPECT_THAT(TakeJournal(), ElementsAre("log-end"));
  EXPECT_FALSE(view.IsPlaying());
  // A new play opens the animation afresh.
  ASSERT_EQ(view.Play(), 1);
  ASSERT_NE(view.Animation(), nullptr);
  // Six firings show frames 0 to 5 and the seventh ends the play. The last frame stays on the
  // window.
  Fire(7);
  EXPECT_EQ(FrameAt(kProbeX, kProbeY), 5);
  EXPECT_THAT(TakeJournal(), ElementsAre("log-end"));
}

TEST_F(FreePictureTest, AMissingPictureFailsTheDisplay) {
  DisplayState& display = OpenDisplay();
  // Both element types must refuse a picture that can't be opened: the display returns 0 and the
  // element keeps no view.
  for (const char* type : {"Free Picture", "2D Sprite"}) {
    Element& element = Add(type, "none", {{"filename", "Z:/nowhere/none.bmp"}});
    EXPECT_EQ(display.DisplayElement(element, nullptr), 0) << type;
    EXPECT_EQ(element.View(), nullptr);
    status_.TakeLast();
  }
  EXPECT_TRUE(BackdropEverywhere());
}

TEST_F(FreePictureTest, KeyframesAreDeletedOnlyFromTwoOnAndADragReportsItsMovement) {
  DisplayState& display = OpenDisplay();
  Element& sprite = Add("2D Sprite", "sprite", {{"filename", Picture()}, {"first_frame", "1"}});
  // The first corner's x is 0, 5 and 9, which tells the keyframes apart after the deletions.
  SetKeyframes(sprite, {{0, 0}, {5, 0}, {9, 0}});
  ASSERT_EQ(display.DisplayElement(sprite, nullptr), 1);
  Sprite2DView& view = *SpriteOf(sprite);
  view.SelectKeyframe(2);
  EXPECT_TRUE(ShowsPictureAt(9, 0));
  // Deleting the selected keyframe leaves none selected, so the index becomes -1. The keyframes
  // before it keep their values.
  view.DeleteKeyframe(2);  // the current one, and the last
  EXPECT_EQ(view.CurrentKeyframe(), -1);
  EXPECT_EQ(sprite.ReadNumberProperty("keyframe_count"), 2);
  EXPECT_EQ(sprite.GetNumberItem("cnr1x", 1), 5);
  // Deleting the first of two moves the other down, so the 5 from index 1 is then found at index
  // 0.
  view.DeleteKeyframe(0);
  view.DeleteKeyframe(0);  // only one left: kept
  EXPECT_EQ(sprite.ReadNumberProperty("keyframe_count"), 1);
  EXPECT_EQ(sprite.GetNumberItem("cnr1x", 0), 5);

  view.SelectKeyframe(0);
  view.StartDragMode("movexy");
  // Before a drag has started, a move reports no movement.
  EXPECT_EQ(view.OnDragMove(3, 3), PointF{});  // not dragging
  view.OnDragStart(10, 10);
  // The drag from (10, 10) to (14, 12) moves the keyframe by (4, 2). The corner's x goes from 5 to
  // 9 and the centre's y from 4 to 6. Ending at the same point adds nothing.
  view.DragMove(14, 12);
  view.OnDragEnd(14, 12);
  EXPECT_EQ(sprite.GetNumberItem("cnr1x", 0), 9);
  EXPECT_EQ(sprite.GetNumberItem("cposy", 0), 6);
  EXPECT_TRUE(ShowsPictureAt(9, 2));
  // A mode name that isn't known leaves no drag selected, in place of the earlier one.
  view.StartDragMode("spin");
  EXPECT_EQ(view.SelectedDrag(), SpriteDrag::kNone);
}

// Knot i lies at (frames - 1) * i / (keyframes - 1), so 2 keyframes over 20 frames give 0 and 19.
// A single keyframe gives no knots, because a curve needs two points.
TEST(KeyframeKnots, SpreadEvenlyAndEndOnTheLastFrame) {
  EXPECT_THAT(KeyframeKnots(2, 20), ElementsAre(0.0f, 19.0f));
  EXPECT_THAT(KeyframeKnots(1, 20), IsEmpty());
  const std::vector<float> knots = KeyframeKnots(8, 32);
  ASSERT_EQ(knots.size(), 8u);
  // The last knot is compared exactly while the others have a tolerance. Even a slightly smaller
  // value would put frame 31 outside the curve.
  EXPECT_EQ(knots.back(), 31.0f);
  for (std::size_t i = 0; i < knots.size(); ++i) EXPECT_NEAR(knots[i], 31.0 / 7 * static_cast<double>(i), 1e-5);
}

}  // namespace
}  // namespace vantora
