// The display state's record, screen display, the element factory and the commands on displayed views; the
// window companion and the display host that plug it into the layers below.
#include "presentation/display_state.h"

#include <array>
#include <optional>
#include <string>
#include <utility>

#include "core/archive.h"
#include "core/memory.h"
#include "core/number.h"
#include "core/status_log.h"
#include "dialogs/dialog_engine.h"
#include "graphics/animation.h"
#include "graphics/bitmap_commands.h"
#include "graphics/graphics_window.h"
#include "graphics/presentation_windows.h"
#include "graphics/sprite.h"
#include "media/sound.h"
#include "platform/controls.h"
#include "presentation/actions.h"
#include "presentation/display_internal.h"
#include "presentation/element.h"
#include "presentation/play_state.h"
#include "presentation/preload.h"
#include "presentation/presentation_pump.h"
#include "presentation/project.h"
#include "presentation/resource_cache.h"
#include "presentation/screen.h"
#include "presentation/screen_saver_filter.h"
#include "presentation/timer_service.h"
#include "presentation/transitions/transitions.h"
#include "presentation/transitions/window_transition_canvas.h"
#include "script/compiler/expression_parser.h"
#include "script/runtime/script.h"

namespace vantora {

namespace {

// ---- The element factory's table ---------------------------------------------------------------------------

enum class RowWork { kView, kDebug, kControl, kRemove, kAction, kWait, kInput };

// A row that names no work is a view row: its name is looked up among the registered makers when
// the element is displayed. The other kinds of work are carried out by RunFactoryRow itself.
struct FactoryRow {
  std::string_view typeName;
  RowWork work = RowWork::kView;
};

// The order is the order of the comparison; the rows from "Graph" on are known only while something runs.
constexpr std::array kFactoryRows{
    FactoryRow{"Background"},
    FactoryRow{"Picture"},
    FactoryRow{"Picture Button"},
    FactoryRow{"Animation"},
    FactoryRow{"Free Picture"},
    FactoryRow{"2D Sprite"},
    FactoryRow{"Rectangle"},
    FactoryRow{"Text"},
    FactoryRow{"Text Button"},
    FactoryRow{"Picture+Text Button"},
    FactoryRow{"Animated Button"},
    FactoryRow{"Hypertext"},
    FactoryRow{"Menu Box"},
    FactoryRow{"Edit Box"},
    FactoryRow{"List Box"},
    FactoryRow{"Combo Box"},
    FactoryRow{"Hot Area"},
    FactoryRow{"Hot Color"},
    FactoryRow{"Video"},
    FactoryRow{"Animation+Sound"},
    FactoryRow{"Sound"},
    FactoryRow{"MIDI"},
    FactoryRow{"MOD"},
    FactoryRow{"CD Audio"},
    FactoryRow{"Child Window"},
    FactoryRow{"Progress Bar"},
    FactoryRow{"Picture Slider"},
    FactoryRow{"3D Sprite"},
    FactoryRow{"3D Title"},
    FactoryRow{"HTML"},
    FactoryRow{"2D Game Background"},
    FactoryRow{"2D Game Line"},
    FactoryRow{"2D Game Rectangle"},
    FactoryRow{"2D Game Sprite"},
    FactoryRow{"2D Game Input"},
    FactoryRow{"Graph"},
    FactoryRow{"Debug", RowWork::kDebug},
    FactoryRow{"Control", RowWork::kControl},
    FactoryRow{"Remove", RowWork::kRemove},
    FactoryRow{"Action", RowWork::kAction},
    FactoryRow{"Wait", RowWork::kWait},
    FactoryRow{"Input", RowWork::kInput},
    FactoryRow{"Director"},
    FactoryRow{"Script"},
    FactoryRow{"Message"},
    FactoryRow{"Timer"},
};
// kFirstRunningRow is an index into this table, so a row added or removed ahead of "Graph" must
// move that constant as well.
static_assert(kFactoryRows.size() == 46);
constexpr std::size_t kFirstRunningRow = 35;  // "Graph"

// The comparison is exact, case included. While nothing runs, the search ends before row 35, so
// "Wait" or "Action" comes back as not found, and DisplayElement then returns 1 without a view.
std::optional<std::size_t> FindFactoryRow(std::string_view typeName) {
  const std::size_t rows = IsRunning() ? kFactoryRows.size() : kFirstRunningRow;
  for (std::size_t i = 0; i < rows; ++i)
    if (kFactoryRows[i].typeName == typeName) return i;
  return std::nullopt;
}

struct RegisteredView {
  std::string typeName;
  ViewMaker maker;
};

// The list is a function-local static, built at the first call, so a registration made from
// another file's static initialiser finds it ready.
std::vector<RegisteredView>& RegisteredViews() {
  static std::vector<RegisteredView> views;
  return views;
}

// The pointer leads into the vector, so it holds only until a later registration makes the vector
// grow. Use it at once and don't store it.
const ViewMaker* FindViewMaker(std::string_view typeName) {
  for (const RegisteredView& view : RegisteredViews())
    if (view.typeName == typeName) return &view.maker;
  return nullptr;
}

// "Control" modes 0 to 7.
constexpr std::array kControlCommands{ViewCommand::kUndisplayErase, ViewCommand::kUndisplayKeep, ViewCommand::kPlay,
                                      ViewCommand::kStop,           ViewCommand::kShow,          ViewCommand::kHide,
                                      ViewCommand::kEnable,         ViewCommand::kDisable};

// The property is a float and its fraction is dropped: 2.9 selects mode 2.
std::int32_t Mode(Element& element) { return TruncateToInt32(element.ReadNumberProperty("mode")); }

// A property without text and one with empty text both give an empty string, so callers test just
// for empty. The result is a copy and stays valid while actions change the element.
std::string TextOf(Object& object, std::string_view name) {
  const String* text = object.ReadStringProperty(name);
  return text ? std::string(text->View()) : std::string();
}

// Debug mode exists only outside player mode, so the player's host never reports it; the traces stay for a host
// that does.
bool IsDebugMode() { return GetStatusLog().IsDebugMode(); }

// ---- What the companion keeps for one top-level window -------------------------------------------------------

class DisplayCompanion final : public WindowCompanion {
 public:
  DisplayCompanion() : state_(std::make_shared<DisplayState>()) {}
  ~DisplayCompanion() override {
    // Closing again after the window has already called Close is harmless: the view list is empty
    // by then and the flags are merely set once more.
    if (const std::shared_ptr<DisplayState> state = state_) state->Close();
  }
  DisplayCompanion(const DisplayCompanion&) = delete;
  DisplayCompanion& operator=(const DisplayCompanion&) = delete;

