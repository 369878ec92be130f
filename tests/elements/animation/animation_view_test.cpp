// The Animation element on a real window off-screen, its frames in one colour each: background play on the
// script timer at its rate, the end of a play and what may follow it, synchronous play with cue frames, the
// screen left from a cue, series, and the pacing arithmetic.
#include "elements/animation/animation_view.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "elements/timed/timed_fixture.h"
#include "graphics/presentation_windows.h"

namespace vantora {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class AnimationViewTest : public testing::TimedTest {
 protected:
  Element& AddAnimation(const char* name, std::initializer_list<std::pair<std::string_view, std::string_view>> more) {
    Element& element = Add("Animation", name, {{"filename", WriteFlc(std::string(name) + ".flc", 4)}});
    for (const auto& [property, value] : more) element.WriteStringProperty(property, value);
    return element;
  }
};

TEST_F(AnimationViewTest, BackgroundPlayShowsEachFrameInOrderAtItsRateThenRunsItsFinishActionOnce) {
  // Periods fall on whole 50 ms steps: 12 a second is one step, 10 two, 4 five.
  struct Case {
    const char* rate;
    std::int32_t periodsPerFrame;
  };
  for (const Case c : {Case{"12", 1}, Case{"10", 2}, Case{"4", 5}}) {
    SCOPED_TRACE(c.rate);
    screen_ = new Screen;
    DisplayState& display = OpenDisplay();
    AddLogs({"log-end"});
    Element& movie =
        AddAnimation("movie", {{"mode", "1"}, {"frame_rate", c.rate}, {"finish_action", "display log-end"}});
    ASSERT_EQ(display.DisplayElement(movie, nullptr), 1);
    ElementView* view = movie.View();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(FrameAt(kProbeX, kProbeY), 0);
    EXPECT_TRUE(view->IsPlaying());
    // The first period shows frame 0 again; then one frame per period.
    Fire(c.periodsPerFrame);
    for (std::int32_t frame = 1; frame < 4; ++frame) {
      Fire(c.periodsPerFrame - 1);
      EXPECT_EQ(FrameAt(kProbeX, kProbeY), frame - 1);
      Fire(1);
      EXPECT_EQ(FrameAt(kProbeX, kProbeY), frame);
      EXPECT_EQ(view->GetFrame(), frame + 1);
    }
    EXPECT_THAT(TakeJournal(), IsEmpty());
    Fire(c.periodsPerFrame);
    EXPECT_THAT(TakeJournal(), ElementsAre("log-end"));
    EXPECT_FALSE(view->IsPlaying());
    EXPECT_EQ(view->GetFrame(), -1);
    Fire(3 * c.periodsPerFrame);
    EXPECT_THAT(TakeJournal(), IsEmpty());
    // The ended play's timer is still held until a stop: a play now neither restarts nor claims to play.
    EXPECT_EQ(view->Play(), 1);
    EXPECT_FALSE(view->IsPlaying());
    Fire(3 * c.periodsPerFrame);
    EXPECT_EQ(FrameAt(kProbeX, kProbeY), 3);
    ClosePresentationWindow();
  }
  EXPECT_EQ(status_.reports(), 0u);
}

TEST_F(AnimationViewTest, AFinishActionMayRemoveItsOwnElementAndARepeatingOneNeverFinishes) {
  DisplayState& display = OpenDisplay();
  AddLogs({"log-after"});
  Element& gone = AddAnimation(
      "gone", {{"mode", "1"}, {"frame_rate", "20"}, {"finish_action", "undisplay gone, display log-after"}});
  Element& looping = AddAnimation(
      "looping",
      {{"mode", "1"}, {"frame_rate", "20"}, {"repeat", "1"}, {"ypos", "20"}, {"finish_action", "display log-after"}});
  ASSERT_EQ(display.DisplayElement(gone, nullptr), 1);
  ASSERT_EQ(display.DisplayElement(looping, nullptr), 1);
  Fire(5);
  EXPECT_THAT(TakeJournal(), ElementsAre("log-after"));
  EXPECT_EQ(gone.View(), nullptr);
  // The repeating one came round to frame 0 and goes on.
  EXPECT_EQ(FrameAt(kProbeX, 22), 3);
  Fire(1);
  EXPECT_EQ(FrameAt(kProbeX, 22), 0);
  Fire(1);
  EXPECT_EQ(FrameAt(kProbeX, 22), 1);
  EXPECT_TRUE(looping.View()->IsPlaying());
  Fire(20);
  EXPECT_THAT(TakeJournal(), IsEmpty());
}

TEST_F(AnimationViewTest, SynchronousPlayShowsTheFramesInOrderAndItsCuesDisplayTheNextElements) {
  // Unpaced, a cue is tested with the next frame's number; paced, with the number of the frame just shown.
  struct Case {
    const char* rate;
    const char* cues;
  };
  for (const Case c : {Case{"0", "0,1,2"}, Case{"150", "0,1,2"}, Case{"50", "0,1"}}) {
    SCOPED_TRACE(c.rate);
    screen_ = new Screen;
    DisplayState& display = OpenDisplay();
    Element& movie = AddAnimation("movie", {{"frame_rate", c.rate}, {"stop_frames", c.cues}});
    for (const char* probe : {"p1", "p2", "p3"}) Add(kProbeType, probe, {});
    screen_->WriteNumberProperty("activate", 0.0f);
    screen_->WriteNumberProperty("undisplay", 0.0f);
    EXPECT_EQ(display.DisplayScreen(*screen_), 1);
    if (std::string_view(c.rate) == "50")
      EXPECT_THAT(TakeJournal(), ElementsAre("frame 1", "frame 2", "frame 3"));
    else
      EXPECT_THAT(TakeJournal(), ElementsAre("frame 0", "frame 1", "frame 2"));
    EXPECT_EQ(FrameAt(kProbeX, kProbeY), 3);
    ASSERT_NE(movie.View(), nullptr);
    EXPECT_FALSE(movie.View()->IsPlaying());
    ClosePresentationWindow();
  }
}

TEST_F(AnimationViewTest, LeavingTheScreenFromACueEndsThePlayWithoutFailingTheScreen) {
  DisplayState& display = OpenDisplay();
  Element& movie = AddAnimation("movie", {{"frame_rate", "0"}, {"stop_frames", "0,1"}});
  Add(kLeaverType, "leaver", {});
  screen_->WriteNumberProperty("activate", 0.0f);
  screen_->WriteNumberProperty("undisplay", 0.0f);
  EXPECT_EQ(display.DisplayScreen(*screen_), 1);
  EXPECT_THAT(TakeJournal(), ElementsAre("leave"));
  ASSERT_NE(movie.View(), nullptr);
  EXPECT_FALSE(movie.View()->IsPlaying());
  EXPECT_EQ(FrameAt(kProbeX, kProbeY), 1);
}

TEST_F(AnimationViewTest, ASeriesShowsOneAtATimeAndForgetsAViewWhoseDisplayFailed) {
  DisplayState& display = OpenDisplay();
  // Placed outside the window, the first fails after it joined the series and is deleted.
  Element& outside = AddAnimation("outside", {{"series", "5"}, {"first_frame", "1"}, {"xpos", "60"}});
  EXPECT_EQ(display.DisplayElement(outside, nullptr), 0);
  EXPECT_THAT(status_.TakeLast(), ::testing::HasSubstr("FLC must be positioned inside window"));
  Element& first = AddAnimation("first", {{"series", "5"}, {"first_frame", "1"}});
  Element& second = AddAnimation("second", {{"series", "5"}, {"first_frame", "1"}, {"xpos", "20"}});
  ASSERT_EQ(display.DisplayElement(first, nullptr), 1);
  ASSERT_EQ(display.DisplayElement(second, nullptr), 1);
  // The first one came off the picture: its area was put back.
  EXPECT_EQ(At(*GetCurrentGraphicsWindow(), kProbeX, kProbeY), testing::Backdrop(kProbeX, kProbeY));
}

TEST_F(AnimationViewTest, FramesStayInsideASmallerWindowOpenedWhileThePlayGoesOn) {
  DisplayState& display = OpenDisplay();
  Element& movie = AddAnimation("movie", {{"mode", "1"}, {"frame_rate", "20"}, {"xpos", "40"}, {"ypos", "30"}});
  ASSERT_EQ(display.DisplayElement(movie, nullptr), 1);
  GraphicsWindow& parent = *GetCurrentGraphicsWindow();
  ASSERT_NE(OpenChildGraphicsWindow(0, 0, 8, 8, parent), 0u);
  GraphicsWindow& child = *GetCurrentGraphicsWindow();
  ASSERT_NE(&child, &parent);
  const Rgb before = At(child, 7, 7);
  Fire(6);
  EXPECT_EQ(At(child, 7, 7), before);
}

TEST(AnimationPacing, EarlyFramesWaitAndLateOnesSkipWholePeriodsOrMoveTheTimeline) {
  struct Case {
    std::uint32_t reference, count;
    bool skip;
    PaceStep expected;
  };
  const Case cases[] = {
      {100, 101, false, {.reference = 104, .advance = 1, .wait = 3}},      // early
      {100, 104, false, {.reference = 104, .advance = 1, .wait = 0}},      // on time
      {100, 0, false, {.reference = 104, .advance = 1, .wait = 0}},        // no tick count
      {100, 114, true, {.reference = 112, .advance = 3, .wait = 0}},       // 3.5 periods late: 3 skipped
      {100, 114, false, {.reference = 114, .advance = 1, .wait = 0}},      // late without skipping
      {0xFFFFFFFEu, 1, false, {.reference = 2, .advance = 1, .wait = 1}},  // across the wrap
  };
  for (const Case& c : cases) {
    const PaceStep step = NextPaceStep(c.reference, c.count, 4, c.skip);
    EXPECT_EQ(step.reference, c.expected.reference) << c.count;
    EXPECT_EQ(step.advance, c.expected.advance) << c.count;
    EXPECT_EQ(step.wait, c.expected.wait) << c.count;
  }
}

}  // namespace
}  // namespace vantora
