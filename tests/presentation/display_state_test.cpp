// The display state: the element factory, the view lists and their undisplay families, levels, routing to the
// topmost view, groups and series, commands by name, screens from project text, and views or windows that
// remove themselves while they run.
#include "presentation/display_state.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/archive.h"
#include "graphics/animation.h"
#include "graphics/presentation_windows.h"
#include "graphics/sprite.h"
#include "platform/controls.h"
#include "platform/host_files.h"
#include "platform/window_messages.h"
#include "platform/window_system.h"
#include "presentation/element.h"
#include "presentation/presentation_pump.h"
#include "presentation/project.h"
#include "presentation/resource_cache.h"
#include "presentation/screen.h"
#include "presentation/screen_commands.h"
#include "presentation_fixture.h"
#include "support/status_capture.h"
#include "support/temp_dir.h"

namespace vantora::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// What the fake views did, in order, as "name:event".
std::vector<std::string>& Journal() {
  static std::vector<std::string> journal;
  return journal;
}

// A view that records its calls, takes clicks inside its rectangle, and runs a hook from its handlers.
class FakeView : public ElementView {
 public:
  explicit FakeView(Element& element) : ElementView(element), name_(element.GetName().Std()) {
    // Stands in for a sprite: a candidate of the collision search.
    SetCollisionCandidate(element.ReadNumberProperty("sprite") != 0.0f);
    // Stands in for a control view: a shown edit control on the current window.
    if (element.ReadNumberProperty("control") != 0.0f) {
      const host::WindowId control = host::CreateControlWindow(
          {.kind = host::ControlKind::kEdit, .parent = CurrentGraphicsWindowHandle(), .bounds = {0, 0, 20, 10}});
      host::ShowHostWindow(control, host::ShowCommand::kShow);
      SetControlWindow(control);
    }
  }
  ~FakeView() override { Journal().push_back(name_ + ":freed"); }

  std::int32_t Display() override {
    Journal().push_back(name_ + ":display");
    if (onDisplay) onDisplay(*this);
    if (GetElement().ReadNumberProperty("fail") == 0.0f) return 1;
    ReportError("Cannot show " + name_);
    return 0;
  }
  void Undisplay(bool erase) override {
    Journal().push_back(name_ + (erase ? ":undisplay erase" : ":undisplay"));
    ElementView::Undisplay(erase);
  }
  std::int32_t OnLeftButton(bool down, std::int32_t x, std::int32_t y) override {
    if (!down || !GetElement().ContainsPoint(x, y)) return 0;
    Journal().push_back(name_ + ":click");
    if (onClick) onClick(*this);
    // Still usable after the hook removed it: the element and the view itself.
    Journal().push_back(name_ + ":after " + GetElement().GetName().Std());
    return 1;
  }
  std::int32_t Play() override {
    SetPlaying(true);
    Journal().push_back(name_ + ":play");
    return 1;
  }
  void Stop() override {
    ElementView::Stop();
    Journal().push_back(name_ + ":stop");
  }
  void Tick() override {
    Journal().push_back(name_ + ":tick");
    if (onTick) onTick(*this);
  }
  void Deactivate() override { Journal().push_back(name_ + ":pop up"); }
  std::int32_t Paint(const host::Rect*) override {
    Journal().push_back(name_ + ":paint");
    return 1;
  }

  // Hooks, looked up by element name when the view is made.
  std::function<void(FakeView&)> onDisplay, onClick, onTick;

 private:
  std::string name_;
};

std::map<std::string, std::function<void(FakeView&)>>& ClickHooks() {
  static std::map<std::string, std::function<void(FakeView&)>> hooks;
  return hooks;
}
std::map<std::string, std::function<void(FakeView&)>>& DisplayHooks() {
  static std::map<std::string, std::function<void(FakeView&)>> hooks;
  return hooks;
}

std::unique_ptr<ElementView> MakeFake(Element& element) {
  auto view = std::make_unique<FakeView>(element);
  if (auto hook = ClickHooks().find(element.GetName().Std()); hook != ClickHooks().end()) view->onClick = hook->second;
  if (auto hook = DisplayHooks().find(element.GetName().Std()); hook != DisplayHooks().end())
    view->onDisplay = hook->second;
  return view;
}

// Types of the table that this test binary makes fake views for; the others stay unregistered.
constexpr const char* kFakeTypes[] = {"Picture", "Background", "Hot Area", "Text", "Timer"};

