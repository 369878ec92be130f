// The Director element: entries one per tick in order, an action that routes events while it runs, and a
// "count" raised after display.
#include "elements/animation/director_view.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "elements/timed/timed_fixture.h"

namespace vantora {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class DirectorViewTest : public testing::TimedTest {
 protected:
  // The "2D Game Input" element added as "router" below relies on this registration, so it happens
  // before any test body.
  DirectorViewTest() { RegisterRouter(); }
  Element& AddDirector(const char* count, const char* times, const char* actions) {
    return Add("Director", "director", {{"count", count}, {"times", times}, {"actions", actions}});
  }
  // One routed event gives the timeline one chance to run an entry, so tests count ticks instead
  // of waiting on a clock.
  static void Tick(DisplayState& display, std::int32_t times) {
    for (std::int32_t i = 0; i < times; ++i) display.RouteEvent(false);
  }
};

TEST_F(DirectorViewTest, DueEntriesRunOnePerTickInOrderAndTheLastStopsTheTimeline) {
  DisplayState& display = OpenDisplay();
  AddLogs({"log-a", "log-b", "log-c"});
  // With times of -1 all three entries are due at the first tick, so what spreads them out is the
  // limit of one per tick.
  Element& director = AddDirector("3", "-1,-1,-1", "display log-a,display log-b,display log-c");
  ASSERT_EQ(display.DisplayElement(director, nullptr), 1);
  EXPECT_EQ(director.ReadNumberProperty("playing_flag"), 1.0f);
  Tick(display, 1);
  EXPECT_THAT(TakeJournal(), ElementsAre("log-a"));
  // Ticks two and three run log-b and log-c; the other three must add nothing.
  Tick(display, 5);
  EXPECT_THAT(TakeJournal(), ElementsAre("log-b", "log-c"));
  EXPECT_EQ(director.ReadNumberProperty("playing_flag"), 0.0f);
  EXPECT_FALSE(director.View()->IsPlaying());
}

TEST_F(DirectorViewTest, AnActionThatRoutesEventsDoesNotRunItsEntryAgainNorTheNextInsideIt) {
  DisplayState& display = OpenDisplay();
  Add("2D Game Input", "router", {});
  AddLogs({"log-b"});
  // The first entry's action routes events while it is still running. The journal must then hold
  // "router" once and no "log-b": the entry has to count as taken before its action starts, and
  // the nested events must not reach the second entry.
  Element& director = AddDirector("2", "-1,-1", "display router,display log-b");
  ASSERT_EQ(display.DisplayElement(director, nullptr), 1);
  Tick(display, 1);
  EXPECT_THAT(TakeJournal(), ElementsAre("router"));
  Tick(display, 1);
  EXPECT_THAT(TakeJournal(), ElementsAre("log-b"));
}

TEST_F(DirectorViewTest, EntriesAreThoseReadAtDisplayWhateverCountSaysLater) {
  DisplayState& display = OpenDisplay();
  AddLogs({"log-a"});
  Element& director = AddDirector("1", "-1", "display log-a");
  ASSERT_EQ(display.DisplayElement(director, nullptr), 1);
  // One entry was read at display. If the raised count were used, the four ticks would go on to
  // entries that were never read.
  director.WriteNumberProperty("count", 5.0f);
  Tick(display, 4);
  EXPECT_THAT(TakeJournal(), ElementsAre("log-a"));
  EXPECT_FALSE(director.View()->IsPlaying());
  // Writing 1 again resumes at the next entry, and there is none.
  director.WriteNumberProperty("playing_flag", 1.0f);
  Tick(display, 4);
  EXPECT_THAT(TakeJournal(), IsEmpty());
}

}  // namespace
}  // namespace vantora
