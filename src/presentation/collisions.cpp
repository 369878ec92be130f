// The element collision loop: the displayed sprite views that touch a target view, visited from the topmost
// down, one per pass of the loop's body. The search state lives in the display state, so a nested collision
// loop takes it over from the outer one.
#include <algorithm>

#include "core/number.h"
#include "core/status_log.h"
#include "presentation/display_state.h"
#include "presentation/element.h"
#include "presentation/element_view.h"
#include "presentation/screen_commands.h"
#include "script/runtime/script.h"

namespace vantora {

namespace {

constexpr std::int32_t kModeNested = 3;
constexpr std::int32_t kModeOverlap = 4;

bool Overlap(const host::Rect& a, const host::Rect& b) {
  return std::max(a.left, b.left) < std::min(a.right, b.right) && std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

bool StrictlyInside(const host::Rect& inner, const host::Rect& outer) {
  return inner.left > outer.left && inner.right < outer.right && inner.top > outer.top && inner.bottom < outer.bottom;
}

bool Collide(ElementView& view, ElementView& target, std::int32_t mode) {
  // Each GetRect answers the view's one work rectangle, so the first is copied before the second is asked.
  const host::Rect a = view.GetRect();
  const host::Rect b = target.GetRect();
  if (mode == kModeOverlap) return Overlap(a, b);
  if (mode == kModeNested) return StrictlyInside(a, b) || StrictlyInside(b, a);
  return false;
}

// The target is still displayed as the view the search started from.
bool TargetDisplayed(DisplayState& display, const Element& element) {
  const DisplayState::CollisionSearch& search = display.Collision();
  return search.target && display.FindViewByElement(element) == search.target;
}

// One pass more of the innermost collision loop; false when it has ended.
bool CollisionLoopStep(Script& script) {
  Script::BlockFrame& loop = script.InnermostBlockFrame();
  const Ref<Object> target = loop.object;
  DisplayState* display = GetDisplayState();
  ElementView* found = nullptr;
  if (display && target && TargetDisplayed(*display, static_cast<const Element&>(*target))) {
    found = FindOverlappingElement(*display);
  }
  if (!found) {
    script.EndLoopWalk();
    return false;
  }
  const std::int32_t result = loop.variables[0];
  const std::int32_t counter = loop.variables[1];
  const std::int32_t pass = script.NextLoopPass(loop);
  script.Table().AssignObject(result, &found->GetElement());
  script.Table().AssignNumber(counter, static_cast<float>(pass));
  return true;
}

void CollisionLoopEnd(Script& script) { CollisionLoopStep(script); }

}  // namespace

ElementView* FindOverlappingElement(DisplayState& display) {
  DisplayState::CollisionSearch& search = display.Collision();
  const auto count = static_cast<std::int32_t>(display.ViewCount());
  if (search.next >= count) search.next = count - 1;
  while (search.next >= 0 && search.target) {
    ElementView* view = display.ViewAt(static_cast<std::size_t>(search.next));
    --search.next;
    if (!view || !view->IsCollisionCandidate() || view == search.target) continue;
    if (Collide(*view, *search.target, search.mode)) return view;
  }
  return nullptr;
}

void CmdElementCollisionLoop(Script& script) {
  const ArgumentFrame& frame = script.Frame();
  Object* object = frame.CheckObjectType(0, "Element");
  auto* element = dynamic_cast<Element*>(object);
  if (!element) return;
  DisplayState* display = GetDisplayState();
  ElementView* target = display ? display->FindViewByElement(*element) : nullptr;
  if (!target) {
    BeginError("Element \"");
    AppendToMessage(element->GetName());
    AppendAndShow("\" not currently displayed");
    return;
  }
  DisplayState::CollisionSearch& search = display->Collision();
  search.target = target;
  search.next = static_cast<std::int32_t>(display->ViewCount()) - 1;
  search.mode = TruncateToLow32(frame.numbers[0]);
  const std::int32_t result = frame.variables[0];
  const std::int32_t counter = frame.variables[1];
  const std::int32_t line = script.CurrentLine();
  const std::int32_t end = script.Current().blockEndLine;
  ElementView* found = FindOverlappingElement(*display);
  if (!found) {
    script.SetCurrentLine(end);
    return;
  }
  Script::BlockFrame& loop = script.PushLoopBlock(CollisionLoopEnd);
  loop.variables = {result, counter};
  loop.object = Ref<Object>(element);
  loop.passes = 1;
  script.Table().AssignObject(result, &found->GetElement());
  script.Table().AssignNumber(counter, 0.0f);
  if (end == line) {
    while (!ScriptsMustStop() && CollisionLoopStep(script) && CountStep()) {
    }
  }
}

}  // namespace vantora