class DisplayStateTest : public ::testing::Test {
 protected:
  DisplayStateTest() : platform_("QT_QPA_PLATFORM", "offscreen") {
    for (const char* type : kFakeTypes) RegisterViewType(type, MakeFake);
    InstallDisplayStates();
    Journal().clear();
    ClickHooks().clear();
    DisplayHooks().clear();
    screen_ = new Screen;
    screen_->SetName("S");
  }
  ~DisplayStateTest() override {
    ClosePresentationWindow();
    SetDisplayHost(nullptr);
    SetWindowCompanionFactory({});
    host::ShutdownWindowSystem();
  }

  DisplayState& Open() {
    EXPECT_NE(OpenPresentationWindow("Test", 64, 48, 3, false, false), 0);
    DisplayState* display = GetDisplayState();
    EXPECT_NE(display, nullptr);
    display->SelectScreen(screen_.Get());
    return *display;
  }

  // An element of the screen, as a script makes it, at (x, y) 10 x 10.
  Element& Add(const char* type, const char* name, std::int32_t x = 0, std::int32_t y = 0) {
    Ref<Element> element(new Element(type));
    element->SetName(name);
    element->SetRectFromSize(x, y, 10, 10);
    screen_->AddChild(element.Get());
    return *element;
  }

  std::vector<std::string> Names(const DisplayState& display) const {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < display.ViewCount(); ++i) names.push_back(display.ElementAt(i)->GetName().Std());
    return names;
  }

  std::vector<std::string> TakeJournal() { return std::exchange(Journal(), {}); }

  ScopedEnv platform_;
  StatusCapture status_;
  Ref<Screen> screen_;
};

TEST_F(DisplayStateTest, TheFactoryMakesRegisteredViewsAndNothingForOtherTypes) {
  DisplayState& display = Open();
  Element& picture = Add("Picture", "pic");
  EXPECT_EQ(display.DisplayElement(picture, nullptr), 1);
  EXPECT_EQ(picture.View(), display.ViewAt(0));
  // Displayed again, it replaces its first view.
  EXPECT_EQ(display.DisplayElement(picture, nullptr), 1);
  EXPECT_EQ(display.ViewCount(), 1u);
  EXPECT_THAT(TakeJournal(), ElementsAre("pic:display", "pic:undisplay erase", "pic:freed", "pic:display"));

  // A type of the table that no class registered, one the table does not know, and a row known only while
  // something runs: nothing is shown and the screen goes on.
  for (const char* type : {"Combo Box", "Sprite", "Timer"})
    EXPECT_EQ(display.DisplayElement(Add(type, type), nullptr), 1) << type;
  EXPECT_EQ(display.ViewCount(), 1u);
  {
    const Running running;
    EXPECT_EQ(display.DisplayElement(Add("Timer", "timer"), nullptr), 1);
    EXPECT_EQ(display.ViewCount(), 2u);
  }
  EXPECT_EQ(status_.reports(), 0u);
}

// A host in debug mode, which the player never is, sees every element come and go.
class DebugStatus : public StatusCapture {
 public:
  DebugStatus() { SetDebugMode(true); }
};

TEST_F(DisplayStateTest, DebugModeTracesElementsComingAndGoing) {
  DisplayState& display = Open();
  const DebugStatus debug;
  Element& picture = Add("Picture", "pic");
  display.DisplayElement(picture, nullptr);
  EXPECT_EQ(GetStatusLog().LastMessage(), "Displaying element \"pic\"");
  display.UndisplayElement(picture, true);
  EXPECT_EQ(GetStatusLog().LastMessage(), "Undisplaying element \"pic\"");
}

TEST_F(DisplayStateTest, AFailedDisplayTakesTheViewOutUnlessTheProjectIgnoresErrors) {
  DisplayState& display = Open();
  Element& bad = Add("Picture", "bad");
  bad.WriteNumberProperty("fail", 1.0f);
  EXPECT_EQ(display.DisplayElement(bad, nullptr), 0);
  EXPECT_THAT(status_.TakeLast(), HasSubstr("Cannot show bad"));
  EXPECT_EQ(display.ViewCount(), 0u);
  EXPECT_EQ(bad.View(), nullptr);
  EXPECT_THAT(TakeJournal(), ElementsAre("bad:display", "bad:freed"));

  // A background whose display fails leaves the other views alone.
  Element& keep = Add("Picture", "keep");
  Element& back = Add("Background", "back");
  back.WriteNumberProperty("fail", 1.0f);
  display.DisplayElement(keep, nullptr);
  EXPECT_EQ(display.DisplayElement(back, nullptr), 0);
  EXPECT_THAT(status_.TakeLast(), HasSubstr("Cannot show back"));
  EXPECT_THAT(Names(display), ElementsAre("keep"));

  Project project;
  project.WriteNumberProperty("ignore_error", 1.0f);
  EXPECT_EQ(display.DisplayElement(bad, nullptr), 1);
  EXPECT_EQ(GetStatusLog().ErrorCount(), 0);
}

