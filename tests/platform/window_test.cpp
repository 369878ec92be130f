// Windows, the message queue, timers and the wait, on the off-screen toolkit.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/window_messages.h"
#include "platform/window_system.h"
#include "window_fixture.h"

namespace vantora::host {
namespace {

using WindowQueue = OffScreenWindows;

// Posting, peeking, setting a timer and waiting all work before any toolkit exists, and so do the
// screen questions; the first window is what starts it.
TEST_F(WindowQueue, NothingStartsTheToolkitButAWindow) {
  PostHostMessage(0, kWmUser, 1, 2);
  EXPECT_TRUE(PeekHostMessage().has_value());
  SetHostTimer(0, 0, 10);
  // The peek above took the posted message out and the timer needs 10 ms, so the wait runs to its
  // own deadline 1 ms ahead.
  WaitForMessage(MonotonicNanoseconds() + 1'000'000);
  EXPECT_FALSE(ToolkitStarted());
  EXPECT_EQ(ScreenBitsPerPixel(), 24);
  EXPECT_FALSE(DisplayAvailable());
  const WindowId window = Open(WindowKind::kFramed, {10, 10, 110, 60});
  ASSERT_NE(window, 0);
  EXPECT_TRUE(ToolkitStarted());
  // Bounds are left, top, right, bottom, so {10, 10, 110, 60} gives 110 - 10 = 100 by 60 - 10 =
  // 50. A framed window's bounds describe its client area, with nothing taken off for the frame.
  EXPECT_EQ(ClientRect(window), (Rect{0, 0, 100, 50}));
}

// A plain TEST, because the fixture would set the platform to "offscreen" and the failing display
// would never be tried. Without the fixture's destructor the test has to shut the window system
// down itself.
TEST(WindowToolkit, ADisplayThatCannotBeReachedFallsBackToOffScreen) {
  testing::ScopedEnv platform("QT_QPA_PLATFORM", "");
  testing::ScopedEnv display("DISPLAY", ":9999");
  testing::ScopedEnv wayland("WAYLAND_DISPLAY", "");
  // The second start comes after the toolkit stopped, as when a later window starts it again.
  for (const int start : {1, 2}) {
    SCOPED_TRACE(start);
    // Before a start the answer can only reflect the environment, which names a display. The
    // failed start turns it to false, and the second round shows that a shutdown forgets that
    // result.
    EXPECT_TRUE(DisplayAvailable());
    ::testing::internal::CaptureStderr();
    const WindowId window = CreateHostWindow({.kind = WindowKind::kFramed, .bounds = {0, 0, 8, 8}, .visible = true});
    ::testing::internal::GetCapturedStderr();
    EXPECT_NE(window, 0);
    EXPECT_FALSE(DisplayAvailable());
    // With the display known to be gone the box does not wait for anyone: a yes/no box answers No.
    EXPECT_EQ(ShowMessageBox(window, "Gone", "Display", kMbYesNo), kIdNo);
    ShutdownWindowSystem();
  }
}

// The sources are set up in nearly the reverse of the order they must come out in, so the expected
// list shows priority by kind and not by arrival. Only the two posted messages keep their order
// between themselves.
TEST_F(WindowQueue, PostedThenInputThenPaintThenTimer) {
  const WindowId window = Open(WindowKind::kFramed, {0, 0, 64, 64});
  // Takes out whatever opening the window queued, so that the exact list below holds only what
  // this test causes.
  Drain();
  SetHostTimer(window, 7, 1);
  // The 1 ms timer has expired before anything else is queued, and its message still comes last.
  std::this_thread::sleep_for(std::chrono::milliseconds(3));
  InvalidateWindow(window, Rect{0, 0, 4, 4});
  InjectMouseButton(window, MouseButton::kLeft, true, {5, 6});
  PostHostMessage(window, kWmUser + 1, 0, 0);
  PostQuitMessage(3);

  const std::vector<Message> got = Drain();
  ASSERT_EQ(Numbers(got), (std::vector<std::uint32_t>{kWmUser + 1, kWmQuit, kWmLButtonDown, kWmPaint, kWmTimer}));
  EXPECT_EQ(got[1].window, 0);  // the quit is an ordinary message of no window
  EXPECT_EQ(got[1].wParam, 3u);
  EXPECT_EQ(got[2].lParam, PackPoint(5, 6));
  // The button state in wParam already includes the button whose press is being reported.
  EXPECT_EQ(got[2].wParam, kMkLButton);
  EXPECT_EQ(got[4].wParam, 7u);
}

TEST_F(WindowQueue, FiltersByWindowAndRangeAndKeepsWhatItOnlyPeeks) {
  const WindowId frame = Open(WindowKind::kFramed, {0, 0, 64, 64});
  const WindowId child = Open(WindowKind::kChild, {8, 8, 24, 24}, frame);
  const WindowId other = Open(WindowKind::kFramed, {100, 0, 164, 64});
  Drain();
  PostHostMessage(other, kWmUser, 0, 0);
  PostHostMessage(child, kWmUser + 2, 0, 0);
  PostHostMessage(0, kWmUser + 3, 0, 0);

  // The message for the other frame was posted first, yet the window filter passes over it and
  // finds the child's. Keeping it in the queue lets the next peek find the same message again.
  auto peeked = PeekHostMessage({.window = frame}, PeekMode::kKeep);
  ASSERT_TRUE(peeked);
  EXPECT_EQ(peeked->window, child);  // a child counts as its parent's
  EXPECT_EQ(PeekHostMessage({.window = frame}, PeekMode::kKeep)->message, kWmUser + 2);
  EXPECT_FALSE(PeekHostMessage({.first = kWmMouseFirst, .last = kWmMouseLast}));
  // A range without a window also matches messages of no window. It takes numbers + 2 and + 3 and
  // leaves the earlier kWmUser queued, which the unfiltered drain then finds.
  EXPECT_EQ(Numbers(Drain({.first = kWmUser + 2, .last = kWmUser + 3})),
            (std::vector<std::uint32_t>{kWmUser + 2, kWmUser + 3}));
  EXPECT_EQ(Numbers(Drain()), (std::vector<std::uint32_t>{kWmUser}));
}

// A run of moves becomes one message with the latest position, but a button press between two runs
// keeps them apart. Here five moves end as (4, 1), then comes the press, then two moves end as
// (10, 10).
TEST_F(WindowQueue, MouseMovesAndTimerExpiriesCoalesce) {
  const WindowId window = Open(WindowKind::kFramed, {0, 0, 64, 64});
  Drain();
  for (int x = 0; x < 5; ++x) InjectMouseMove(window, {x, 1});
  InjectMouseButton(window, MouseButton::kLeft, true, {4, 1});
  InjectMouseMove(window, {9, 9});
  InjectMouseMove(window, {10, 10});
  std::vector<Message> got = Drain();
  ASSERT_EQ(Numbers(got), (std::vector<std::uint32_t>{kWmMouseMove, kWmLButtonDown, kWmMouseMove}));
  EXPECT_EQ(got[0].lParam, PackPoint(4, 1));
  EXPECT_EQ(got[2].lParam, PackPoint(10, 10));

  SetHostTimer(window, 1, 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(10));  // many periods pass
  got = Drain();
  // About ten periods of 1 ms have gone by, yet a single message stands for all of them.
  EXPECT_EQ(Numbers(got), (std::vector<std::uint32_t>{kWmTimer}));
  EXPECT_TRUE(KillHostTimer(window, 1));
  // The first call removed the timer, so the second finds none and says so.
  EXPECT_FALSE(KillHostTimer(window, 1));
}

// Both windows get the same clicks, and only the one opened with doubleClicks may report a double
// click. The left presses share a position; the right presses lie 40 - 3 = 37 pixels apart and
// stay single in both windows.
TEST_F(WindowQueue, AQuickSecondPressIsADoubleClickWhereTheWindowAsksForThem) {
  const WindowId plain = Open(WindowKind::kFramed, {0, 0, 64, 64});
  const WindowId clicks = Open(WindowKind::kFramed, {100, 0, 164, 64}, 0, true);
  Drain();
  for (WindowId w : {plain, clicks}) {
    for (int i = 0; i < 2; ++i) {
      InjectMouseButton(w, MouseButton::kLeft, true, {3, 3});
      InjectMouseButton(w, MouseButton::kLeft, false, {3, 3});
    }
    InjectMouseButton(w, MouseButton::kRight, true, {3, 3});
    InjectMouseButton(w, MouseButton::kRight, false, {40, 3});
    InjectMouseButton(w, MouseButton::kRight, true, {40, 3});  // too far from the first
  }
  const std::vector<Message> got = Drain();
  const std::vector<std::uint32_t> plainSeen{kWmLButtonDown, kWmLButtonUp, kWmLButtonDown, kWmLButtonUp,
                                             kWmRButtonDown, kWmRButtonUp, kWmRButtonDown};
  std::vector<std::uint32_t> clicksSeen = plainSeen;
  // Index 2 is the second left press. It is replaced by the double click, not followed by it, and
  // its release remains an ordinary kWmLButtonUp.
  clicksSeen[2] = kWmLButtonDblClk;
  std::vector<std::uint32_t> expected = plainSeen;
  expected.insert(expected.end(), clicksSeen.begin(), clicksSeen.end());
  EXPECT_EQ(Numbers(got), expected);
}

TEST_F(WindowQueue, ButtonsAndKeysHeldWhenTheWindowsStopAreNotHeldForTheNextWindows) {
  const WindowId first = Open(WindowKind::kFramed, {0, 0, 64, 64});
  InjectMouseButton(first, MouseButton::kRight, true, {3, 3});
  InjectKey(first, kVkShift, true);
  // No release is ever injected for the right button or Shift, so the shutdown itself has to
  // forget them.
  ShutdownWindowSystem();
  EXPECT_FALSE(IsKeyDown(kVkRButton));
  EXPECT_FALSE(IsKeyDown(kVkShift));
  const WindowId next = Open(WindowKind::kFramed, {0, 0, 64, 64});
  Drain();
  InjectMouseButton(next, MouseButton::kLeft, true, {3, 3});
  const std::vector<Message> got = Drain({.first = kWmMouseFirst, .last = kWmMouseLast});
  ASSERT_EQ(Numbers(got), (std::vector<std::uint32_t>{kWmLButtonDown}));
  // An exact comparison: a right button or Shift left over from the first window would add its bit
  // to wParam.
  EXPECT_EQ(got[0].wParam, kMkLButton);
}

TEST_F(WindowQueue, TheCaptureWindowGetsSignedPositionsFromAnywhere) {
  const WindowId frame = Open(WindowKind::kFramed, {0, 0, 200, 200});
  const WindowId child = Open(WindowKind::kChild, {50, 60, 100, 100}, frame);
  Drain();
  SetCaptureWindow(child);
  // The move is given in the frame's coordinates, but the capturing child receives it in its own:
  // its corner is at (50, 60), so (10, 20) becomes (10 - 50, 20 - 60) = (-40, -40). Both halves of
  // lParam must therefore be read as signed.
  InjectMouseMove(frame, {10, 20});
  ReleaseCaptureWindow();
  InjectMouseMove(frame, {10, 21});
  const std::vector<Message> got = Drain();
  // The two moves are neighbours in the queue but belong to different windows, so they are not
  // merged.
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].window, child);
  EXPECT_EQ(SignedLowWord(got[0].lParam), -40);
  EXPECT_EQ(SignedHighWord(got[0].lParam), -40);
  EXPECT_EQ(got[1].window, frame);
  EXPECT_EQ(got[1].lParam, PackPoint(10, 21));
}

