#include "presentation/transitions/window_transition_canvas.h"

#include <gtest/gtest.h>

#include "presentation/timer_service.h"
#include "presentation/transitions/transitions.h"

namespace vantora {
namespace {

// A window's transitions wait for the timing service: without one they are plain updates; with it an effect
// takes its ticks on the library's own count.
TEST(WindowTransitionCanvas, EffectsFollowTheTimingService) {
  Ref<GraphicsWindow> window(new GraphicsWindow(64, 32, 3));
  WindowTransitionCanvas canvas(*window);
  DestroyTimerService();
  EXPECT_FALSE(TransitionsAvailable(canvas));
  EXPECT_EQ(canvas.Ticks(), std::nullopt);

  ASSERT_TRUE(CreateTimerService(VANTSYNC_PATH));
  EXPECT_TRUE(TransitionsAvailable(canvas));
  const std::optional<std::uint32_t> start = canvas.Ticks();
  ASSERT_TRUE(start);
  RunTransitionOn({0, 0, 16, 8}, "Wipe right", canvas);  // 4 columns of 1 tick
  EXPECT_GE(*canvas.Ticks() - *start, 4u);
  DestroyTimerService();
}

}  // namespace
}  // namespace vantora
