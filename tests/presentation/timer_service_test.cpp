// The timing service: the tick count of the real timing library, waits, and the script timers, driven here by
// calling the 50 ms procedure by hand in place of the presentation's pump.
#include "presentation/timer_service.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "presentation_fixture.h"

namespace vantora::testing {
namespace {

// The presentation pump as the service sees it: counts what it is asked, and runs a step of the test's choice.
class FakePump : public TimerHost {
 public:
  FakePump() { SetTimerHost(this); }
  ~FakePump() override { SetTimerHost(nullptr); }
  bool StartScriptTimer() override {
    ++starts;
    return startWorks;
  }
  void StopScriptTimer() override { ++stops; }
  bool PumpAndCheckBreak(std::int64_t) override {
    ++steps;
    if (step) return step();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return false;
  }
  int starts = 0, stops = 0, steps = 0;
  bool startWorks = true;
  std::function<bool()> step;
};

class ScriptTimerTest : public ::testing::Test {
 protected:
  // A callback that records its calls under a name and answers as told.
  TimerCallback Recorder(std::string name, std::int32_t answer = 1) {
    return [this, name, answer](std::int32_t value) {
      calls_.push_back(name + ":" + std::to_string(value));
      return answer;
    };
  }
  void Periods(int count) {
    for (int i = 0; i < count; ++i) service_.TickTimers();
  }

  RecordingStatus status_;
  FakePump pump_;
  TimerService service_{VANTSYNC_PATH};
  std::vector<std::string> calls_;
};

TEST_F(ScriptTimerTest, TimersFireAtWholePeriodsNewestFirst) {
  const std::int32_t slow = service_.AddTimer(Recorder("slow"), 120, 32767);
  service_.AddTimer(Recorder("fast"), 30, 0);
  EXPECT_EQ(pump_.starts, 1);
  EXPECT_TRUE(service_.IsScriptTimerRunning());
  Periods(4);
  // 120 ms is two periods; below 50 ms fires every period. The count handed over is its low 16 bits.
  EXPECT_EQ(calls_, (std::vector<std::string>{"fast:0", "fast:1", "slow:32767", "fast:2", "fast:3", "slow:-32768"}));
  calls_.clear();
  service_.SetTimerCount(slow, 7);
  service_.ChangeTimer(slow, Recorder("changed"), 50);
  service_.RestartTimer(slow);
  Periods(1);
  EXPECT_EQ(calls_, (std::vector<std::string>{"fast:4", "changed:7"}));
  EXPECT_EQ(status_.shown, "");
}

TEST_F(ScriptTimerTest, AZeroAnswerStopsATimerThatStaysRegistered) {
  const std::int32_t once = service_.AddTimer(Recorder("once", 0), 50, 0);
  Periods(3);
  EXPECT_EQ(calls_, std::vector<std::string>{"once:0"});
  EXPECT_FALSE(service_.IsTimerEnabled(once));
  EXPECT_EQ(service_.TimerCount(), 1u);
  service_.RemoveTimer(once);
  EXPECT_EQ(service_.TimerCount(), 0u);
  // The last one gone, the 50 ms timer stops; a new timer starts it again.
  EXPECT_EQ(pump_.stops, 1);
  service_.AddTimer(Recorder("again"), 50, 0);
  EXPECT_EQ(pump_.starts, 2);
  EXPECT_EQ(status_.shown, "");
}

TEST_F(ScriptTimerTest, CallbacksThatAddOrRemoveTimersLeaveTheScanSound) {
  std::int32_t oldest = 0, self = 0;
  oldest = service_.AddTimer(Recorder("oldest"), 50, 0);
  service_.AddTimer(Recorder("kept"), 50, 0);
  self = service_.AddTimer(
      [&](std::int32_t) {
        calls_.push_back("self");
        service_.RemoveTimer(self);
        service_.RemoveTimer(oldest);
        service_.AddTimer(Recorder("added"), 50, 0);
        return 1;
      },
      50, 0);
  Periods(1);
  // The removed timer that the scan had not reached is not called; the one added waits for the next period.
  EXPECT_EQ(calls_, (std::vector<std::string>{"self", "kept:0"}));
  calls_.clear();
  Periods(1);
  EXPECT_EQ(calls_, (std::vector<std::string>{"added:0", "kept:1"}));
  EXPECT_EQ(status_.shown, "");
}

TEST_F(ScriptTimerTest, ACallbackThatPumpsIsNotEnteredAgain) {
  int depth = 0, deepest = 0;
  service_.AddTimer(Recorder("other"), 50, 0);
  service_.AddTimer(
      [&](std::int32_t) {
        ++depth;
        deepest = std::max(deepest, depth);
        // A callback that waits sees further periods go by: the other timer fires, this one does not.
        if (depth == 1) Periods(2);
        --depth;
        return 1;
      },
      50, 0);
  Periods(1);
  EXPECT_EQ(deepest, 1);
  EXPECT_EQ(calls_, (std::vector<std::string>{"other:0", "other:1", "other:2"}));
}

TEST_F(ScriptTimerTest, StoppingAndStaleHandles) {
  const std::int32_t handle = service_.AddTimer(Recorder("t"), 50, 0);
  service_.StopAllTimers();
  Periods(2);
  EXPECT_TRUE(calls_.empty());
  EXPECT_EQ(service_.TimerCount(), 1u);
  EXPECT_EQ(pump_.stops, 0);
  service_.RemoveTimer(handle);
  service_.RemoveTimer(handle);
  service_.SetTimerCount(handle, 1);
  service_.ChangeTimer(handle, Recorder("t"), 50);
  service_.RestartTimer(handle);
  EXPECT_EQ(status_.shown,
            "Error: Cannot remove timer\r\n|Error: Cannot set timer\r\n|Error: Cannot change timer\r\n|"
            "Error: Cannot change timer\r\n|");
}

TEST_F(ScriptTimerTest, ATimerThatCannotStartIsReported) {
  pump_.startWorks = false;
  service_.AddTimer(Recorder("t"), 50, 0);
  EXPECT_EQ(status_.shown, "Error: Cannot initialize system timer\r\n|");
  EXPECT_FALSE(service_.IsScriptTimerRunning());
}

TEST(TimerServiceTest, TicksCountAndWaitsMeasureFromTheirOwnStart) {
  RecordingStatus status;
  FakePump pump;
  TimerService service(VANTSYNC_PATH);
  ASSERT_TRUE(service.HasCounters());
  const std::uint32_t start = service.Ticks();
  service.WaitTicks(3, false);
  EXPECT_GE(service.TicksSince(start), 3u);
  service.WaitTicks(0, true);
  EXPECT_EQ(pump.steps, 0);

  // Each outer step runs a wait of its own, as a delay in a repeating timer's callback does. The outer wait
  // still ends after its own ten ticks: each inner wait lasts at least three, so four steps are the most.
  int outerSteps = 0;
  bool inner = false;
  pump.step = [&] {
    if (inner) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      return false;
    }
    ++outerSteps;
    inner = true;
    service.WaitTicks(3, true);
    inner = false;
    return false;
  };
  const std::uint32_t outerStart = service.Ticks();
  service.WaitTicks(10, true);
  EXPECT_GE(service.TicksSince(outerStart), 10u);
  EXPECT_GE(outerSteps, 1);
  EXPECT_LE(outerSteps, 4);

