// The presentation pump: the key policy, the last-message record and its script values, steps that pump again
// inside their dispatch, the waits, and the 50 ms script timer run from the real pump.
#include "presentation/presentation_pump.h"

#include <gtest/gtest.h>

#include "graphics/graphics_window.h"
#include "graphics/presentation_windows.h"
#include "platform/window_messages.h"
#include "platform/window_system.h"
#include "presentation/project.h"
#include "presentation/timer_service.h"
#include "presentation_fixture.h"
#include "support/temp_dir.h"

namespace vantora::testing {
namespace {

host::Message KeyDown(std::uint32_t key) { return {.message = host::kWmKeyDown, .wParam = key}; }
host::Message Char(std::uint32_t c) { return {.message = host::kWmChar, .wParam = c}; }

class PumpTest : public ::testing::Test {
 protected:
  // The offscreen platform and the empty display names make the tests independent of a desktop;
  // the Escape test relies on there being no display.
  PumpTest() : platform_("QT_QPA_PLATFORM", "offscreen"), display_("DISPLAY", ""), wayland_("WAYLAND_DISPLAY", "") {
    InstallPresentationPump();
    RecordLastMessage(false);
  }
  // The window system shuts down in the body, before the members restore the environment it was
  // started with.
  ~PumpTest() override {
    RecordLastMessage(false);
    host::ShutdownWindowSystem();
  }
  RecordingStatus status_;
  ScopedEnv platform_, display_, wayland_;
};

TEST_F(PumpTest, KeyPolicyFollowsTheProjectsSwitches) {
  Project project;
  Running running;
  struct Case {
    const char* property;
    float value;
    host::Message message;
    std::int32_t consumed;
  };
  // The project is reused, so each row sets its own switch and a value stays until a later row
  // replaces it. A consumed result of 1 means the key goes no further: the right arrow is taken
  // with key_advance at 1 and left alone at 0. Return and space both fall under space_break, and
  // the last row shows that an ordinary key is not taken even with key_advance on.
  const Case cases[] = {
      {"key_advance", 1, KeyDown(host::kVkRight), 1},
      {"key_advance", 0, KeyDown(host::kVkRight), 0},
      {"key_advance", 1, KeyDown(host::kVkLeft), 1},
      {"key_advance", 0, KeyDown(host::kVkLeft), 0},
      {"space_break", 1, Char(host::kVkReturn), 1},
      {"space_break", 1, Char(' '), 1},
      {"space_break", 0, Char(' '), 0},
      {"key_advance", 1, KeyDown('A'), 0},
  };
  for (const Case& c : cases) {
    project.WriteNumberProperty(c.property, c.value);
    EXPECT_EQ(HandlePresentationKey(c.message), c.consumed) << c.property << " " << c.message.wParam;
  }
  EXPECT_FALSE(IsAbortRequested());
}

TEST_F(PumpTest, FunctionKeysSetTheirFlagEvenWithoutAScreen) {
  Project project;
  Running running;
  EXPECT_EQ(HandlePresentationKey(KeyDown(host::kVkF1 + 1)), 1);
  // Flags are numbered like the keys, from 1: F2 sets flag 2 and leaves flag 1 alone.
  EXPECT_TRUE(project.Flags().IsSet(2));
  EXPECT_FALSE(project.Flags().IsSet(1));
}

TEST_F(PumpTest, EscapeAsksWhilePlayingAndEndsAtOnceOtherwise) {
  Project project;
  {
    Running running;
    // Without a display the question is refused: play goes on and the key is not taken.
    EXPECT_EQ(HandlePresentationKey(Char(host::kVkEscape)), 0);
    EXPECT_FALSE(IsAbortRequested());
  }
  // Running has ended with its block, so no question is asked. The result is 0 in both cases; only
  // the abort request tells them apart. This half comes last because nothing here withdraws that
  // request.
  EXPECT_EQ(HandlePresentationKey(Char(host::kVkEscape)), 0);
  EXPECT_TRUE(IsAbortRequested());
}

TEST_F(PumpTest, ScriptValuesReadAndClearTheirFields) {
  // The position is packed into lParam: the high word 20 is y, and the low word 0xFFFF is x, read
  // as the signed value -1.
  RecordLastMessage(host::Message{.message = host::kWmLButtonDown, .wParam = 1, .lParam = (20 << 16) | 0xFFFF});
  EXPECT_EQ(ValueLastMessage(), host::kWmLButtonDown);
  EXPECT_EQ(ValueLastMessage(), 0);
  EXPECT_EQ(ValueLastLParam(), -1);  // the low word, signed
  EXPECT_EQ(ValueLastLParam(), 0);
  EXPECT_EQ(ValueLastMouseX(), -1);
  EXPECT_EQ(ValueLastMouseY(), 20);
  EXPECT_EQ(ValueLastMouseY(), 20);  // positions are kept
  RecordLastMessage(Char('a'));
  EXPECT_EQ(ValueLastKeypress(), 'a');
  EXPECT_EQ(ValueLastKeypress(), 0);
  RecordLastMessage(false);
  EXPECT_EQ(GetLastMouseX(), 0);
}

TEST_F(PumpTest, AStepRecordsItsOwnMessageWhenItsDispatchPumpsAgain) {
  std::uint32_t innerSeen = 0;
  const std::uint32_t timer = host::SetHostTimer(0, 0, 1, [&](host::WindowId, std::uint32_t id) {
    // The timer is killed before the nested pump, which could otherwise run this callback again.
    // The inner step then records the posted message, and the outer step must still leave kWmTimer
    // as the last message.
    host::KillHostTimer(0, id);
    host::PostHostMessage(0, host::kWmUser + 1, 7, 0);
    PumpOneMessage();
    innerSeen = static_cast<std::uint32_t>(GetLastMessage());
  });
  ASSERT_NE(timer, 0u);
  // Sleeps until the timer is due, so that the single step below has a message to dispatch.
  host::WaitForMessage(host::kNoDeadline);
  EXPECT_EQ(PumpOneMessage(), 1);
  EXPECT_EQ(innerSeen, host::kWmUser + 1);
  EXPECT_EQ(GetLastMessage(), static_cast<std::int32_t>(host::kWmTimer));
}

TEST_F(PumpTest, AQuitWithoutAGraphicsWindowEndsPlay) {
  Running running;
  // No window is open, so the quit message has no window to close and must turn into an abort
  // request.
  host::PostQuitMessage(0);
  PumpMessages();
  EXPECT_TRUE(IsAbortRequested());
}

// Ctrl+P is the presentation window's print command; with Shift held as well it is no accelerator.
TEST_F(PumpTest, CtrlPPrintsThePresentationWindow) {
  Running running;
  // A static can be counted in by a lambda without captures. It is set to 0 on each run because it
  // would keep its value if the test were repeated in one process.
  static int printed;
  printed = 0;
  SetWindowPrinter([](GraphicsWindow&) { ++printed; });
  ASSERT_NE(OpenPresentationWindow("Print", 32, 16, 3, false, false), 0u);
  const host::WindowId window = GetCurrentGraphicsWindow()->WindowHandle();
  // Handles the messages caused by opening the window before any key is injected.
  PumpMessages();
  host::InjectKey(window, host::kVkControl, true, 0);
  host::InjectKey(window, 'P', true, 0);
  PumpMessages();
  EXPECT_EQ(printed, 1);
  // Control is still held from above, so this P arrives with both Control and Shift down and the
  // count must stay at 1.
  host::InjectKey(window, host::kVkShift, true, 0);
  host::InjectKey(window, 'P', true, 0);
  PumpMessages();
  EXPECT_EQ(printed, 1);
  // Releases both keys so that the injected key state does not linger.
  host::InjectKey(window, host::kVkShift, false, 0);
  host::InjectKey(window, host::kVkControl, false, 0);
  ClosePresentationWindow();
  SetWindowPrinter(nullptr);
}

TEST_F(PumpTest, FlushDropsInputOnly) {
  host::PostHostMessage(0, host::kWmKeyDown, 'A', 0);
  host::PostHostMessage(0, host::kWmMouseMove, 0, 0);
  host::PostHostMessage(0, host::kWmUser, 0, 0);
  FlushInputMessages();
  // Peeking also removes the message, so the second peek proves that kWmUser was the only one
  // left.
  const auto left = host::PeekHostMessage();
  ASSERT_TRUE(left);
  EXPECT_EQ(left->message, host::kWmUser);
  EXPECT_FALSE(host::PeekHostMessage());
}

TEST_F(PumpTest, WaitsEndWhenScriptsMustStop) {
  // No click is ever posted, so the abort request alone must end both waits.
  RequestAbort();
  WaitForClickOrEscape();  // sleeps until a click without the stop test
  EXPECT_TRUE(WaitForKeyOrClick());
}

TEST_F(PumpTest, WaitForClickOrEscapeSwallowsTheClick) {
  host::PostHostMessage(0, host::kWmUser, 0, 0);
  host::PostHostMessage(0, host::kWmLButtonDown, 0, 0);
  // Pending input is dropped first; the click that ends the wait comes later, from a timer.
  const std::uint32_t timer = host::SetHostTimer(0, 0, 1, [](host::WindowId, std::uint32_t id) {
    host::KillHostTimer(0, id);
    // The lParam holds y = 3 in its high word and x = 4 in its low word. Had the earlier left
    // click survived the flush, it would have ended the wait and stayed in the record.
    host::PostHostMessage(0, host::kWmRButtonDown, 0, (3 << 16) | 4);
  });
  ASSERT_NE(timer, 0u);
  WaitForClickOrEscape();
  EXPECT_EQ(GetLastMessage(), static_cast<std::int32_t>(host::kWmRButtonDown));
  EXPECT_EQ(GetLastMouseX(), 4);
  EXPECT_FALSE(host::PeekHostMessage());
}

TEST_F(PumpTest, ScriptTimersFireFromTheWaitsOfThePump) {
  ASSERT_TRUE(CreateTimerService(VANTSYNC_PATH));
  TimerService& timers = *GetTimerService();
  int calls = 0;
  // The callback returns 1 on its first call and 0 from the second on. It counts in a local
  // variable, so the timer must be removed before the test ends.
  const std::int32_t handle = timers.AddTimer([&](std::int32_t) { return ++calls < 2 ? 1 : 0; }, 50, 0);
  EXPECT_TRUE(timers.IsScriptTimerRunning());
  timers.WaitTicks(20, true);
  // The number of calls depends on timing, so only a lower bound is checked.
  EXPECT_GE(calls, 1);
  timers.RemoveTimer(handle);
  EXPECT_FALSE(timers.IsScriptTimerRunning());
  DestroyTimerService();
}

TEST_F(PumpTest, WaitTicksOrInputEndsOnACharacter) {
  ASSERT_TRUE(CreateTimerService(VANTSYNC_PATH));
  host::PostHostMessage(0, host::kWmChar, 'x', 0);
  const std::uint32_t start = GetTicks();
  // The character is already queued, so the wait must end on it; 60000 ticks is only the limit
  // that would be reached if input were ignored.
  WaitTicksOrInput(60000, *GetTimerService());
  EXPECT_LT(GetTicks() - start, 60000u);
  EXPECT_EQ(GetLastMessage(), static_cast<std::int32_t>(host::kWmChar));
  DestroyTimerService();
}

}  // namespace
}  // namespace vantora::testing