  void PushLevel() override { state_->PushLevel(); }
  void PopLevel() override {
    // The local pointer gives the call its own share of the state, so the record outlasts the call
    // even if the companion is destroyed during it. RepaintViews and Close do the same.
    const std::shared_ptr<DisplayState> state = state_;
    state->PopLevel();
  }
  void RepaintViews(const host::Rect& area) override {
    const std::shared_ptr<DisplayState> state = state_;
    state->RepaintViews(area);
  }
  void Close() override {
    const std::shared_ptr<DisplayState> state = state_;
    state->Close();
  }
  void ClearFrameCache() override { frames_.Clear(); }
  AnimationFrameCache* FrameCache() override { return &frames_; }

  DisplayState& State() const { return *state_; }

 private:
  std::shared_ptr<DisplayState> state_;
  AnimationFrameCache frames_;  // shared by the window's children, as the display state is
};

// The state is looked up anew at each call, so a request goes to the window that is current at
// that moment. With no such window, displaying gives 0 and undisplaying does nothing.
class DisplayStateHost final : public DisplayHost {
 public:
  std::int32_t DisplayElement(Element& element, ElementView* owner) override {
    DisplayState* display = GetDisplayState();
    if (!display) return 0;
    const auto keep = display->Keep();
    return display->DisplayElement(element, owner);
  }
  void UndisplayElement(Element& element, bool erase) override {
    DisplayState* display = GetDisplayState();
    if (!display) return;
    const auto keep = display->Keep();
    display->UndisplayElement(element, erase);
  }
  void UndisplayAll(bool erase, bool all) override {
    DisplayState* display = GetDisplayState();
    if (!display) return;
    const auto keep = display->Keep();
    display->UndisplayAll(erase, all);
  }
  Script* SelectedScreenScript() override {
    DisplayState* display = GetDisplayState();
    Screen* screen = display ? display->GetSelectedScreen() : nullptr;
    return screen ? screen->ScreenScript() : nullptr;
  }
};

}  // namespace

// What one screen display prepared and must give back, on every way out.
struct DisplayState::ScreenResources {
  Screen& screen;
  // Taken once before the screen starts, so setup and cleanup agree even if the program stops
  // running in between.
  bool running = false;
  bool scriptLoaded = false;
  Ref<Script> outerScript;  // what an outer display of the same screen had compiled
  // Optional because the bracket exists only for a screen with "display_all" set, and because
  // RunScreen ends it early, before it waits for input.
  std::optional<UpdateModeBracket> displayAll;
  std::string mountedArchive;  // only what this display mounted; the project or an outer screen keeps its own