TEST_F(DisplayStateTest, ABackgroundReplacesTheViewsOfItsLevelButNoScreenOnes) {
  DisplayState& display = Open();
  Element& first = Add("Background", "first");
  Element& picture = Add("Picture", "pic");
  Element& pinned = Add("Picture", "pinned");
  pinned.WriteNumberProperty("no_screen", 1.0f);
  for (Element* element : {&first, &picture, &pinned}) display.DisplayElement(*element, nullptr);
  EXPECT_EQ(display.ScreenOfView(1), screen_.Get());
  EXPECT_EQ(display.ScreenOfView(2), nullptr);
  display.DisplayElement(Add("Background", "second"), nullptr);
  EXPECT_THAT(Names(display), ElementsAre("pinned", "second"));

  // UndisplayAll without "all" keeps backgrounds and "no_screen" views; with it, nothing stays.
  display.DisplayElement(picture, nullptr);
  display.UndisplayAll(false, false);
  EXPECT_THAT(Names(display), ElementsAre("pinned", "second"));
  display.UndisplayAll(true, true);
  EXPECT_EQ(display.ViewCount(), 0u);
}

TEST_F(DisplayStateTest, LevelsBringDownExactlyTheViewsOfAChildWindow) {
  DisplayState& display = Open();
  display.DisplayElement(Add("Picture", "below1"), nullptr);
  display.DisplayElement(Add("Picture", "below2"), nullptr);
  GraphicsWindow& top = *GetCurrentGraphicsWindow();
  ASSERT_NE(OpenChildGraphicsWindow(0, 0, 32, 24, top), 0);
  ASSERT_EQ(GetDisplayState(), &display);  // children share the record
  EXPECT_EQ(display.LevelStart(), 2u);
  for (const char* name : {"c1", "c2", "c3"}) display.DisplayElement(Add("Picture", name), nullptr);
  // Undisplaying a view below the mark moves the mark down: the child keeps its three.
  display.UndisplayElement(*screen_->FindElement("below1"), true);
  EXPECT_EQ(display.LevelStart(), 1u);
  // Only the top level takes part in the families.
  display.UndisplayScreenViews(nullptr, false, true);
  EXPECT_THAT(Names(display), ElementsAre("below2"));
  for (const char* name : {"c1", "c2", "c3"}) display.DisplayElement(*screen_->FindElement(name), nullptr);
  TakeJournal();
  DestroyWindowChain(*GetCurrentGraphicsWindow());
  EXPECT_THAT(Names(display), ElementsAre("below2"));
  EXPECT_EQ(display.LevelStart(), 0u);
  EXPECT_THAT(TakeJournal(),
              ElementsAre("c3:undisplay", "c3:freed", "c2:undisplay", "c2:freed", "c1:undisplay", "c1:freed"));
}

TEST_F(DisplayStateTest, TheCurrentVideoWindowGivesThePointInItsPictureAnyOtherTheCircleCursor) {
  Open();
  GraphicsWindow& top = *GetCurrentGraphicsWindow();
  // Outside the 64 x 48 picture (the mouse may be captured), the point is kept to its edges.
  host::SendHostMessage(top.WindowHandle(), host::kWmMouseMove, 0, (std::int64_t{5} << 16) | 200);
  EXPECT_EQ(GetLastMouseX(), 63);
  EXPECT_EQ(GetLastMouseY(), 5);
  ASSERT_NE(OpenChildGraphicsWindow(0, 0, 32, 24, top), 0);
  host::SendHostMessage(top.WindowHandle(), host::kWmMouseMove, 0, 0);
  EXPECT_EQ(host::CurrentHostCursor(), GetResourceCache().LoadCursor("CUR_CIRCLE"));
}

