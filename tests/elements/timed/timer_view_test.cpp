// The Timer element on the script timer: the four modes period by period, a mode 2 timer stopped by its own
// action, and a timer whose action removes its element.
#include "elements/timed/timer_view.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "elements/timed/timed_fixture.h"

namespace vantora {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class TimerViewTest : public testing::TimedTest {
 protected:
  // What ran in each of the periods, as "period:name" words.
  std::string Run(std::int32_t periods) {
    std::string seen;
    for (std::int32_t i = 1; i <= periods; ++i) {
      Fire(1);
      for (const std::string& name : TakeJournal()) seen += std::to_string(i) + ":" + name + " ";
    }
    return seen;
  }
};

TEST_F(TimerViewTest, EachModeRunsItsActionsOnTheirPeriods) {
  struct Case {
    const char* mode;
    const char* expected;
  };
  // "period" 10 is two 50 ms steps, "off_period" 5 one.
  for (const Case c : {Case{"0", "2:on "}, Case{"1", "2:on 4:on 6:on 8:on "}, Case{"2", "2:on 3:off "},
                       Case{"3", "2:on 3:off 5:on 6:off 8:on "}, Case{"7", ""}}) {
    SCOPED_TRACE(c.mode);
    screen_ = new Screen;
    DisplayState& display = OpenDisplay();
    AddLogs({"on", "off"});
    Element& timer = Add("Timer", "timer",
                         {{"mode", c.mode},
                          {"period", "10"},
                          {"off_period", "5"},
                          {"action", "display on"},
                          {"off_action", "display off"}});
    ASSERT_EQ(display.DisplayElement(timer, nullptr), 1);
    EXPECT_FALSE(timer.View()->IsPlaying());
    EXPECT_EQ(Run(8), c.expected);
    ClosePresentationWindow();
  }
  EXPECT_EQ(status_.reports(), 0u);
}

TEST_F(TimerViewTest, ATimerStoppedByItsOwnActionGoesQuietWithoutAnError) {
  DisplayState& display = OpenDisplay();
  AddLogs({"on", "off"});
  Element& timer = Add("Timer", "timer",
                       {{"mode", "2"},
                        {"period", "5"},
                        {"off_period", "5"},
                        {"action", "stop timer, display on"},
                        {"off_action", "display off"}});
  ASSERT_EQ(display.DisplayElement(timer, nullptr), 1);
  EXPECT_EQ(Run(4), "1:on ");
  EXPECT_EQ(status_.reports(), 0u);
  // A play registers it again.
  timer.View()->Play();
  EXPECT_EQ(Run(2), "1:on ");
}

TEST_F(TimerViewTest, ATimerWhoseActionRemovesItsElementEndsThere) {
  DisplayState& display = OpenDisplay();
  AddLogs({"after"});
  Element& timer =
      Add("Timer", "timer", {{"mode", "3"}, {"period", "5"}, {"action", "undisplay timer, display after"}});
  ASSERT_EQ(display.DisplayElement(timer, nullptr), 1);
  EXPECT_EQ(Run(4), "1:after ");
  EXPECT_EQ(timer.View(), nullptr);
  EXPECT_EQ(GetTimerService()->TimerCount(), 0u);
  EXPECT_EQ(status_.reports(), 0u);
}

}  // namespace
}  // namespace vantora
