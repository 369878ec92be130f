// DisplayState: the record of the running presentation in one top-level graphics window. It knows which screen
// is selected and which is being shown, which element views are displayed (with their elements, screens and
// windows, in display order, the topmost last), the flags that end a screen, the level marks of child windows
// and popups, radio groups and animation series. DisplayScreen shows one screen from its start to its end;
// DisplayElement is the element factory, which turns a definition into a displayed view or does the work of a
// type that has no view. Event routing, focus, the undisplay families, repaint and the collision search work on
// the same record.
//
// The top-level graphics window owns it (through its companion) and lets go of it after every view came down.
// Anything that may run actions, procedures or pumps holds it meanwhile (Keep), so that a "close window" from
// an action ends the presentation without pulling the record from under the operation that ran it. Views
// likewise: they leave the lists at once and are freed when the last call on them returns; walks over the
// lists work on a copy and skip views that are gone.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/string.h"
#include "platform/display_types.h"
#include "platform/screen_surface.h"
#include "presentation/element_view.h"
#include "script/objects/ref.h"

namespace vantora {

class Element;
class Screen;

// Commands on one displayed view (ApplyCommand and its callers).
enum class ViewCommand : std::int32_t {
  kPlay = 1,
  kStop = 2,
  kShow = 3,
  kHide = 4,
  kEnable = 5,
  kDisable = 6,
  kUndisplayErase = 7,
  kUndisplayKeep = 8,
};

// Makes the view of an element type. The elements register their view classes; the factory's table of type
// names, in its order, lives with the display state.
using ViewMaker = std::function<std::unique_ptr<ElementView>(Element& element)>;
void RegisterViewType(std::string_view typeName, ViewMaker maker);

// A layer's table of view classes by type name: {"Picture", MakeView<PictureView>}, registered in its order.
struct ViewType {
  std::string_view name;
  std::unique_ptr<ElementView> (*make)(Element& element);
};
template <typename View>
std::unique_ptr<ElementView> MakeView(Element& element) {
  return std::make_unique<View>(element);
}
void RegisterViewTypes(std::span<const ViewType> types);

class DisplayState : public std::enable_shared_from_this<DisplayState> {
 public:
  DisplayState();
  // Frees every preload and the lists; the window has undisplayed all views first.
  ~DisplayState();
  DisplayState(const DisplayState&) = delete;
  DisplayState& operator=(const DisplayState&) = delete;

  void Reset();
  // A hold on the record for the length of an operation; empty for a record that nothing shares.
  std::shared_ptr<DisplayState> Keep() { return weak_from_this().lock(); }
  // The window closes: every view comes down, the level marks, groups and series are forgotten.
  void Close();

  // Screens.
  void SelectScreen(Screen* screen);
  Screen* GetSelectedScreen() const { return selectedScreen_.Get(); }
  Screen* ScreenBeingShown() const { return screenShown_.Get(); }
  // 1 when the screen ran to its end, 0 when it stopped early (error, abort, closed window, a resource that
  // could not be prepared). Screens can be shown inside one another.
  std::int32_t DisplayScreen(Screen& screen);
  std::int32_t DisplayNextElement();

  // The element factory: non-zero on success.
  std::int32_t DisplayElement(Element& element, ElementView* owner);
  std::int32_t DisplayElementsByName(std::string_view pattern);

  // Commands on displayed views.
  void ApplyCommandToNameList(std::string_view text, ViewCommand command);
  std::int32_t ApplyCommandByName(std::string_view pattern, ViewCommand command);
  std::int32_t ApplyCommandToElement(Element& element, ViewCommand command);
  void ApplyCommandToScreen(Screen* screen, ViewCommand command);
  void ApplyCommandToAll(ViewCommand command);
  std::int32_t ApplyCommand(std::size_t index, ViewCommand command);

  // View lists.
  std::size_t ViewCount() const { return views_.size(); }
  ElementView* ViewAt(std::size_t index) const;
  Element* ElementAt(std::size_t index) const;
  Screen* ScreenOfView(std::size_t index) const;
  host::WindowId WindowOfView(std::size_t index) const;
  std::size_t AddView(Element& element, std::shared_ptr<ElementView> view);
  // Takes the entry out of the lists and hands the view back; the element loses the list's reference, and
  // owner, radio-group, series and collision pointers to the view are cleared.
  std::shared_ptr<ElementView> RemoveView(std::size_t index);
  // The view's place in the lists (looked for at the hint first), or nothing once it left them.
  std::optional<std::size_t> IndexOfView(const ElementView* view, std::size_t hint = 0) const;
  void UndisplayView(std::size_t index, bool erase);

  // Undisplay families.
  void UndisplayAll(bool erase, bool all);
  void UndisplayScreenViews(Screen* screen, bool erase, bool all);
  void UndisplayBackgroundViews();
  void UndisplayViewsOfType(std::string_view typeName, bool erase);
  void UndisplayChildWindowViews();
  void UndisplayElement(Element& element, bool erase);

  // Conditions.
  void UndisplayFailedConditions();
  std::int32_t DisplayPendingElements();

  // Lookups and clicks.
  ElementView* FindViewByElement(const Element& element) const;
  ElementView* FindViewByName(std::string_view name, const char* typeName) const;
  void ClickViewsByName(std::string_view name);
  void UnclickViewsByName(std::string_view name);