TEST_F(DisplayStateTest, ClicksGoToTheTopmostEnabledViewOfTheTopLevel) {
  DisplayState& display = Open();
  Element& under = Add("Hot Area", "under");
  Element& over = Add("Hot Area", "over", 5, 5);
  display.DisplayElement(under, nullptr);
  display.DisplayElement(over, nullptr);
  TakeJournal();
  EXPECT_EQ(display.DeliverLeftButton(true, 7, 7), 1);
  EXPECT_EQ(display.DeliverLeftButton(true, 2, 2), 1);
  EXPECT_EQ(display.DeliverLeftButton(true, 30, 30), 0);
  over.View()->Enable(false);
  EXPECT_EQ(display.DeliverLeftButton(true, 7, 7), 1);
  // Busy: a handler that pumps gets no second event.
  display.SetBusy(true);
  EXPECT_EQ(display.DeliverLeftButton(true, 7, 7), 0);
  display.SetBusy(false);
  EXPECT_THAT(TakeJournal(), ElementsAre("over:click", "over:after over", "under:click", "under:after under",
                                         "under:click", "under:after under"));
  display.PushLevel();
  EXPECT_EQ(display.DeliverLeftButton(true, 2, 2), 0);
}

TEST_F(DisplayStateTest, AViewThatRemovesItselfFromItsClickIsFreedOnlyAfterTheHandler) {
  DisplayState& display = Open();
  // A script-made element that only the display state holds.
  Ref<Element> loose(new Element("Hot Area"));
  loose->SetName("loose");
  loose->SetRectFromSize(0, 0, 10, 10);
  Element& other = Add("Hot Area", "other", 20, 20);
  Element& below = Add("Hot Area", "below");
  display.DisplayElement(below, nullptr);
  display.DisplayElement(other, nullptr);
  display.DisplayElement(*loose, nullptr);
  Element* raw = loose.Get();
  loose.Reset();
  // The handler removes itself and the view beside it, as a "remove" of several entries does.
  ClickHooks()["loose"] = [&](FakeView&) {
    GetDisplayState()->UndisplayElement(*raw, true);
    GetDisplayState()->UndisplayElement(other, true);
  };
  display.SetGroupButton(raw->View(), 3);
  TakeJournal();
  // MakeFake read the hooks when the view was made: make it again.
  display.DisplayElement(*raw, nullptr);
  display.SetGroupButton(raw->View(), 3);
  TakeJournal();
  EXPECT_EQ(display.DeliverLeftButton(true, 2, 2), 1);
  // The delivery holds every view it may offer the click to until it returns.
  EXPECT_THAT(TakeJournal(), ElementsAre("loose:click", "loose:undisplay erase", "other:undisplay erase",
                                         "loose:after loose", "other:freed", "loose:freed"));
  EXPECT_THAT(Names(display), ElementsAre("below"));
  // No group still points at it: a new member of the group pops nothing up.
  display.SetGroupButton(below.View(), 3);
  EXPECT_TRUE(TakeJournal().empty());
}

TEST_F(DisplayStateTest, RadioGroupsPopUpTheLastButtonAndSeriesTakeTheOldViewOffButKeepIt) {
  DisplayState& display = Open();
  Element& a = Add("Picture", "a");
  Element& b = Add("Picture", "b");
  display.DisplayElement(a, nullptr);
  display.DisplayElement(b, nullptr);
  TakeJournal();
  display.SetGroupButton(a.View(), 1);
  display.SetGroupButton(a.View(), 1);
  display.SetGroupButton(b.View(), 1);
  display.SetGroupButton(a.View(), 2);
  EXPECT_THAT(TakeJournal(), ElementsAre("a:pop up"));
  display.SetSeriesView(a.View(), 5);
  display.SetSeriesView(b.View(), 5);
  EXPECT_THAT(TakeJournal(), ElementsAre("a:undisplay erase"));
  EXPECT_THAT(Names(display), ElementsAre("a", "b"));
  EXPECT_EQ(display.ApplyCommandToElement(a, ViewCommand::kPlay), 1);
  EXPECT_EQ(display.AnyPlaying(), 1);
}