TEST_F(WindowQueue, KeysReachTheFocusWindowAndF10IsAnOrdinaryKey) {
  const WindowId frame = Open(WindowKind::kFramed, {0, 0, 64, 64});
  const WindowId video = Open(WindowKind::kChild, {0, 0, 64, 64}, frame);
  Drain();
  SetFocusWindow(video);
  // Keys are injected at the frame and delivered to the focused child, unlike mouse input without
  // a capture, which stays with the window it was aimed at.
  InjectKey(frame, kVkF10, true);
  InjectKey(frame, kVkF10, false);
  InjectKey(frame, 'A', true, 'a');
  std::vector<Message> got = Drain();
  ASSERT_EQ(Numbers(got), (std::vector<std::uint32_t>{kWmKeyDown, kWmKeyUp, kWmKeyDown}));
  for (const Message& m : got) EXPECT_EQ(m.window, video);
  EXPECT_EQ(got[0].wParam, kVkF10);
  EXPECT_EQ(HighWord(got[1].lParam) & 0xC000u, 0xC000u);  // released, and was down
  // Translating queues a separate kWmChar and reports whether there was a character. F10 carries
  // none, so it returns false and adds nothing to the next drain.
  EXPECT_TRUE(TranslateHostMessage(got[2]));
  EXPECT_FALSE(TranslateHostMessage(got[0]));
  got = Drain();
  ASSERT_EQ(Numbers(got), (std::vector<std::uint32_t>{kWmChar}));
  EXPECT_EQ(got[0].wParam, static_cast<std::uint32_t>('a'));
  // 'A' was pressed and never released, while F10 had its release.
  EXPECT_TRUE(IsKeyDown('A'));
  EXPECT_FALSE(IsKeyDown(kVkF10));
}

