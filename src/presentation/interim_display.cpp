// Interim: the display state and the view base until they are built. Every operation that would show or
// route anything reports that it is not available; nothing pretends to have worked.
#include <string>

#include "core/status_log.h"
#include "presentation/display_state.h"
#include "presentation/element.h"
#include "presentation/screen.h"

namespace vantora {

namespace {
// Always returns 0, so a function can report and give its failure result in one statement. The
// argument ends the message: "focus" gives "Not available in this version: focus".
std::int32_t NotYet(const char* what) {
  ReportError(std::string("Not available in this version: ") + what);
  return 0;
}
}  // namespace

// Takes hold of the element only; no palette client is opened, so PaletteClient() stays 0.
ElementView::ElementView(Element& element) : element_(&element) {}
ElementView::~ElementView() { alive_ = false; }
ControlColors ElementView::SetControlColors() { return {}; }
// The comparison turns the 0 into false, and the caller's object pointer is left untouched.
bool ElementView::GetObjectProperty(std::string_view, Object*&) { return NotYet("element views") != 0; }
// None of these definitions sets mouseInside_, which starts false, so the answer is 0 and the move
// counts as not taken.
std::int32_t ElementView::OnMouseMove(std::int32_t, std::int32_t) { return mouseInside_ ? 1 : 0; }
std::int32_t ElementView::DoAction(std::string_view) { return NotYet("element views"); }
// Silent, unlike the calls that ask for something to appear: nothing was shown, so there is
// nothing to take down.
void ElementView::Undisplay(bool) {}
// Only the flag changes, which is enough for IsEnabled() to answer correctly.
void ElementView::Enable(bool enable) { enabled_ = enable; }
// The index starts at 0 and is not moved here, so this answers 1, which tells a media view to go
// on.
std::int32_t ElementView::CheckStopFrame(std::int32_t) { return stopFrameIndex_ >= 0 ? 1 : 0; }
void ElementView::Invalidate() {}
std::int32_t ElementView::Show() { return 1; }
void ElementView::Hide() {}
// Gives the work rectangle as it was initialised, since nothing here fills it from the element.
// Left() to Height() below do ask the element, so use those for its real position.
const host::Rect& ElementView::GetRect() { return workRect_; }
const host::Rect& ElementView::GetBorderRect() { return workRect_; }
std::int32_t ElementView::Left() { return element_->PixelLeft(); }
std::int32_t ElementView::Top() { return element_->PixelTop(); }
std::int32_t ElementView::Right() { return element_->PixelRight(); }
std::int32_t ElementView::Bottom() { return element_->PixelBottom(); }
std::int32_t ElementView::Width() { return element_->PixelWidth(); }
std::int32_t ElementView::Height() { return element_->PixelHeight(); }
// Sets the flag without storing a rectangle; Hide does nothing here, so the rectangle is not
// needed.
void ElementView::FixRect() { fixed_ = true; }
std::int32_t ElementView::ShowFace(Bitmap&, std::int32_t, std::int32_t, std::string_view) {
  return NotYet("element views");
}
void FillViewBackground(const host::Rect&, const host::Brush&, bool) {}

// The maker is dropped, so registering a type has no effect on what can be displayed.
void RegisterViewType(std::string_view, ViewMaker) {}

DisplayState::DisplayState() = default;
DisplayState::~DisplayState() = default;
void DisplayState::Reset() {}
// Reports the request but does not remember the screen, so nothing counts as selected afterwards.
void DisplayState::SelectScreen(Screen*) { NotYet("screens"); }
std::int32_t DisplayState::DisplayScreen(Screen&) { return NotYet("screens"); }
std::int32_t DisplayState::DisplayNextElement() { return NotYet("screens"); }
std::int32_t DisplayState::DisplayElement(Element&, ElementView*) { return NotYet("element views"); }
std::int32_t DisplayState::DisplayElementsByName(std::string_view) { return NotYet("element views"); }
void DisplayState::ApplyCommandToNameList(std::string_view, ViewCommand) { NotYet("element views"); }
std::int32_t DisplayState::ApplyCommandByName(std::string_view, ViewCommand) { return NotYet("element views"); }
std::int32_t DisplayState::ApplyCommandToElement(Element&, ViewCommand) { return NotYet("element views"); }
void DisplayState::ApplyCommandToScreen(Screen*, ViewCommand) { NotYet("element views"); }
void DisplayState::ApplyCommandToAll(ViewCommand) { NotYet("element views"); }
std::int32_t DisplayState::ApplyCommand(std::size_t, ViewCommand) { return NotYet("element views"); }
// This and the three lookups after it answer null or 0 without a report, because no views are kept
// and "none" is the true answer.
ElementView* DisplayState::ViewAt(std::size_t) const { return nullptr; }
Element* DisplayState::ElementAt(std::size_t) const { return nullptr; }
Screen* DisplayState::ScreenOfView(std::size_t) const { return nullptr; }
host::WindowId DisplayState::WindowOfView(std::size_t) const { return 0; }
// The view is passed by value as a unique_ptr, so it is destroyed when the call ends. The 0
// returned is not the index of a stored view, and ViewAt(0) still gives null.
std::size_t DisplayState::AddView(Element&, std::unique_ptr<ElementView>) { return NotYet("element views"); }
std::unique_ptr<ElementView> DisplayState::RemoveView(std::size_t) { return nullptr; }
// The undisplay calls from here on are silent because the state they ask for, nothing displayed,
// already holds.
void DisplayState::UndisplayView(std::size_t, bool) {}
void DisplayState::UndisplayAll(bool, bool) {}
void DisplayState::UndisplayScreenViews(Screen*, bool, bool) {}
void DisplayState::UndisplayBackgroundViews() {}
void DisplayState::UndisplayViewsOfType(std::string_view, bool) {}
void DisplayState::UndisplayChildWindowViews() {}
void DisplayState::UndisplayElement(Element&, bool) {}
void DisplayState::UndisplayFailedConditions() {}
std::int32_t DisplayState::DisplayPendingElements() { return NotYet("element views"); }
ElementView* DisplayState::FindViewByElement(const Element&) const { return nullptr; }
ElementView* DisplayState::FindViewByName(std::string_view, const char*) const { return nullptr; }
void DisplayState::ClickViewsByName(std::string_view) { NotYet("element views"); }
void DisplayState::UnclickViewsByName(std::string_view) { NotYet("element views"); }
void DisplayState::RepaintViews(const host::Rect&) {}
// The level calls fit together by doing nothing: with no views on any level, LevelStart() is 0
// before and after each of them.
void DisplayState::PushLevel() {}
void DisplayState::PopLevel() {}
void DisplayState::MergeLevel() {}
std::size_t DisplayState::LevelStart() const { return 0; }
void DisplayState::EnableLowerLevels(bool) {}
// Reports and returns at once, without waiting for an event.
std::int32_t DisplayState::RouteEvent(bool) { return NotYet("event routing"); }
// The Deliver calls answer 0, meaning not taken, and stay silent because a report would otherwise
// come with every key press and mouse move.
std::int32_t DisplayState::DeliverLeftButton(bool, std::int32_t, std::int32_t) { return 0; }
std::int32_t DisplayState::DeliverRightButton(bool, std::int32_t, std::int32_t) { return 0; }
std::int32_t DisplayState::DeliverDoubleClick(std::int32_t, std::int32_t) { return 0; }
std::int32_t DisplayState::DeliverKey(bool, std::int32_t, std::int32_t) { return 0; }
std::int32_t DisplayState::DeliverMessage(std::int32_t, std::int32_t, std::int32_t) { return 0; }
std::int32_t DisplayState::DeliverMouseMove(std::int32_t, std::int32_t) { return 0; }
void DisplayState::DeliverControlNotify(host::WindowId, std::uint16_t) {}
// False tells the caller that no view owns the control; the colours passed in are not changed.
bool DisplayState::GetControlColors(host::WindowId, ControlColors&) { return false; }
void DisplayState::FocusNext() { NotYet("focus"); }
void DisplayState::FocusPrevious() { NotYet("focus"); }
void DisplayState::SetGroupButton(ElementView*, std::int32_t) {}
void DisplayState::SetSeriesView(ElementView*, std::int32_t) {}
// Does not wait, which agrees with AnyPlaying() below answering 0.
std::int32_t DisplayState::WaitWhilePlaying() { return NotYet("event routing"); }
std::int32_t DisplayState::AnyPlaying() const { return 0; }
std::int32_t DisplayState::RunUntilScreenEnds(bool) { return NotYet("event routing"); }
std::int32_t DisplayState::RunForIdleTicks(std::int32_t, bool) { return NotYet("event routing"); }
std::int32_t DisplayState::RunInputProcedure(std::string_view, bool) { return NotYet("event routing"); }

// With no display state, callers that check for null take their own fallback: FuncVisible answers
// 0, ControlText reports "Elements not available" and FuncGetscreen reports "Screen not selected".
// New callers must make the same check.
DisplayState* GetDisplayState() { return nullptr; }
void StopPresentationMedia() {}
void FocusElementWindow(ElementView&) { NotYet("focus"); }
// Installs nothing, so GetDisplayState() still answers null after this call.
void InstallDisplayStates() {}

}  // namespace vantora