TEST_F(DisplayStateTest, CommandsByNameAndByControlElements) {
  DisplayState& display = Open();
  for (const char* name : {"Button1", "BUTTON2", "Other"}) {
    display.DisplayElement(Add("Picture", name), nullptr);
    display.ApplyCommandByName(name, ViewCommand::kPlay);
  }
  TakeJournal();
  EXPECT_EQ(display.ApplyCommandByName("button*", ViewCommand::kStop), 1);
  EXPECT_THAT(TakeJournal(), ElementsAre("BUTTON2:stop", "Button1:stop"));
  EXPECT_EQ(display.ApplyCommandByName("nothing", ViewCommand::kStop), 0);
  EXPECT_THAT(GetStatusLog().LastMessage(), HasSubstr("Element nothing not currently displayed"));

  const Running running;
  Element& control = Add("Control", "control");
  control.WriteStringProperty("elements", "Other\r\n\r\nbutton1");
  control.WriteNumberProperty("mode", 2.0f);
  EXPECT_EQ(display.DisplayElement(control, nullptr), 1);
  EXPECT_THAT(TakeJournal(), ElementsAre("Other:play", "Button1:play"));
  control.WriteNumberProperty("mode", 9.0f);
  display.DisplayElement(control, nullptr);
  EXPECT_TRUE(TakeJournal().empty());
  // "Remove" mode 1 undisplays the names with erase; a removal of several at once skips what is gone.
  Element& remove = Add("Remove", "remove");
  remove.WriteStringProperty("elements", "button*\nOther");
  remove.WriteNumberProperty("mode", 1.0f);
  display.DisplayElement(remove, nullptr);
  EXPECT_EQ(display.ViewCount(), 0u);
  EXPECT_EQ(display.DisplayElementsByName("b*"), 1);
  EXPECT_THAT(Names(display), ElementsAre("Button1", "BUTTON2"));
}

TEST_F(DisplayStateTest, RepaintReachesRepaintViewsThatMeetTheAreaAndAllRedrawViews) {
  DisplayState& display = Open();
  Element& near = Add("Picture", "near");
  Element& far = Add("Picture", "far", 40, 30);
  Element& redraw = Add("Picture", "redraw", 40, 30);
  near.WriteNumberProperty("repaint", 1.0f);
  far.WriteNumberProperty("repaint", 1.0f);
  redraw.WriteNumberProperty("redraw", 1.0f);
  for (Element* element : {&near, &far, &redraw}) display.DisplayElement(*element, nullptr);
  TakeJournal();
  display.RepaintViews({0, 0, 5, 5});
  EXPECT_THAT(TakeJournal(), ElementsAre("near:paint", "redraw:paint"));
}

TEST_F(DisplayStateTest, ClosingTheWindowFromAClickLeavesTheRecordUntilTheDeliveryReturns) {
  DisplayState& display = Open();
  Element& closer = Add("Hot Area", "closer");
  ClickHooks()["closer"] = [](FakeView&) { ClosePresentationWindow(); };
  display.DisplayElement(closer, nullptr);
  TakeJournal();
  EXPECT_EQ(display.DeliverLeftButton(true, 1, 1), 1);
  EXPECT_EQ(GetDisplayState(), nullptr);
  EXPECT_THAT(TakeJournal(), ElementsAre("closer:click", "closer:undisplay", "closer:after closer", "closer:freed"));
  // Element display with no window is a quiet failure.
  EXPECT_EQ(closer.DisplayResult(), 0);
}

TEST_F(DisplayStateTest, StopFramesDisplayTheNextElementsAndTheIndexStopsAtTheScreensEnd) {
  DisplayState& display = Open();
  Element& movie = Add("Picture", "movie");
  movie.WriteStringProperty("stop_frames", "10,20");
  Add("Picture", "second");
  Add("Picture", "third");
  // The movie shows the next element from its frames while the screen is being shown.
  DisplayHooks()["movie"] = [](FakeView& view) {
    for (std::int32_t frame = 1; frame <= 25; ++frame) view.CheckStopFrame(frame);
  };
  screen_->WriteNumberProperty("activate", 0.0f);
  EXPECT_EQ(display.DisplayScreen(*screen_), 1);
  // Nothing runs, so the screen ends after its elements and leaves them displayed.
  EXPECT_THAT(TakeJournal(), ElementsAre("movie:display", "second:display", "third:display"));
  EXPECT_EQ(display.ElementIndex(), 0);
  // Without a screen being shown there is nothing to advance.
  EXPECT_EQ(display.DisplayNextElement(), 0);
}