TEST_F(WindowQueue, CreationCanBeRefusedAndDestructionReachesChildrenFirstParentFirst) {
  WindowSpec refused{.kind = WindowKind::kFramed, .bounds = {0, 0, 10, 10}};
  // Returning -1 to kWmCreate refuses the window, and the caller gets 0. The next two calls get 0
  // as well, for a parent that does not exist and for a negative width.
  refused.procedure = [](const Message& m) -> std::int64_t { return m.message == kWmCreate ? -1 : 0; };
  EXPECT_EQ(CreateHostWindow(refused), 0);
  EXPECT_EQ(CreateHostWindow({.kind = WindowKind::kChild, .parent = 999, .bounds = {0, 0, 4, 4}}), 0);
  EXPECT_EQ(CreateHostWindow({.kind = WindowKind::kFramed, .bounds = {0, 0, -4, 4}}), 0);

  const WindowId frame = Open(WindowKind::kFramed, {0, 0, 64, 64});
  const WindowId child = Open(WindowKind::kChild, {0, 0, 8, 8}, frame);
  // Drops the messages sent during creation, so the two entries counted below come from the
  // destruction alone.
  seen_.clear();
  // This message is still queued when its window goes. The empty drain at the end shows that it is
  // discarded along with the window.
  PostHostMessage(child, kWmUser, 0, 0);
  EXPECT_TRUE(DestroyHostWindow(frame));
  EXPECT_FALSE(IsHostWindow(child));
  ASSERT_EQ(seen_.size(), 2u);
  // The parent's procedure hears of the destruction before the child's.
  EXPECT_EQ(seen_[0].window, frame);
  EXPECT_EQ(seen_[1].window, child);
  EXPECT_EQ(Numbers(Drain()), std::vector<std::uint32_t>{});
}