  // Views marked "repaint" (meeting the area) or "redraw" draw themselves over the area just shown.
  void RepaintViews(const host::Rect& area);

  // Levels.
  void PushLevel();
  void PopLevel();
  void MergeLevel();
  std::size_t LevelStart() const;
  void EnableLowerLevels(bool enable);

  // Event routing. Each delivery answers 1 when a view took the event.
  std::int32_t RouteEvent(bool recheck);
  std::int32_t DeliverLeftButton(bool down, std::int32_t x, std::int32_t y);
  std::int32_t DeliverRightButton(bool down, std::int32_t x, std::int32_t y);
  std::int32_t DeliverDoubleClick(std::int32_t x, std::int32_t y);
  std::int32_t DeliverKey(bool down, std::int32_t key, std::int32_t unused);
  std::int32_t DeliverMessage(std::int32_t message, std::int32_t wParam, std::int32_t lParam);
  std::int32_t DeliverMouseMove(std::int32_t x, std::int32_t y);
  void DeliverControlNotify(host::WindowId control, std::uint16_t code);
  // The colours of the control's view, when a displayed view owns the control.
  bool GetControlColors(host::WindowId control, ControlColors& out);

  // Focus.
  void FocusNext();
  void FocusPrevious();

  // Radio groups and animation series.
  void SetGroupButton(ElementView* view, std::int32_t group);
  void SetSeriesView(ElementView* view, std::int32_t series);

  // Routing loops that wait for the user.
  std::int32_t WaitWhilePlaying();
  std::int32_t AnyPlaying() const;
  std::int32_t RunUntilScreenEnds(bool recheck);
  std::int32_t RunForIdleTicks(std::int32_t ticks, bool recheck);
  std::int32_t RunInputProcedure(std::string_view procedure, bool recheck);

  // The element collision search ("element ... collision ... loop"): the target view, the mode and the
  // index of the next view to test, counting down.
  struct CollisionSearch {
    ElementView* target = nullptr;
    std::int32_t mode = 0;
    std::int32_t next = -1;
  };
  CollisionSearch& Collision() { return collision_; }

  // Flags that end a screen.
  bool AdvanceFlag() const { return advance_; }
  void SetAdvanceFlag(bool on) { advance_ = on; }
  bool LeaveFlag() const { return leave_; }
  void SetLeaveFlag(bool on) { leave_ = on; }
  bool Busy() const { return busy_; }
  void SetBusy(bool on) { busy_ = on; }
  const String& DefaultCursorName() const { return defaultCursor_; }
  void SetDefaultCursorName(std::string_view name) { defaultCursor_.Assign(name); }
  // The window closed: the record stays only until the operations running on it return.
  bool IsClosed() const { return closed_; }
  std::int32_t ElementIndex() const { return elementIndex_; }

 private:
  struct Entry {
    Ref<Screen> screen;  // the selected screen when added; null for "no_screen" elements
    Ref<Element> element;
    std::shared_ptr<ElementView> view;
    host::WindowId window = 0;
  };
  // The views from the index on, in display order, each held for the walk.
  std::vector<std::shared_ptr<ElementView>> ViewsFrom(std::size_t first) const;
  // Undisplays, from the last down to the index, each view that is still displayed at the top level and for
  // whose index the test holds.
  template <class Test>
  void UndisplayWhere(std::size_t first, bool erase, Test test);
  // Offers an event to the enabled views of the top level, the topmost first; 1 when one took it.
  template <class Offer>
  std::int32_t Deliver(Offer offer);
  // Ticks the playing views of the top level; false when none plays.
  bool TickPlayingViews();
  // A routing loop ends: the screen advances or is left, the window closed, or scripts must stop.
  bool RoutingMustEnd() const;
  // Between the steps of a loop that waits for the user: every tick while a view plays, else until a message
  // comes or a timer is due, so that a still screen costs nothing.
  void SleepUntilInputOrPlayTick() const;
  struct ScreenResources;
  std::int32_t RunScreen(Screen& screen, ScreenResources& resources);
  // Makes the view of a factory row, or does the work of a row that has none.
  void RunFactoryRow(std::size_t rowIndex, Element& element, std::shared_ptr<ElementView>& view);
  void RunWait(Element& element);
  void RunInput(Element& element);
  struct Slot {
    std::int32_t key = 0;
    ElementView* view = nullptr;
  };

  std::int32_t elementIndex_ = 0;
  Ref<Screen> screenShown_;
  Ref<Screen> selectedScreen_;
  String defaultCursor_;
  bool advance_ = false;
  bool leave_ = false;
  bool busy_ = false;
  bool closed_ = false;
  std::vector<Slot> radioGroups_;
  std::vector<Slot> series_;
  std::vector<std::size_t> levelMarks_;
  std::vector<Entry> views_;
  CollisionSearch collision_;
};

// The display state of the current graphics window; null when no presentation window is open.
DisplayState* GetDisplayState();

// At the end of play or of a script run: stops every displayed view (last first), releases every sprite, the
// cached animation-save object and the cached hypertext views, and forgets the dialog engine's descriptor.
void StopPresentationMedia();

// Gives the keyboard focus to the view's control.
void FocusElementWindow(ElementView& view);

// Makes the display state the companion of every new top-level graphics window and the display host of the
// element definitions. Called once at start-up.
void InstallDisplayStates();

}  // namespace vantora