  // The update mode is popped first, while the screen's files, archive and script are still in
  // place. RunScreen may leave at any step, so the preloaded files are unloaded even when a failed
  // mount kept the preload from starting.
  ~ScreenResources() {
    displayAll.reset();
    if (!running) return;
    UnloadPreloadedFiles(screen);
    if (!mountedArchive.empty()) UnmountArchive(mountedArchive);
    if (scriptLoaded) screen.SetScreenScript(outerScript);
  }
};

namespace {

// Both tests are needed: the record can be marked closed while another window is current, and
// there may be no current window at all.
bool WindowGone(const DisplayState& display) { return display.IsClosed() || GetCurrentGraphicsWindow() == nullptr; }

}  // namespace

// ---- Update-mode brackets ----------------------------------------------------------------------------------

UpdateModeBracket::UpdateModeBracket(UpdateMode mode, bool refresh) : refresh_(refresh) {
  // The window is remembered here because another one may be current by the time the bracket ends.
  // Without a current window the bracket does nothing at either end.
  if (GraphicsWindow* current = GetCurrentGraphicsWindow()) {
    window_ = current;
    window_->PushUpdateMode(mode);
  }
}

UpdateModeBracket::~UpdateModeBracket() {
  // A child window opened or closed meanwhile must not lose its own modes, and a closed window has none.
  if (window_ && window_->IsOpen()) window_->PopUpdateMode(refresh_);
}

// One entry is kept per name: registering a name again replaces its maker. A name that has no view
// row in kFactoryRows can be registered, but the factory never asks for it.
void RegisterViewType(std::string_view typeName, ViewMaker maker) {
  for (RegisteredView& view : RegisteredViews())
    if (view.typeName == typeName) {
      view.maker = std::move(maker);
      return;
    }
  RegisteredViews().push_back({std::string(typeName), std::move(maker)});
}

void RegisterViewTypes(std::span<const ViewType> types) {
  for (const ViewType& type : types) RegisterViewType(type.name, type.make);
}

// ---- The record ----------------------------------------------------------------------------------------------

DisplayState::DisplayState() { Reset(); }

DisplayState::~DisplayState() {
  FreeAllPreloads();
  // Views left in the lists come down without erase; none are left once the window closed.
  while (!views_.empty()) UndisplayView(views_.size() - 1, false);
}

// Displayed views and closed_ are left alone, so a closed record stays closed. The cursor falls
// back to "Circle" only when there is no project; a project without a "cursor" text gives an empty
// name.
void DisplayState::Reset() {
  elementIndex_ = 0;
  screenShown_.Reset();
  selectedScreen_.Reset();
  advance_ = leave_ = busy_ = false;
  Project* project = GetCurrentProject();
  defaultCursor_.Assign(project ? TextOf(*project, "cursor") : std::string("Circle"));
}

// Both flags are set before the views come down, so that code run by a view on its way out already
// sees the window as gone and the display loops end. The loop takes views from the back and relies
// on UndisplayView to remove the entry; otherwise it would not finish.
void DisplayState::Close() {
  const auto keep = Keep();
  closed_ = true;
  leave_ = true;
  while (!views_.empty()) UndisplayView(views_.size() - 1, false);
  levelMarks_.clear();
  radioGroups_.clear();
  series_.clear();
  collision_ = {};
}

// Null clears the selection, after which DisplayElementsByName reports an error and displays
// nothing.
void DisplayState::SelectScreen(Screen* screen) { selectedScreen_ = screen; }

// ---- Screens -------------------------------------------------------------------------------------------------

std::int32_t DisplayState::DisplayScreen(Screen& shown) {
  const auto keep = Keep();
  const Ref<Screen> screen(&shown);
  // Screens are shown inside one another: the outer one goes on where it was.
  const std::int32_t outerIndex = elementIndex_;
  const Ref<Screen> outerShown = screenShown_;
  const Ref<Screen> outerSelected = selectedScreen_;
  const bool outerAdvance = advance_;
  const bool outerLeave = leave_;
  // Cleared so that a pending request to leave the outer screen does not end the inner one before
  // it has shown anything.
  leave_ = false;
  screenShown_ = screen;
  selectedScreen_ = screen;
  std::int32_t result = 0;
  {
    // The inner block makes the resources go back before the outer screen's record is restored
    // below.
    ScreenResources resources{.screen = shown, .running = IsRunning()};
    result = RunScreen(shown, resources);
  }
  elementIndex_ = outerIndex;
  screenShown_ = outerShown;
  selectedScreen_ = outerSelected;
  advance_ = outerAdvance;
  // Leaving the inner screen does not leave the outer one, but a window closed meanwhile ends
  // every screen in the nest.
  leave_ = outerLeave || closed_;
  return result;
}

// Prepares archive, files and script, paints the background, runs the start action, displays the
// elements, waits for events, runs the finish action and removes the views. A result of 0 means a
// failure or a stop and skips the remaining steps; ScreenResources cleans up whichever return is
// taken.
std::int32_t DisplayState::RunScreen(Screen& screen, ScreenResources& resources) {
  if (IsDebugMode()) ReportTrace("Displaying screen", screen.GetName().View());
  const bool displayAll = screen.ReadNumberProperty("display_all") != 0.0f;
  // While this bracket lasts, the elements' drawing is gathered instead of appearing one by one.
  if (displayAll) resources.displayAll.emplace(UpdateMode::kInvalidate, true);

  if (resources.running) {
    if (const std::string archive = TextOf(screen, "archive"); !archive.empty()) {
      // An archive that is already mounted is used but not recorded, so this screen will not
      // unmount it under the project or an outer screen that still reads from it.
      if (!IsArchiveMounted(archive)) {
        if (!MountArchive(archive)) return 0;
        resources.mountedArchive = archive;
      }
    }
    if (!PreloadProjectFiles(screen)) return 0;
    const std::string scriptName = TextOf(screen, "script");
    if (!scriptName.empty()) {
      Script* global = GetCurrentScript();
      // A named script must load through the current global script. If there is none, or loading
      // fails, the screen is not shown.
      Ref<Script> script = global ? global->LoadSubScript(scriptName) : Ref<Script>();
      if (!script) return 0;
      // The earlier script is saved and the flag set before the replacement, so the destructor can
      // put it back. When a screen is shown inside itself, the outer showing thus gets its own
      // compiled script again.
      resources.outerScript = screen.ScreenScript();
      resources.scriptLoaded = true;
      screen.SetScreenScript(script);
    }
    if (ScriptsMustStop()) return 0;
  }

  if (screen.ReadNumberProperty("back_color") != 0.0f) {
    if (GraphicsWindow* current = GetCurrentGraphicsWindow()) {
      // Holds the window for the whole painting sequence.
      const Ref<GraphicsWindow> window(current);
      // Each channel keeps the low eight bits of the truncated number, so values outside 0 to 255
      // wrap: 300 becomes 44.
      const Rgb colour{static_cast<std::uint8_t>(TruncateToInt32(screen.ReadNumberProperty("back_red"))),
                       static_cast<std::uint8_t>(TruncateToInt32(screen.ReadNumberProperty("back_green"))),
                       static_cast<std::uint8_t>(TruncateToInt32(screen.ReadNumberProperty("back_blue")))};
      if (WindowPalette* palettes = window->Palettes()) palettes->AllocSharedColor(window->PaletteClient(), colour);
      window->RealizeWindowPalette(true);
      FillRectRgb(*window, 0, 0, 0, 0, colour);
      window->InvalidateArea(0, 0, window->Width(), window->Height());
    }
    // The views go without erasing, since the fill has just covered them and an erase would draw
    // over the new background.
    UndisplayBackgroundViews();
    UndisplayAll(false, false);
  }

  if (resources.running) {
    const std::string start = TextOf(screen, "start_action");
    if (!start.empty()) {
      RunActions(nullptr, start, nullptr);
      if (ScriptsMustStop()) return 0;
    }
  }

  // In the editor's case, when nothing runs, a screen marked "only_play_time" still gets its
  // background but none of its elements, and counts as shown.
  if (resources.running || screen.ReadNumberProperty("only_play_time") == 0.0f) {
    // The index lives in the record: a view that displays the next element moves this loop on too.
    for (elementIndex_ = 0; elementIndex_ < screen.GetChildCount(); ++elementIndex_) {
      if (ScriptsMustStop()) return 0;
      if (Element* element = screen.ElementAt(elementIndex_)) {
        // Displaying can run actions that change the screen, so the element is held until its turn
        // is over.
        const Ref<Element> hold(element);
        if (element->TestDisplayCondition(ConditionTest::kAtScreenStart) && DisplayElement(*element, nullptr) == 0)
          return 0;
      }
      // Leaving is not a failure: the finish action and the removal of the views still follow,
      // provided the window is open and no stop was asked for. The test comes after the element,
      // so the one that asked to leave has been completed.
      if (leave_) break;
    }
  }

  // The bracket ends here, with a refresh, so the gathered drawing becomes visible before the wait
  // for input. The destructor then finds it already empty.
  resources.displayAll.reset();
  // Outside a run the elements stay displayed: there is no waiting, no finish action and no
  // removal.
  if (!resources.running) return 1;

  // Messages already queued are handled first, so that a close or a stop among them is noticed
  // before the wait begins.
  PumpMessages();
  if (WindowGone(*this) || ScriptsMustStop()) return 0;
  // DisplayElement clears advance_, so a request to move on made before the last element was
  // displayed does not cut this wait short.
  if (screen.ReadNumberProperty("activate") != 0.0f && !leave_) {
    while (!advance_ && !leave_ && !ScriptsMustStop() && !WindowGone(*this)) {
      RouteEvent(true);
      // The step may have asked to stop (the window's close box): the sleep would not end until more input.
      if (!advance_ && !leave_ && !ScriptsMustStop()) SleepUntilInputOrPlayTick();
    }
    if (WindowGone(*this) || ScriptsMustStop()) return 0;
  }

  // Read after the wait, so a change made to the property while the screen was up takes effect.
  const std::string finish = TextOf(screen, "finish_action");
  if (!finish.empty()) {
    RunActions(nullptr, finish, nullptr);
    if (WindowGone(*this) || ScriptsMustStop()) return 0;
  }
  if (screen.ReadNumberProperty("undisplay") != 0.0f) {
    const std::string off = TextOf(screen, "transition_off");
    // With no transition, or with "undisplay" in any case, the views erase themselves directly.
    // Any other name removes them unseen and then reveals the result in one go.
    if (off.empty() || TextsEqualNoCase(off, "undisplay")) {
      UndisplayScreenViews(&screen, true, false);
    } else {
      {
        // Popped without a refresh at the end of this small block, so the change is not shown
        // before the transition or the invalidation below presents it.
        const UpdateModeBracket hold(UpdateMode::kNone, false);
        UndisplayScreenViews(&screen, true, false);
      }
      // Asked for again because removing the views may have closed or changed the current window.
      if (GraphicsWindow* current = GetCurrentGraphicsWindow()) {
        const Ref<GraphicsWindow> window(current);
        // This name is matched exactly, case included; anything else is handed to the transitions
        // by name.
        if (off == "All at once") {
          window->InvalidateArea(0, 0, window->Width(), window->Height());
        } else {
          WindowTransitionCanvas canvas(*window);
          RunTransitionOff(PixelRect{0, 0, window->Width(), window->Height()}, off, canvas);
        }
      }
    }
  }
  return 1;
}

// The index moves on even when the next element is not due at screen start, and the result is then
// 1 unless the screen is being left. With three elements and the index at 2, it becomes 3, no
// element is found, and the loop in RunScreen ends.
std::int32_t DisplayState::DisplayNextElement() {
  if (!screenShown_) return 0;
  const auto keep = Keep();
  // A copy, because displaying the element may show another screen and change screenShown_ for a
  // time.
  const Ref<Screen> screen = screenShown_;
  ++elementIndex_;
  // Views call this at every frame past their last stop frame, so the index runs past the screen's end.
  if (Element* element = screen->ElementAt(elementIndex_)) {
    const Ref<Element> hold(element);
    if (element->TestDisplayCondition(ConditionTest::kAtScreenStart)) return DisplayElement(*element, nullptr);
  }
  return leave_ ? 0 : 1;
}

// ---- The element factory -------------------------------------------------------------------------------------

std::int32_t DisplayState::DisplayElement(Element& element, ElementView* owner) {
  const auto keep = Keep();
  const Ref<Element> hold(&element);
  // Any earlier view of this element goes first, so displaying it again replaces the view instead
  // of adding a second one.
  UndisplayElement(element, true);
  // Copied because actions may rename the element. It is declared before the scope below and so
  // outlives it.
  const std::string name(element.GetName().View());
  if (IsDebugMode()) ReportTrace("Displaying element", name);
  const StatusElementScope scope(name);
  advance_ = false;
  std::int32_t result = 1;
  const bool background = element.ReadNumberProperty("background") != 0.0f;
  // Child-window views go before the new background is made; the remaining views wait until it has
  // been displayed successfully.
  if (background) UndisplayChildWindowViews();

  std::shared_ptr<ElementView> view;
  if (const std::optional<std::size_t> row = FindFactoryRow(element.TypeName().View()))
    RunFactoryRow(*row, element, view);
  // The work of a row, such as an action or a wait, may have asked for a stop, and then the new
  // view must not appear.
  if (ScriptsMustStop()) return 0;
  // No view is not an error: the type may be unknown or without a maker, or the row may have done
  // its work already, as "Control", "Remove", "Wait" and "Input" do.
  if (!view) return 1;

  // The owner may have been taken down by the undisplay above or by the row's actions. The new
  // view is then shown without an owner.
  if (owner && (owner->Undisplayed() || !IndexOfView(owner))) owner = nullptr;
  // A background is displayed before the old views are removed and recorded after them. A failed
  // display therefore leaves the old views listed, and UndisplayAll cannot take the new one. The
  // "ignore_error" setting is not consulted on this path.
  if (background) {
    result = view->Display();
    if (result != 0 && !view->Undisplayed()) {
      UndisplayBackgroundViews();
      UndisplayAll(false, false);
      AddView(element, view);
    }
    return result;
  }
  busy_ = true;
  view->SetOwner(owner);
  element.SetConditionState(1);
  // Unlike a background, the view is listed before Display runs, so that code called from within
  // Display can already find it by name or as an owner.
  const std::size_t index = AddView(element, view);
  result = view->Display();
  busy_ = false;
  if (result == 0) {
    // Display may have added or removed other views, so the old index serves only as a hint and
    // the view is looked up again.
    if (const std::optional<std::size_t> at = IndexOfView(view.get(), index)) RemoveView(*at);
    view->MarkUndisplayed();
    Project* project = GetCurrentProject();
    // With this setting a failed element counts as displayed, and the error count is cleared so
    // that the screen goes on to its next element.
    if (project && project->ReadNumberProperty("ignore_error") != 0.0f) {
      GetStatusLog().ClearErrorCount();
      result = 1;
    }
  }
  return result;
}

// Sets view only where something should stay on the display list; otherwise it stays null and
// DisplayElement returns early.
void DisplayState::RunFactoryRow(std::size_t rowIndex, Element& element, std::shared_ptr<ElementView>& view) {
  const FactoryRow& row = kFactoryRows[rowIndex];
  switch (row.work) {
    case RowWork::kView:
      if (const ViewMaker* maker = FindViewMaker(row.typeName)) view = (*maker)(element);
      return;
    case RowWork::kDebug:
      // In player mode the message is left out, but the element still gets its plain view and
      // counts as displayed. The message is an expression, and one that does not parse shows
      // nothing.
      if (!IsPlayerMode())
        if (Script* script = GetActiveScript()) {
          String message;
          if (ParseStringExpression(TextOf(element, "message"), message, *script)) AppendAndShow(message.View());
        }
      view = std::make_shared<ElementView>(element);
      return;
    case RowWork::kControl: {
      const std::int32_t mode = Mode(element);
      // Modes outside the table are ignored. Mode 3, for example, picks the fourth entry and stops
      // the named views.
      if (mode >= 0 && mode < static_cast<std::int32_t>(kControlCommands.size()))
        ApplyCommandToNameList(TextOf(element, "elements"), kControlCommands[static_cast<std::size_t>(mode)]);
      return;
    }
    case RowWork::kRemove:
      // The first two modes are numbered the other way round from "Control": here 0 keeps the
      // picture and 1 erases it.
      switch (Mode(element)) {
        case 0:
          ApplyCommandToNameList(TextOf(element, "elements"), ViewCommand::kUndisplayKeep);
          break;
        case 1:
          ApplyCommandToNameList(TextOf(element, "elements"), ViewCommand::kUndisplayErase);
          break;
        case 2:
          UndisplayAll(false, false);
          break;
        case 3:
          UndisplayAll(true, false);
          break;
        default:
          break;
      }
      return;
    case RowWork::kAction:
      // The actions finish before the view exists, so commands they give by name cannot reach this
      // element's new view.
      RunActions(&element, TextOf(element, "action"), nullptr);
      view = std::make_shared<ElementView>(element);
      return;
    case RowWork::kWait:
      RunWait(element);
      return;
    case RowWork::kInput:
      RunInput(element);
      return;
  }
}

void DisplayState::RunWait(Element& element) {
  // Input queued before the wait is dropped, so that an earlier key or click does not end it at
  // once.
  FlushInputMessages();
  // Modes 0 and 2 use the 16-bit count, mode 3 the full integer. A delay of 70000 thus waits 4464
  // ticks in modes 0 and 2 but 70000 idle ticks in mode 3.
  const float delay = element.ReadNumberProperty("delay");
  // Waits take an unsigned 16-bit count of ticks.
  const auto ticks = static_cast<std::uint16_t>(TruncateToInt32(delay));
  // Without a timer service, modes 0 and 2 return immediately.
  TimerService* timers = GetTimerService();
  switch (Mode(element)) {
    case 0:
      if (timers) timers->WaitTicks(ticks, true);
      break;
    case 1:
      WaitSound(nullptr);
      break;
    case 2:
      if (timers) WaitTicksOrInput(ticks, *timers);
      break;
    case 3:
      RunForIdleTicks(TruncateToInt32(delay), true);
      break;
    case 4:
      WaitWhilePlaying();
      break;
    default:
      break;
  }
}

void DisplayState::RunInput(Element& element) {
  FlushInputMessages();
  switch (Mode(element)) {
    case 0:
      WaitForKeyOrClick();
      break;
    case 1:
      RunUntilScreenEnds(true);
      break;
    case 2:
      // Here the delay counts seconds; the product is truncated, so 1.5 gives 150 ticks.
      RunForIdleTicks(TruncateToInt32(element.ReadNumberProperty("delay") * 100.0f), true);
      break;
    case 3:
      RunInputProcedure(TextOf(element, "procedure"), true);
      break;
    default:
      break;
  }
}

// The result tells whether a name matched, not whether the display succeeded: a matching element
// that fails still gives 1. Display conditions are not tested here.
std::int32_t DisplayState::DisplayElementsByName(std::string_view pattern) {
  const auto keep = Keep();
  const Ref<Screen> screen = selectedScreen_;
  if (!screen) {
    ReportError("Screen not selected");
    return 0;
  }
  bool found = false;
  // The count is read afresh each time, as displaying an element may change the screen's children.
  for (std::int32_t i = 0; i < screen->GetChildCount(); ++i) {
    Element* element = screen->ElementAt(i);
    if (!element || !NameMatchesPattern(element->GetName().View(), pattern)) continue;
    found = true;
    const Ref<Element> hold(element);
    DisplayElement(*element, nullptr);
  }
  if (!found) ReportWarning("Element '" + std::string(pattern) + "' not found");
  return found ? 1 : 0;
}

// ---- Commands on displayed views -----------------------------------------------------------------------------

void DisplayState::ApplyCommandToNameList(std::string_view text, ViewCommand command) {
  constexpr std::size_t kNameLimit = 255;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    // Each line is one name or pattern, cut at 255 characters. "a\r\nb" yields "a", then an empty
    // piece between the two line-end characters, which is skipped, then "b".
    const std::string_view name = text.substr(start, std::min(end - start, kNameLimit));
    if (!name.empty()) ApplyCommandByName(name, command);
    start = end + 1;
  }
}