TEST_F(DisplayStateTest, RoutingTellsATakenLeftClickAndRightClicksAdvanceUnderMouseAdvance) {
  Project project;
  Running running;
  DisplayState& display = Open();
  display.DisplayElement(Add("Hot Area", "spot"), nullptr);
  const host::WindowId window = CurrentGraphicsWindowHandle();
  const auto route = [&](std::uint32_t message, std::int32_t x, std::int32_t y) {
    // The window's own activation messages come first otherwise.
    while (host::PeekHostMessage()) {
    }
    host::PostHostMessage(window, message, 0, static_cast<std::uint32_t>((y << 16) | x));
    return display.RouteEvent(true);
  };
  TakeJournal();
  EXPECT_EQ(route(host::kWmLButtonDown, 3, 3), 1);
  EXPECT_EQ(route(host::kWmLButtonDown, 30, 30), 0);
  EXPECT_THAT(TakeJournal(), ElementsAre("spot:click", "spot:after spot"));
  EXPECT_FALSE(display.AdvanceFlag());
  project.WriteNumberProperty("mouse_advance", 0.0f);
  route(host::kWmRButtonDown, 3, 3);
  EXPECT_FALSE(display.AdvanceFlag());
  project.WriteNumberProperty("mouse_advance", 1.0f);
  EXPECT_EQ(route(host::kWmRButtonDown, 3, 3), 0);
  EXPECT_TRUE(display.AdvanceFlag());
}

TEST_F(DisplayStateTest, FocusMovesOverEnabledControlsAndGoingBackStopsAtTheFirst) {
  DisplayState& display = Open();
  std::vector<ElementView*> views;
  for (const char* name : {"a", "plain", "b", "c"}) {
    Element& element = Add("Picture", name);
    if (std::string_view(name) != "plain") element.WriteNumberProperty("control", 1.0f);
    display.DisplayElement(element, nullptr);
    views.push_back(element.View());
  }
  const auto focused = [&]() -> std::string {
    for (ElementView* view : views)
      if (view->ControlWindow() != 0 && view->ControlWindow() == host::FocusWindow())
        return view->GetElement().GetName().Std();
    return "none";
  };
  views[2]->Enable(false);
  std::vector<std::string> seen;
  for (int step = 0; step < 3; ++step) {
    display.FocusNext();
    seen.push_back(focused());
  }
  // The disabled control and the view without one are passed over; going forward wraps round.
  EXPECT_THAT(seen, ElementsAre("a", "c", "a"));
  display.FocusPrevious();
  EXPECT_EQ(focused(), "a");
  display.FocusNext();
  display.FocusPrevious();
  EXPECT_EQ(focused(), "a");
  views[2]->Enable(true);
  display.FocusNext();
  display.FocusNext();
  EXPECT_EQ(focused(), "c");
  display.FocusPrevious();
  EXPECT_EQ(focused(), "b");
}

TEST_F(DisplayStateTest, QueriesTellDefinedFromDisplayedAndPlaying) {
  EXPECT_EQ(FuncAvailable("spot"), 0);
  EXPECT_EQ(FuncAnyPlaying(), 0);
  String text;
  FuncGetedit(text, "spot");
  EXPECT_THAT(status_.TakeLast(), HasSubstr("Elements not available"));
  DisplayState& display = Open();
  Element& spot = Add("Picture", "Spot");
  // Defined in the screen but not shown: available in any case, not visible.
  EXPECT_EQ(FuncAvailable("SPOT"), 1);
  EXPECT_EQ(FuncVisible("spot"), 0);
  EXPECT_EQ(FuncFramePos("spot"), -1);
  display.DisplayElement(spot, nullptr);
  EXPECT_EQ(FuncVisible("SPOT"), 1);
  EXPECT_EQ(FuncPlaying("spot"), 0);
  // A view without frames answers the base's frame.
  EXPECT_EQ(FuncFramePos("spot"), -1);
  EXPECT_EQ(display.ApplyCommandToElement(spot, ViewCommand::kPlay), 1);
  EXPECT_EQ(FuncPlaying("spot"), 1);
  EXPECT_EQ(FuncAnyPlaying(), 1);
  FuncGetscreen(text);
  EXPECT_EQ(text.Std(), "S");
  display.SelectScreen(nullptr);
  FuncGetscreen(text);
  EXPECT_EQ(text.Std(), "");
  EXPECT_THAT(status_.TakeLast(), HasSubstr("Screen not selected"));
  EXPECT_EQ(FuncAvailable("spot"), 0);
}

