/*
 * Checks a scroll bar control through its position, its range and the vertical scroll messages
 * that reach its procedure. The fixture opens a framed parent and puts the bar in it, with a
 * procedure that records scroll messages before handing them to the default one. A test acts on
 * the bar, pumps the queue and then reads the record, since notifications wait in the queue until
 * they are dispatched.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/controls.h"
#include "window_fixture.h"

namespace vantora::host {
namespace {

class ScrollBarTest : public OffScreenWindows {
 protected:
  WindowId MakeBar(Rect bounds) {
    parent_ = Open(WindowKind::kFramed, {0, 0, 200, 200});
    ControlSpec spec{.kind = ControlKind::kScrollBar, .parent = parent_, .bounds = bounds};
    spec.procedure = [this](const Message& m) {
      if (m.message == kWmVScroll) scrolls_.push_back(m);
      return DefaultWindowProc(m);
    };
    return CreateControlWindow(spec);
  }
  void Deliver() {
    for (const Message& m : Drain()) DispatchHostMessage(m);
  }
  WindowId parent_ = 0;
  std::vector<Message> scrolls_;
};

TEST_F(ScrollBarTest, TakesItsFixedWidthAndKeepsThePositionInRangeWithoutNotifying) {
  const WindowId bar = MakeBar({100, 10, 190, 150});
  ASSERT_NE(bar, 0u);
  EXPECT_TRUE(IsControlWindow(bar));
  // The bounds ask for 90 pixels across, from 100 to 190, but the width is fixed; the height of
  // 140 is kept.
  EXPECT_EQ(WindowBounds(bar).Width(), kScrollBarWidth);
  EXPECT_EQ(WindowBounds(bar).Height(), 140);
  ASSERT_TRUE(SetScrollBarRange(bar, 0, 300));
  ASSERT_TRUE(SetScrollBarPosition(bar, 120));
  EXPECT_EQ(ScrollBarPosition(bar), 120);
  SetScrollBarPosition(bar, 999);
  EXPECT_EQ(ScrollBarPosition(bar), 300);
  SetScrollBarRange(bar, 0, -5);  // a range below its minimum is empty
  EXPECT_EQ(ScrollBarPosition(bar), 0);
  Deliver();
  EXPECT_TRUE(scrolls_.empty());
  EXPECT_FALSE(ScrollBarPosition(parent_).has_value());
}

TEST_F(ScrollBarTest, TheUsersActionsComeToTheBarsProcedureAndTheBarWaitsForItsOwner) {
  const WindowId bar = MakeBar({100, 10, 116, 150});
  SetScrollBarRange(bar, 0, 300);
  SetScrollBarPosition(bar, 100);
  const struct {
    std::uint32_t code;
    std::int32_t position;
  } cases[] = {{kScrollLineUp, 0}, {kScrollLineDown, 0}, {kScrollPageUp, 0}, {kScrollPageDown, 0}};
  for (const auto& c : cases) {
    scrolls_.clear();
    ASSERT_TRUE(ClickScrollBar(bar, c.code, c.position));
    EXPECT_EQ(ScrollBarPosition(bar), 100) << c.code;
    Deliver();
    ASSERT_EQ(scrolls_.size(), 1u) << c.code;
    EXPECT_EQ(scrolls_[0].wParam, c.code);
    EXPECT_EQ(scrolls_[0].window, bar);
  }
  scrolls_.clear();
  ClickScrollBar(bar, kScrollThumbPosition, 250);
  Deliver();
  // Dropping the thumb sends a tracking message first and then the final position, which travels
  // in lParam; the bar still stands at 100 because nobody has set it to 250.
  ASSERT_EQ(scrolls_.size(), 2u);
  EXPECT_EQ(scrolls_[0].wParam, kScrollThumbTrack);
  EXPECT_EQ(scrolls_[1].wParam, kScrollThumbPosition);
  EXPECT_EQ(scrolls_[1].lParam, 250);
  EXPECT_EQ(ScrollBarPosition(bar), 100);
  // The procedure may destroy the bar while its notification is on the way.
  ClickScrollBar(bar, kScrollLineDown);
  DestroyHostWindow(bar);
  Deliver();
  EXPECT_FALSE(IsControlWindow(bar));
  EXPECT_FALSE(ClickScrollBar(bar, kScrollLineDown));
}

}  // namespace
}  // namespace vantora::host