std::int32_t DisplayState::ApplyCommandByName(std::string_view pattern, ViewCommand command) {
  const auto keep = Keep();
  // Works on a copy, from the last view to the first. The copy holds the views, so no pointer in
  // it can go stale, and views added by a command are not visited.
  const std::vector<std::shared_ptr<ElementView>> views = ViewsFrom(0);
  bool matched = false;
  for (std::size_t i = views.size(); i-- > 0;) {
    // A command may have taken other views out meanwhile: look the view up again.
    const std::optional<std::size_t> index = IndexOfView(views[i].get(), i);
    if (!index || !NameMatchesPattern(views[i]->GetElement().GetName().View(), pattern)) continue;
    matched = true;
    ApplyCommand(*index, command);
  }
  if (!matched) ReportWarning("Element " + std::string(pattern) + " not currently displayed");
  // A match gives 1 even if the command itself failed, for example on a view that cannot be
  // played.
  return matched ? 1 : 0;
}

// Acts on the first view of the element and returns straight away, because the command may change
// the list being walked. An element without a view gives 0.
std::int32_t DisplayState::ApplyCommandToElement(Element& element, ViewCommand command) {
  for (std::size_t i = 0; i < views_.size(); ++i)
    if (views_[i].element.Get() == &element) return ApplyCommand(i, command);
  return 0;
}