TEST_F(DisplayStateTest, HoverRunsTheCursorActionOnEnteringAndSetsTheCursorFromTheNextMove) {
  Project project;
  Open();
  Element& spot = Add("Action", "spot", 10, 10);
  spot.WriteStringProperty("cursor", "finger");
  spot.WriteStringProperty("cursor_action", "set 7");
  ElementView view(spot);
  struct Move {
    std::int32_t x, y, taken;
    bool runs;
  };
  // Enter, move inside, leave, enter again: the action runs on each entry, the cursor is set from inside.
  const Move moves[] = {{12, 12, 0, true},  {15, 15, 1, false}, {19, 19, 1, false},
                        {20, 12, 0, false}, {11, 19, 0, true},  {11, 18, 1, false}};
  for (const Move& move : moves) {
    project.Flags().Set(-7);
    EXPECT_EQ(view.OnMouseMove(move.x, move.y), move.taken) << move.x << "," << move.y;
    EXPECT_EQ(project.Flags().IsSet(7), move.runs) << move.x << "," << move.y;
  }
  // Delivered, the element's cursor holds over it and the screen's default comes back over nothing.
  DisplayState& display = *GetDisplayState();
  project.WriteStringProperty("cursor", "cross");
  display.Reset();
  display.SelectScreen(screen_.Get());
  Element& shown = Add("Picture", "shown", 10, 10);
  shown.WriteStringProperty("cursor", "finger right");
  display.DisplayElement(shown, nullptr);
  EXPECT_EQ(display.DeliverMouseMove(40, 40), 0);
  EXPECT_EQ(host::CurrentHostCursor(), GetResourceCache().LoadCursor("CUR_CROSS"));
  display.DeliverMouseMove(12, 12);
  EXPECT_EQ(display.DeliverMouseMove(13, 12), 1);
  EXPECT_EQ(host::CurrentHostCursor(), GetResourceCache().LoadCursor("CUR_FINGER_RIGHT"));
  EXPECT_NE(host::CurrentHostCursor(), GetResourceCache().LoadCursor("CUR_CROSS"));
  EXPECT_EQ(display.DeliverMouseMove(40, 40), 0);
  EXPECT_EQ(host::CurrentHostCursor(), GetResourceCache().LoadCursor("CUR_CROSS"));
  // Without a cursor the element never runs its action, however its rectangle lies.
  Element& plain = Add("Action", "plain", 10, 10);
  plain.WriteStringProperty("cursor_action", "set 7");
  ElementView quiet(plain);
  project.Flags().Set(-7);
  EXPECT_EQ(quiet.OnMouseMove(12, 12), 0);
  EXPECT_EQ(quiet.OnMouseMove(12, 12), 0);
  EXPECT_FALSE(project.Flags().IsSet(7));
}

TEST_F(DisplayStateTest, CollisionsVisitSpritesFromTheTopmostDown) {
  DisplayState& display = Open();
  Element& target = Add("Picture", "target", 0, 0);
  target.WriteNumberProperty("sprite", 1.0f);
  Element& low = Add("Picture", "low", 5, 5);
  low.WriteNumberProperty("sprite", 1.0f);
  Add("Picture", "picture", 2, 2);
  Element& same = Add("Picture", "same", 0, 0);
  same.WriteNumberProperty("sprite", 1.0f);
  Element& inside = Add("Picture", "inside", 2, 2);
  inside.WriteNumberProperty("sprite", 1.0f);
  inside.SetRectFromSize(2, 2, 5, 5);
  Element& away = Add("Picture", "away", 30, 30);
  away.WriteNumberProperty("sprite", 1.0f);
  for (std::int32_t i = 0; i < screen_->GetChildCount(); ++i) display.DisplayElement(*screen_->ElementAt(i), nullptr);
  const auto visit = [&](std::int32_t mode) {
    DisplayState::CollisionSearch& search = display.Collision();
    search = {target.View(), mode, static_cast<std::int32_t>(display.ViewCount()) - 1};
    std::vector<std::string> names;
    while (ElementView* found = FindOverlappingElement(display)) names.push_back(found->GetElement().GetName().Std());
    return names;
  };
  // The plain picture is no candidate; a sprite of the same rectangle is not strictly inside.
  EXPECT_THAT(visit(4), ElementsAre("inside", "same", "low"));
  EXPECT_THAT(visit(3), ElementsAre("inside"));
  EXPECT_TRUE(visit(5).empty());
}