  // A step that says so ends the wait.
  pump.steps = 0;
  pump.step = [] { return true; };
  service.WaitTicks(1000, true);
  EXPECT_EQ(pump.steps, 1);
  EXPECT_EQ(status.shown, "");
}

TEST(TimerServiceTest, WithoutTheLibraryNothingCountsButTimersWork) {
  RecordingStatus status;
  FakePump pump;
  TimerService service("/nonexistent/libvantsync.so");
  EXPECT_EQ(status.shown, "Error: VANTSYNC.DLL not found\r\n|");
  EXPECT_FALSE(service.HasCounters());
  EXPECT_EQ(service.Ticks(), 0u);
  service.WaitTicks(1000, true);
  EXPECT_EQ(pump.steps, 0);
  int calls = 0;
  service.AddTimer([&](std::int32_t) { return ++calls; }, 50, 0);
  service.TickTimers();
  EXPECT_EQ(calls, 1);
}

TEST(TimerServiceTest, TheOneServiceAnswersTheTimerValue) {
  RecordingStatus status;
  EXPECT_EQ(GetTicks(), 0u);
  ASSERT_TRUE(CreateTimerService(VANTSYNC_PATH));
  TimerService* service = GetTimerService();
  ASSERT_NE(service, nullptr);
  EXPECT_TRUE(CreateTimerService(VANTSYNC_PATH));
  EXPECT_EQ(GetTimerService(), service);
  service->WaitTicks(2, false);
  EXPECT_GE(ValueTimer(), 2.0);
  int calls = 0;
  service->AddTimer([&](std::int32_t) { return ++calls; }, 50, 0);
  ScriptTimerProc();
  EXPECT_EQ(calls, 1);
  // A counted error stops scripts, and with them every wait.
  service->WaitTicks(1000, false);
  DestroyTimerService();
  EXPECT_EQ(GetTimerService(), nullptr);
  EXPECT_EQ(ValueTimer(), 0.0);
  ScriptTimerProc();
  // Without a pump the 50 ms timer could not start.
  EXPECT_EQ(status.shown, "Error: Cannot initialize system timer\r\n|");
}

}  // namespace
}  // namespace vantora::testing