void DisplayState::ApplyCommandToScreen(Screen* screen, ViewCommand command) {
  const auto keep = Keep();
  const std::vector<std::shared_ptr<ElementView>> views = ViewsFrom(0);
  for (std::size_t i = views.size(); i-- > 0;)
    if (const std::optional<std::size_t> index = IndexOfView(views[i].get(), i))
      if (views_[*index].screen.Get() == screen) ApplyCommand(*index, command);
}

void DisplayState::ApplyCommandToAll(ViewCommand command) {
  const auto keep = Keep();
  const std::vector<std::shared_ptr<ElementView>> views = ViewsFrom(0);
  for (std::size_t i = views.size(); i-- > 0;)
    if (const std::optional<std::size_t> index = IndexOfView(views[i].get(), i)) ApplyCommand(*index, command);
}

std::int32_t DisplayState::ApplyCommand(std::size_t index, ViewCommand command) {
  if (index >= views_.size()) return 0;
  const auto keep = Keep();
  // An own reference, because undisplaying removes the list entry that would otherwise hold the
  // view.
  const std::shared_ptr<ElementView> view = views_[index].view;
  switch (command) {
    case ViewCommand::kPlay:
      // Playing is the one command whose failure is reported; the others return 1 whatever the
      // view does.
      if (view->Play() == 0) {
        ReportWarning("Element cannot be played");
        return 0;
      }
      break;
    case ViewCommand::kStop:
      view->Stop();
      break;
    case ViewCommand::kShow:
      view->Show();
      break;
    case ViewCommand::kHide:
      view->Hide();
      break;
    case ViewCommand::kEnable:
      view->Enable(true);
      break;
    case ViewCommand::kDisable:
      view->Enable(false);
      break;
    case ViewCommand::kUndisplayErase:
    case ViewCommand::kUndisplayKeep:
      UndisplayView(index, command == ViewCommand::kUndisplayErase);
      break;
  }
  return 1;
}