TEST_F(WindowQueue, AProcedureMayDestroyItsOwnWindow) {
  WindowSpec request{.kind = WindowKind::kFramed, .bounds = {0, 0, 10, 10}};
  int destroyed = 0;
  request.procedure = [&](const Message& m) -> std::int64_t {
    if (m.message == kWmDestroy) ++destroyed;
    // The window goes while its procedure is still running, and the default handling is then
    // called for a window that no longer exists. Both the running procedure and that call must
    // survive this.
    if (m.message == kWmUser) DestroyHostWindow(m.window);
    return DefaultWindowProc(m);
  };
  const WindowId window = CreateHostWindow(request);
  PostHostMessage(window, kWmUser, 0, 0);
  for (const Message& m : Drain()) DispatchHostMessage(m);
  EXPECT_FALSE(IsHostWindow(window));
  // One destruction gives one kWmDestroy, even though it was started from inside the procedure.
  EXPECT_EQ(destroyed, 1);
  // Sending to a window that is gone yields 0 and does not reach the old procedure.
  EXPECT_EQ(SendHostMessage(window, kWmUser, 0, 0), 0);
}

TEST_F(WindowQueue, TheWaitEndsOnAMessageFromAnotherThreadATimerOrItsDeadline) {
  std::thread poster([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    PostHostMessage(0, kWmUser, 0, 0);
  });
  // There is no deadline here, so only the post from the other thread can end this wait. If
  // posting did not wake the waiting thread, the test would hang.
  WaitForMessage();
  poster.join();
  EXPECT_EQ(Numbers(Drain()), (std::vector<std::uint32_t>{kWmUser}));

  const WindowId window = Open(WindowKind::kFramed, {0, 0, 16, 16});
  Drain();
  SetHostTimer(window, 2, 15);
  WaitForMessage();
  EXPECT_EQ(Numbers(Drain()), (std::vector<std::uint32_t>{kWmTimer}));
  // A timer left running could end the next wait early, and that wait must last until its
  // deadline.
  KillHostTimer(window, 2);

  const std::int64_t deadline = TickDeadline(MonotonicNanoseconds(), 3);
  WaitForMessage(deadline);
  EXPECT_GE(MonotonicNanoseconds(), deadline);
  EXPECT_FALSE(PeekHostMessage());

  PostHostMessage(window, kWmUser, 0, 0);
  const std::int64_t before = MonotonicNanoseconds();
  // The deadline is ten seconds ahead, so returning before it shows that the queued message ended
  // the wait.
  WaitForMessage(before + 10'000'000'000);  // something is queued: no wait at all
  EXPECT_LT(MonotonicNanoseconds(), before + 10'000'000'000);
}

TEST_F(WindowQueue, TimerProceduresRunFromTheDispatch) {
  int calls = 0;
  // With window 0 and id 0 the caller names no timer, so the id has to come from the return value.
  const std::uint32_t id = SetHostTimer(0, 0, 1, [&](WindowId, std::uint32_t) { ++calls; });
  ASSERT_NE(id, 0u);
  WaitForMessage();
  const std::optional<Message> timer = PeekHostMessage();
  ASSERT_TRUE(timer);
  EXPECT_EQ(timer->message, kWmTimer);
  // Taking the message out does not run the procedure; dispatching it does.
  EXPECT_EQ(calls, 0);
  DispatchHostMessage(*timer);
  EXPECT_EQ(calls, 1);
}

// The loop must dispatch timers, or the clicks that end it would never be injected. The click on
// the main window comes first and is held back, while the one on the dialog's child passes and
// satisfies the condition.
TEST_F(WindowQueue, AModalLoopKeepsTimersGoingHoldsBackOtherInputAndEndsOnQuit) {
  const WindowId main = Open(WindowKind::kFramed, {0, 0, 64, 64});
  const WindowId dialog = Open(WindowKind::kFramed, {100, 0, 164, 64});
  const WindowId button = Open(WindowKind::kChild, {0, 0, 10, 10}, dialog);
  Drain();
  seen_.clear();
  int ticks = 0;
  SetHostTimer(0, 0, 1, [&](WindowId, std::uint32_t) {
    // Equality injects the clicks once, however many ticks follow. Waiting for the third tick
    // shows that the timer keeps repeating inside the loop.
    if (++ticks == 3) {
      InjectMouseButton(main, MouseButton::kLeft, true, {1, 1});
      InjectMouseButton(button, MouseButton::kLeft, true, {1, 1});
    }
  });
  const bool ended = RunModalLoop(dialog, [&] {
    return std::any_of(seen_.begin(), seen_.end(), [](const Message& m) { return m.message == kWmLButtonDown; });
  });
  EXPECT_TRUE(ended);
  EXPECT_GE(ticks, 3);
  ASSERT_EQ(seen_.size(), 1u);
  EXPECT_EQ(seen_[0].window, button);

  PostQuitMessage(0);
  // The condition is never true, so only the quit can end this loop, and false tells the caller
  // so. The quit stays in the queue, where an outer loop can still find it.
  EXPECT_FALSE(RunModalLoop(dialog, [] { return false; }));
  EXPECT_EQ(PeekHostMessage({.first = kWmQuit, .last = kWmQuit})->message, kWmQuit);
}

TEST_F(WindowQueue, PresentingIsDueAfterATickWithSomethingDrawn) {
  const WindowId window = Open(WindowKind::kFramed, {0, 0, 16, 16});
  // Presents what opening the window may have left, so that the following tick starts with nothing
  // drawn.
  PresentNow();
  NotePresentTick();
  EXPECT_FALSE(PresentDue());
  InvalidateWindow(window);
  UpdateHostWindow(window);  // the default paint draws nothing
  NotePresentTick();
  EXPECT_FALSE(PresentDue());
  // A request makes presenting due without waiting for a tick, and servicing the display settles
  // it.
  RequestService();
  EXPECT_TRUE(PresentDue());
  ServiceDisplay();
  EXPECT_FALSE(PresentDue());
  // With nothing drawn, the desktop is still answered every few ticks.
  int ticks = 0;
  // The limit of 100 keeps the loop finite if presenting never falls due. The checks want more
  // than one tick but fewer than 100, without fixing the exact interval.
  while (!PresentDue() && ticks < 100) {
    NotePresentTick();
    ++ticks;
  }
  EXPECT_GT(ticks, 1);
  EXPECT_LT(ticks, 100);
}

// The answer depends on the buttons: Cancel where there is one, otherwise No or Abort, and OK when
// it is the only choice.
TEST_F(WindowQueue, AMessageBoxWithoutADisplayAnswersAtOnceWithItsRefusal) {
  struct Case {
    std::uint32_t style;
    int answer;
  };
  const Case cases[] = {{kMbOk, kIdOk},
                        {kMbOkCancel, kIdCancel},
                        {kMbYesNo, kIdNo},
                        {kMbYesNoCancel, kIdCancel},
                        {kMbRetryCancel, kIdCancel},
                        {kMbAbortRetryIgnore, kIdAbort}};
  for (const Case& c : cases) {
    ::testing::internal::CaptureStderr();
    // The icon bit is combined with the style to show that it does not change the answer. The text
    // is passed before the title, but the error output puts the title first.
    EXPECT_EQ(ShowMessageBox(0, "Do you wish to exit ?", "Escape key", c.style | kMbIconHand), c.answer);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Escape key: Do you wish to exit ?\n");
  }
  EXPECT_FALSE(ToolkitStarted());
}

TEST_F(WindowQueue, ScreenFramesTakeTheScreenAndTheDepthCanBeSubstituted) {
  const WindowId cover = Open(WindowKind::kCover, {5, 5, 10, 10});
  // A cover takes the whole screen whatever bounds it is given. Moving it later reports success
  // and still leaves it at screen size.
  EXPECT_EQ(ClientRect(cover), (Rect{0, 0, ScreenWidth(), ScreenHeight()}));
  EXPECT_TRUE(MoveHostWindow(cover, {0, 0, 20, 20}));
  EXPECT_EQ(ClientRect(cover), (Rect{0, 0, ScreenWidth(), ScreenHeight()}));
  SubstituteScreenBitsPerPixel(8);
  EXPECT_EQ(ScreenBitsPerPixel(), 8);
  // Zero is not a depth but removes the substitute, which brings back the 24 bits.
  SubstituteScreenBitsPerPixel(0);
  EXPECT_EQ(ScreenBitsPerPixel(), 24);
  EXPECT_TRUE(SetCursorByName("hand"));
  EXPECT_FALSE(SetCursorByName("no such cursor"));
}

}  // namespace
}  // namespace vantora::host