TEST_F(DisplayStateTest, AScreenFromProjectTextPopsItsDisplayAllModeOnTheWindowItPushed) {
  TempDir dir;
  const std::string path = host::ToDosPath(dir.Write("p.vtx",
                                                     "[Project]\r\ntitle = T\r\n"
                                                     "[Screen]\r\nname = First\r\ndisplay_all = 1\r\n"
                                                     "[Element]\r\nname = opener\r\ntype = Picture\r\n"
                                                     "[Element]\r\nname = hidden\r\ntype = Picture\r\n"
                                                     "condition = FALSE\r\n"
                                                     "[Element]\r\nname = later\r\ntype = Picture\r\n")
                                               .string());
  Project project;
  ASSERT_TRUE(project.LoadFromFile(path));
  DisplayState& display = Open();
  GraphicsWindow& top = *GetCurrentGraphicsWindow();
  const std::size_t depth = top.UpdateModeDepth();
  GraphicsWindow* child = nullptr;
  // A child window opened while the screen draws keeps its own modes.
  DisplayHooks()["opener"] = [&](FakeView&) {
    OpenChildGraphicsWindow(0, 0, 16, 16, top);
    child = GetCurrentGraphicsWindow();
  };
  EXPECT_EQ(display.DisplayScreen(*project.ScreenAt(0)), 1);
  ASSERT_NE(child, &top);
  EXPECT_EQ(top.UpdateModeDepth(), depth);
  EXPECT_EQ(child->UpdateModeDepth(), depth);
  EXPECT_THAT(TakeJournal(), ElementsAre("opener:display", "later:display"));
  // The outer selection comes back.
  EXPECT_EQ(display.GetSelectedScreen(), screen_.Get());
  EXPECT_EQ(display.ScreenBeingShown(), nullptr);
}

// A "vta" holding one stored member: names, offsets and sizes, each a count and its items, then the data.
std::string OneMemberArchive(const std::string& name, const std::string& bytes) {
  auto word = [](std::size_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    return std::string{static_cast<char>(bits), static_cast<char>(bits >> 8), static_cast<char>(bits >> 16),
                       static_cast<char>(bits >> 24)};
  };
  const std::size_t directory = 4 + 4 + name.size() + 8 + 8;
  return word(1) + word(name.size()) + name + word(1) + word(directory) + word(1) + word(bytes.size()) + bytes;
}

TEST_F(DisplayStateTest, AScreenUnmountsOnlyTheArchiveItMounted) {
  TempDir dir;
  dir.Write("pack.vta", OneMemberArchive("inside.txt", "hello"));
  const std::string archive = host::ToDosPath((dir.Path() / "pack.vta").string());
  const std::string path = host::ToDosPath(
      dir.Write("p.vtx", "[Project]\r\ntitle = T\r\n[Screen]\r\nname = First\r\nactivate = 0\r\narchive = " + archive +
                             "\r\n[Element]\r\nname = probe\r\ntype = Picture\r\ncondition_mode = 1\r\n")
          .string());
  Project project;
  ASSERT_TRUE(project.LoadFromFile(path));
  DisplayState& display = Open();
  SetRunning(true);
  bool mountedDuring = false;
  DisplayHooks()["probe"] = [&](FakeView&) { mountedDuring = IsArchiveMounted(archive); };
  display.DisplayScreen(*project.ScreenAt(0));
  EXPECT_TRUE(mountedDuring);
  EXPECT_FALSE(IsArchiveMounted(archive));
  // Mounted before (by the project or an outer screen), it stays.
  ASSERT_TRUE(MountArchive(archive));
  display.DisplayScreen(*project.ScreenAt(0));
  EXPECT_TRUE(IsArchiveMounted(archive));
  UnmountAllArchives();
  SetRunning(false);
}

TEST_F(DisplayStateTest, StoppingThePresentationsMediaLetsEverySpriteGo) {
  Open();
  {
    Ref<Sprite> sprite(new Sprite);
    ASSERT_NE(CurrentSpriteManager(), nullptr);
    EXPECT_EQ(CurrentSpriteManager()->Count(), 1u);
  }
  StopPresentationMedia();
  EXPECT_EQ(CurrentSpriteManager()->Count(), 0u);
}

TEST_F(DisplayStateTest, APresentationWindowKeepsTheDecodedFramesOfItsAnimations) {
  EXPECT_EQ(CurrentFrameCache(), nullptr);
  Open();
  AnimationFrameCache* frames = CurrentFrameCache();
  ASSERT_NE(frames, nullptr);
  EXPECT_TRUE(frames->Empty());
  ClosePresentationWindow();
  EXPECT_EQ(CurrentFrameCache(), nullptr);
}

}  // namespace
}  // namespace vantora::testing
