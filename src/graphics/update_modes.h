// The update modes of a graphics window: whether a change of its picture reaches the screen not at all, at the
// next paint, or at once. Each window keeps a stack of them, so that an operation that draws many pieces can hold
// the screen back for a while and put the earlier mode back; UpdateModeGuard is that pair.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/display_types.h"
#include "script/objects/ref.h"

namespace vantora {

class GraphicsWindow;

// The values scripts give: INVALIDATE is 1 and REFRESH 2.
enum class UpdateMode : std::int32_t {
  kNone = 0,        // the picture changes off-screen only
  kInvalidate = 1,  // the changed area is painted when the window's paint comes
  kRefresh = 2,     // the changed area is painted at once
};

// The mode a script number names: only 0 updates nothing and only 2 paints at once; any other number
// invalidates, as 1 does.
constexpr UpdateMode UpdateModeFromNumber(std::int32_t mode) {
  return mode == 0 ? UpdateMode::kNone : mode == 2 ? UpdateMode::kRefresh : UpdateMode::kInvalidate;
}

// Starts with one base entry REFRESH, which a pop never takes away.
class UpdateModeStack {
 public:
  UpdateModeStack() { Reset(); }
  void Reset() { modes_.assign(1, UpdateMode::kRefresh); }
  // Replaces the mode on top.
  void Set(UpdateMode mode) { modes_.back() = mode; }
  void Push(UpdateMode mode) { modes_.push_back(mode); }
  // Takes the top away and answers it; at the base entry the base stays and is answered.
  UpdateMode Pop();
  UpdateMode Current() const { return modes_.back(); }
  std::size_t Depth() const { return modes_.size(); }

 private:
  std::vector<UpdateMode> modes_;
};

// Every rectangle that reaches the screen covers whole 4-pixel columns: left rounded down, right rounded up
// (the rows of an 8-bit picture are 4-byte aligned, and transitions work in columns of 4).
constexpr host::Rect WidenToColumns(host::Rect rect) {
  return {rect.left & ~3, rect.top, static_cast<std::int32_t>((std::int64_t{rect.right} + 3) & ~std::int64_t{3}),
          rect.bottom};
}

// Pushes a mode on a window and pops it again when it goes out of scope, painting at once then when the mode
// below is REFRESH and refresh is asked. The window is held until then, so drawing may close it meanwhile.
class UpdateModeGuard {
 public:
  UpdateModeGuard(GraphicsWindow* window, UpdateMode mode, bool refresh = true);
  ~UpdateModeGuard();
  UpdateModeGuard(const UpdateModeGuard&) = delete;
  UpdateModeGuard& operator=(const UpdateModeGuard&) = delete;

 private:
  Ref<GraphicsWindow> window_;
  bool refresh_;
};

}  // namespace vantora
