// The Animated Button: its move pictures play once and its state pictures cycle on the sequence timer, the
// cursor sequence while the mouse is over it, and a button whose action removes it.
#include "elements/animation/animated_button_view.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "elements/timed/timed_fixture.h"

namespace vantora {
namespace {

using ::testing::ElementsAre;

class AnimatedButtonViewTest : public testing::TimedTest {
 protected:
  // A picture of one colour named by its letter: the colour is the frame colour of the letter's number.
  std::string Picture(char letter) {
    const Rgb colour = testing::FrameColor(letter - 'a');
    return WritePicture(std::string(1, letter) + ".bmp", 8, 8, [=](std::int32_t, std::int32_t) { return colour; });
  }
  std::string Pictures(std::string_view letters) {
    std::string list;
    for (const char letter : letters) list += (list.empty() ? "" : ",") + Picture(letter);
    return list;
  }
  // The letter of the picture shown at the button's corner.
  static char Shown() { return static_cast<char>('a' + FrameAt(1, 1)); }
  std::string Sequence(std::int32_t periods) {
    std::string seen;
    for (std::int32_t i = 0; i < periods; ++i) {
      Fire(1);
      seen += Shown();
    }
    return seen;
  }
};

TEST_F(AnimatedButtonViewTest, MovesPlayOnceThenTheStateCyclesAndTheCursorSequenceShowsWhileTheMouseIsOver) {
  DisplayState& display = OpenDisplay();
  Element& button = Add("Animated Button", "button",
                        {{"up_bitmaps_count", "3"},
                         {"up_bitmaps", Pictures("abc")},
                         {"move_up_bitmaps_count", "2"},
                         {"move_up_bitmaps", Pictures("mn")},
                         {"cursor_bitmaps_count", "1"},
                         {"cursor_bitmaps", Pictures("x")},
                         {"frame_rate", "20"},
                         {"xpos", "0"},
                         {"ypos", "0"},
                         {"xlen", "8"},
                         {"ylen", "8"}});
  ASSERT_EQ(display.DisplayElement(button, nullptr), 1);
  EXPECT_EQ(Sequence(5), "abcab");
  auto& view = static_cast<AnimatedButtonView&>(*button.View());
  view.OnMouseMove(2, 2);
  // One picture: shown once, then the timer lets go.
  EXPECT_EQ(Sequence(1), "x");
  EXPECT_FALSE(view.IsPlaying());
  view.OnMouseMove(30, 30);
  EXPECT_EQ(Sequence(7), "mnabcab");
  EXPECT_EQ(status_.reports(), 0u);
}

TEST_F(AnimatedButtonViewTest, AButtonWhoseActionRemovesItStopsItsPictures) {
  DisplayState& display = OpenDisplay();
  AddLogs({"log-after"});
  Element& button = Add("Animated Button", "button",
                        {{"up_bitmaps_count", "2"},
                         {"up_bitmaps", Pictures("ab")},
                         {"down_bitmaps_count", "2"},
                         {"down_bitmaps", Pictures("cd")},
                         {"frame_rate", "20"},
                         {"xpos", "0"},
                         {"ypos", "0"},
                         {"xlen", "8"},
                         {"ylen", "8"},
                         {"action", "undisplay button, display log-after"}});
  ASSERT_EQ(display.DisplayElement(button, nullptr), 1);
  Click(display, 2, 2);
  EXPECT_THAT(TakeJournal(), ElementsAre("log-after"));
  EXPECT_EQ(button.View(), nullptr);
  EXPECT_EQ(GetTimerService()->TimerCount(), 0u);
  Fire(4);
}

}  // namespace
}  // namespace vantora
