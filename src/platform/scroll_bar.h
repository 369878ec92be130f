// A vertical scroll bar placed on a presentation window: the toolkit's own, at one fixed width. What the user
// does with it comes to the bar's own procedure as WM_VSCROLL (wParam = MakeWParam(code, position)), posted,
// so that the view it reaches may destroy the bar. Setting the range and the position never notifies.
#pragma once

#include <cstdint>

#include "platform/display_types.h"
#include "platform/window_system.h"

namespace vantora::host {

// The width every vertical scroll bar has.
inline constexpr std::int32_t kVerticalScrollBarWidth = 16;

// Scroll codes in the low word of wParam.
inline constexpr std::uint16_t kScrollLineUp = 0;
inline constexpr std::uint16_t kScrollLineDown = 1;
inline constexpr std::uint16_t kScrollPageUp = 2;
inline constexpr std::uint16_t kScrollPageDown = 3;
inline constexpr std::uint16_t kScrollThumbPosition = 4;

// Makes the bar, shown, as a child of the parent at the bounds (its width is always the fixed one). 0 on failure.
WindowId CreateScrollBar(WindowId parent, const Rect& bounds, WindowProc procedure);
bool SetScrollBarRange(WindowId bar, std::int32_t minimum, std::int32_t maximum);
bool SetScrollBarPosition(WindowId bar, std::int32_t position);
// How much of the range is in view at once, in the range's units: the thumb's share of the track, and the step
// of a click on the track. Below 1 counts as 1.
bool SetScrollBarPage(WindowId bar, std::int32_t page);
std::int32_t ScrollBarPosition(WindowId bar);
std::int32_t ScrollBarMaximum(WindowId bar);
std::int32_t ScrollBarPage(WindowId bar);

// What the user does, for plays and tests: a click on an arrow or the track, or a drag of the thumb.
bool PressScrollBar(WindowId bar, std::uint16_t code, std::int32_t position = 0);

}  // namespace vantora::host