// ---- Program-wide access -------------------------------------------------------------------------------------

DisplayState* GetDisplayState() {
  GraphicsWindow* window = GetCurrentGraphicsWindow();
  if (!window) return nullptr;
  // A companion of another type, or none, gives null. The pointer returned owns nothing, so
  // callers take Keep before doing anything that could close the window.
  auto* companion = dynamic_cast<DisplayCompanion*>(window->Companion());
  return companion ? &companion->State() : nullptr;
}

// Sprites, the animation save and the dialog class are dealt with even when no window has a
// display state.
void StopPresentationMedia() {
  if (DisplayState* display = GetDisplayState()) {
    const auto keep = display->Keep();
    display->ApplyCommandToAll(ViewCommand::kStop);
  }
  if (SpriteManager* sprites = CurrentSpriteManager()) sprites->ReleaseAll();
  CloseAnimationSave();
  // No hypertext view is kept past its screen, so nothing else is left to close.
  ClearCurrentDialogClass();
}

namespace {

// What the presentation windows' procedures ask of the display state: the notifications and colours of the
// views' controls.
class DisplayListener final : public PresentationListener {
 public:
  // The qualification is needed: inside the class the plain name means this method, which would
  // call itself. SetLastMousePosition below is written the same way.
  bool IsRunning() override { return vantora::IsRunning(); }
  bool ScreenSaverMode() override { return ScreenSaverModeOn(); }
  bool SaverInterruptFilter(std::uint32_t message) override { return JudgeSaverInput(message); }
  bool MayClose() override { return SaverMayEnd(true); }
  void ShowCursor(std::string_view name) override { SetCursorByName(name); }
  void SetLastMousePosition(std::int32_t x, std::int32_t y) override { vantora::SetLastMousePosition(x, y); }
  // An empty result means that there is no project, which the caller can tell apart from a
  // property that is 0.
  std::optional<std::int32_t> ProjectNumber(std::string_view name) override {
    Project* project = GetCurrentProject();
    if (!project) return std::nullopt;
    return TruncateToInt32(project->ReadNumberProperty(name));
  }
  void DeliverControlNotify(host::WindowId control, std::uint32_t code) override {
    DisplayState* display = GetDisplayState();
    if (!display) return;
    const auto keep = display->Keep();
    display->DeliverControlNotify(control, static_cast<std::uint16_t>(code));
  }
  std::int64_t ControlColors(host::WindowId control) override {
    DisplayState* display = GetDisplayState();
    vantora::ControlColors colours;
    // The result 0 stands for no colours: no display state, no project, or a control that the
    // display state does not answer for.
    if (!display || !GetCurrentProject() || !display->GetControlColors(control, colours)) return 0;
    return host::PackControlColors(colours.text, colours.background.colour);
  }
};

}  // namespace

// Each window gets its own companion, while the host and the listener are single statics. They are
// static because just their addresses are handed over, which must stay valid after this function
// returns.
void InstallDisplayStates() {
  SetWindowCompanionFactory([](std::int32_t, std::int32_t) { return std::make_shared<DisplayCompanion>(); });
  static DisplayStateHost host;
  SetDisplayHost(&host);
  static DisplayListener listener;
  SetPresentationListener(&listener);
}

// Case is ignored. Only the text before the first star counts, and what follows it is not
// compared: "But*on" matches "Button2" and also "Butter". A lone "*" matches every name. The whole
// text is compared first, so a name that itself contains a star can be given literally.
bool NameMatchesPattern(std::string_view name, std::string_view pattern) {
  if (TextsEqualNoCase(name, pattern)) return true;
  const std::size_t star = pattern.find('*');
  if (star == std::string_view::npos) return false;
  const std::string_view prefix = pattern.substr(0, star);
  return name.size() >= prefix.size() && TextsEqualNoCase(name.substr(0, prefix.size()), prefix);
}

}  // namespace vantora
