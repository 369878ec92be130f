/*
 * Script commands that find, show, change and loop over the screens and elements of the current
 * project. BindScreenObjectOrName can fill the argument frame in two forms: an object in the first
 * place, or a name as the first string. Handlers tell the forms apart with HasObjectArgument,
 * fetch what they need through the Need and Argument helpers, which report what is absent, and
 * then pass the work to the display state, the project or the element. The three loop commands
 * share one set of templates that keep their position in the script's innermost block frame.
 */
#include "presentation/screen_commands.h"

#include <string>
#include <utility>

#include "core/memory.h"
#include "core/number.h"
#include "core/status_log.h"
#include "graphics/graphics_window.h"
#include "platform/window_system.h"
#include "presentation/actions.h"
#include "presentation/display_state.h"
#include "presentation/element.h"
#include "presentation/project.h"
#include "presentation/screen.h"
#include "script/compiler/token.h"
#include "script/runtime/expressions.h"
#include "script/runtime/script.h"
#include "script/runtime/symbol_table.h"

namespace vantora {

namespace {

// What a handler needs, reported when absent as the precondition would have.
DisplayState* NeedDisplay() {
  // Callers stop on null without a message of their own, since the error has been reported here.
  if (DisplayState* display = GetDisplayState()) return display;
  ReportError("Presentation window required");
  return nullptr;
}
Screen* NeedSelectedScreen() {
  DisplayState* display = GetDisplayState();
  // A missing display state gives the same message as a display without a selected screen, so a
  // caller that gets a screen may use GetDisplayState without another check.
  if (display && display->GetSelectedScreen()) return display->GetSelectedScreen();
  ReportError("Screen not selected");
  return nullptr;
}
Project* NeedProject() {
  if (Project* project = GetCurrentProject()) return project;
  ReportError("Project required");
  return nullptr;
}

bool HasObjectArgument(const ArgumentFrame& frame) { return !frame.objects.empty(); }

// The screen the command names: its object, or the project's screen of that name (FindScreen reports).
Screen* ScreenArgument(const ArgumentFrame& frame) {
  // The object form needs no project, so a screen that belongs to none can be named this way.
  if (HasObjectArgument(frame)) return ObjectArgument<Screen>(frame, 0, "Screen");
  Project* project = NeedProject();
  return project ? project->FindScreen(frame.strings[0]) : nullptr;
}

void ReportElementNotFound(std::string_view name, const Screen& screen) {
  // The message is put together in pieces that carry no handle: BeginError opens it and
  // AppendAndShow completes it, so no other report may start in between.
  BeginError("Element \"");
  AppendToMessage(name);
  AppendToMessage("\" not found in screen \"");
  AppendToMessage(screen.GetName());
  AppendAndShow("\"");
}

// The selected screen's element of that name; null after reporting.
Element* ScreenElement(std::string_view name) {
  Screen* screen = NeedSelectedScreen();
  if (!screen) return nullptr;
  if (Element* element = screen->FindElement(name)) return element;
  ReportElementNotFound(name, *screen);
  return nullptr;
}

// The element the command names: its object, or the selected screen's element of that name.
Element* ElementArgument(const ArgumentFrame& frame) {
  if (HasObjectArgument(frame)) return ObjectArgument<Element>(frame, 0, "Element");
  return ScreenElement(frame.strings[0]);
}

void WarnNotDisplayed(std::string_view name, const char* typeName) {
  // In player mode the call has no effect at all. A handler that must register a failure there has
  // to do so itself, as CmdGetDisplayElement does.
  if (IsPlayerMode()) return;
  BeginWarning("Element \"");
  AppendToMessage(name);
  // The closing quote of the name comes with the next piece. With a type the text reads: Element
  // "a" of type "b" not currently displayed; without one the middle part is dropped.
  if (typeName) {
    AppendToMessage("\" of type \"");
    AppendToMessage(typeName);
  }
  AppendAndShow("\" not currently displayed");
}

void ReportNotDisplayed(const Element& element) {
  BeginError("Element \"");
  AppendToMessage(element.GetName());
  AppendAndShow("\" not currently displayed");
}

std::int32_t Mode(float value) { return TruncateToLow32(value); }

// A control code from a script; nothing outside 1 to 8.
bool ToCommand(float value, ViewCommand& out) {
  const std::int32_t code = Mode(value);
  // The check keeps the cast within the codes accepted here. For 0 or 9 the result is false and
  // out stays unwritten, so callers must not read their command before they have seen true.
  if (code < 1 || code > 8) return false;
  out = static_cast<ViewCommand>(code);
  return true;
}

void CommandByName(Script& script, ViewCommand command) {
  if (DisplayState* display = NeedDisplay()) display->ApplyCommandByName(script.Frame().strings[0], command);
}

// The loops: the collection is read again at every pass, so that items added meanwhile are visited.
enum class LoopKind { kScreens, kElements, kProperties };

std::int32_t LoopSize(LoopKind kind, Object& collection) {
  // A property loop counts the object's own properties; the other two kinds count its children.
  return kind == LoopKind::kProperties ? static_cast<std::int32_t>(collection.Properties().size())
                                       : collection.GetChildCount();
}

void AssignLoopItem(Script& script, LoopKind kind, Object& collection, std::int32_t index) {
  const Script::BlockFrame& loop = script.InnermostBlockFrame();
  // Both slots are copied out of the block frame before the table is written to.
  const std::int32_t result = loop.variables[0];
  const std::int32_t counter = loop.variables[1];
  if (kind == LoopKind::kProperties) {
    // The item of a property loop is the property's name, not its value. The index must be below
    // the current size, which both callers check first.
    const String name = collection.Properties()[static_cast<std::size_t>(index)].first;
    script.Table().AssignString(result, name);
  } else {
    script.Table().AssignObject(result, collection.GetChild(index));
  }
  script.Table().AssignNumber(counter, static_cast<float>(index));
}

template <LoopKind kind>
bool CollectionLoopStep(Script& script) {
  Script::BlockFrame& loop = script.InnermostBlockFrame();
  // A reference of its own keeps the collection alive for this step, whatever becomes of the block
  // frame.
  const Ref<Object> collection = loop.object;
  // The number of passes begun is also the index of the next item: StartCollectionLoop hands out
  // item 0 and sets passes to 1, so the first step takes item 1.
  const std::int32_t index = loop.passes;
  // The size is asked anew here, so a collection that has shrunk ends the loop early. The ending
  // step assigns nothing, which leaves the item and counter of the last pass in the variables.
  if (!collection || index >= LoopSize(kind, *collection)) {
    script.EndLoopWalk();
    return false;
  }
  script.NextLoopPass(loop);
  AssignLoopItem(script, kind, *collection, index);
  return true;
}

template <LoopKind kind>
void CollectionLoopEnd(Script& script) {
  // Registered with the loop block as its end handler; the step itself ends the walk, so its
  // result is not needed here.
  CollectionLoopStep<kind>(script);
}

template <LoopKind kind>
void StartCollectionLoop(Script& script, Object* collection) {
  const ArgumentFrame& frame = script.Frame();
  const std::int32_t result = frame.variables[0];
  const std::int32_t counter = frame.variables[1];
  const std::int32_t line = script.CurrentLine();
  const std::int32_t end = script.Current().blockEndLine;
  // A null collection is treated like an empty one, so callers can pass on the result of a failed
  // lookup: the body is skipped and the script goes on from the end line.
  if (!collection || LoopSize(kind, *collection) == 0) {
    script.SetCurrentLine(end);  // the body is skipped; both variables stay as they were
    return;
  }
  Script::BlockFrame& loop = script.PushLoopBlock(CollectionLoopEnd<kind>);
  loop.variables = {result, counter};
  // The block holds a reference, so the collection outlives a script variable that is reassigned
  // inside the loop body.
  loop.object = Ref<Object>(collection);
  loop.passes = 1;
  AssignLoopItem(script, kind, *collection, 0);
  if (end == line) {
    // A loop without a body still runs its passes.
    while (!ScriptsMustStop() && CollectionLoopStep<kind>(script) && CountStep()) {
    }
  }
}

// The object held by the one variable an "&" argument is written as, or null.
Object* SingleObjectTerm(Script& script, const BindPlan::Step& step) {
  // Only a lone term can stand for an object. As soon as text or a second variable is joined to
  // it, the argument has several items and is evaluated as a string.
  if (step.text.items.size() != 1) return nullptr;
  const StringItem& item = step.text.items[0];
  std::int32_t slot = -1;
  // A bare variable can come in two shapes: as a number expression with a single load and no
  // operations, or as a string variable without suffix and edits. Anything else leaves the slot at
  // -1.
  if (item.kind == StringItem::Kind::kNumber && item.number && item.number->ops.empty() &&
      item.number->loads.size() == 1 && item.number->loads[0].kind == NumberExpr::LoadKind::kVariable) {
    slot = item.number->loads[0].slot;
  } else if (item.kind == StringItem::Kind::kVariable && item.variable &&
             item.variable->suffix == ObjectTerm::Suffix::kNone && item.edits.empty()) {
    slot = item.variable->slot;
  }
  // The kind is asked for when the command runs, so the same script line can pass an object at one
  // time and a name at another.
  if (slot < 0 || script.Table().ResolveKind(slot) != SymbolKind::kObject) return nullptr;
  return script.Table().GetObject(slot);
}

}  // namespace

// Fills the frame for commands that take a screen or an element by object or by name. If the first
// string argument is a single variable that holds an object, the object goes into the frame's
// objects and the remaining strings and numbers are evaluated here. Otherwise the ordinary
// evaluation does everything. In the object form the first string is absent, so later strings move
// down by one place.
bool BindScreenObjectOrName(Script& script) {
  const BindPlan& plan = script.Current().plan;
  Object* object = nullptr;
  for (const BindPlan::Step& step : plan.steps) {
    if (step.code == element::kString) {
      object = SingleObjectTerm(script, step);
      // Only the first string argument can be the object, so the search ends here whether it held
      // one or not.
      break;
    }
  }
  if (!object) return script.EvaluateArguments();
  // Evaluating the other arguments must not cost the object its last reference.
  const Ref<Object> keep(object);
  ArgumentFrame& frame = script.FreshFrame();
  frame.Reset();
  frame.MarkRareLists();
  bool objectPlaced = false;
  for (const BindPlan::Step& step : plan.steps) {
    if (step.code == element::kString && !objectPlaced) {
      frame.objects.push_back(keep);
      objectPlaced = true;
    } else if (step.code == element::kString) {
      String text;
      // A failed evaluation leaves the frame partly filled; false tells the caller not to use it.
      if (!step.text.Evaluate(script, text)) return false;
      frame.strings.push_back(std::move(text));
    } else if (step.code == element::kNumber) {
      float value = 0.0f;
      if (!step.number.Evaluate(script, value)) return false;
      frame.numbers.push_back(value);
    }
  }
  return true;
}

void CmdScreenLoop(Script& script) {
  Project* project = NeedProject();
  // Without a project the error is reported and the null makes the loop skip its body.
  StartCollectionLoop<LoopKind::kScreens>(script, project);
}

void CmdElementLoop(Script& script) {
  Screen* screen = ObjectArgument<Screen>(script.Frame(), 0, "Screen");
  StartCollectionLoop<LoopKind::kElements>(script, screen);
}

void CmdPropertyLoop(Script& script) {
  Object* object = script.Frame().CheckObjectType(0);
  StartCollectionLoop<LoopKind::kProperties>(script, object);
}

void CmdGetProject(Script& script) {
  if (Project* project = NeedProject()) script.Table().AssignObject(script.Frame().variables[0], project);
}

void CmdNewScreen(Script& script) {
  // The local reference keeps the new screen alive across the assignment. Nothing here adds the
  // screen to a project.
  Ref<Screen> screen(new Screen);
  script.Table().AssignObject(script.Frame().variables[0], screen.Get());
}

void CmdGetScreen(Script& script) {
  const ArgumentFrame& frame = script.Frame();
  Screen* screen = nullptr;
  // Without a name the selected screen is meant, with a name the project's screen. When neither is
  // found, the variable keeps its value.
  if (frame.strings.empty()) {
    screen = NeedSelectedScreen();
  } else if (Project* project = NeedProject()) {
    screen = project->FindScreen(frame.strings[0]);
  }
  if (screen) script.Table().AssignObject(frame.variables[0], screen);
}

void CmdSelectScreen(Script& script) {
  DisplayState* display = NeedDisplay();
  if (!display) return;
  if (Screen* screen = ScreenArgument(script.Frame())) display->SelectScreen(screen);
}

void CmdGotoScreen(Script& script) {
  const ArgumentFrame& frame = script.Frame();
  // Display state and project are both checked before the argument is looked at, so their errors
  // come first.
  if (!NeedDisplay()) return;
  Project* project = NeedProject();
  if (!project) return;
  if (!HasObjectArgument(frame)) {
    project->GotoScreenByName(frame.strings[0]);
  } else if (Screen* screen = ObjectArgument<Screen>(frame, 0, "Screen")) {
    project->GotoScreen(screen);
  }
}

void CmdDisplayScreen(Script& script) {
  const ArgumentFrame& frame = script.Frame();
  if (!NeedDisplay()) return;
  Project* project = NeedProject();
  if (!project) return;
  if (!HasObjectArgument(frame)) {
    project->DisplayScreenByName(frame.strings[0]);
  } else if (Screen* screen = ObjectArgument<Screen>(frame, 0, "Screen")) {
    // The screen may be held by nothing but a script variable, so a reference is kept until the
    // call returns.
    const Ref<Screen> keep(screen);
    project->DisplayScreenObject(screen);
  }
}

void CmdOverlayScreen(Script& script) {
  const ArgumentFrame& frame = script.Frame();
  if (!NeedDisplay()) return;
  Project* project = NeedProject();
  if (!project) return;
  if (!HasObjectArgument(frame)) {
    project->OverlayScreenByName(frame.strings[0]);
  } else if (Screen* screen = ObjectArgument<Screen>(frame, 0, "Screen")) {
    // Keeps the screen alive for the whole call, even if its variable changes meanwhile.
    const Ref<Screen> keep(screen);
    project->OverlayScreen(screen);
  }
}

void CmdUndisplayScreen(Script& script) {
  DisplayState* display = NeedDisplay();
  if (!display) return;
  if (Screen* screen = ScreenArgument(script.Frame())) {
    // Taking the views away may release other references to the screen; this one lasts until the
    // call is over.
    const Ref<Screen> keep(screen);
    display->UndisplayScreenViews(screen, true, false);
  }
}

void CmdNewElement(Script& script) {
  const ArgumentFrame& frame = script.Frame();
  // The element is made from the first string alone and belongs to no screen yet; the variable
  // receives it.
  Ref<Element> element(new Element(frame.strings[0]));
  script.Table().AssignObject(frame.variables[0], element.Get());
}

void CmdGetCallingElement(Script& script) {
  if (!NeedSelectedScreen()) return;
  // Asked for without a report, so a missing project ends in the same message as a missing calling
  // element.
  Project* project = GetCurrentProject();
  Element* element = project ? project->CallingElement() : nullptr;
  if (!element) {
    ReportError("Procedure was not called by an element");
    return;
  }
  script.Table().AssignObject(script.Frame().variables[0], element);
}

void CmdGetElement(Script& script) {
  const ArgumentFrame& frame = script.Frame();
  if (Element* element = ScreenElement(frame.strings[0])) script.Table().AssignObject(frame.variables[0], element);
}

void CmdGetDisplayElement(Script& script) {
  const ArgumentFrame& frame = script.Frame();
  if (!NeedSelectedScreen()) return;
  // The display state exists here, because NeedSelectedScreen found the screen through it.
  ElementView* view = GetDisplayState()->FindViewByName(frame.strings[0], nullptr);
  if (!view) {
    WarnNotDisplayed(frame.strings[0], nullptr);
    CountError();  // stops the script in player mode too, where nothing is shown
    return;
  }
  // The variable receives the element behind the view, not the view itself.
  script.Table().AssignObject(frame.variables[0], &view->GetElement());
}

void CmdDisplayElement(Script& script) {
  const ArgumentFrame& frame = script.Frame();
  DisplayState* display = NeedDisplay();
  if (!display) return;
  // A name is passed to the display state as it stands, without a lookup in the selected screen;
  // an object is displayed directly.
  if (!HasObjectArgument(frame)) {
    display->DisplayElementsByName(frame.strings[0]);
  } else if (Element* element = ObjectArgument<Element>(frame, 0, "Element")) {
    const Ref<Element> keep(element);
    element->Display();
  }
}

void CmdUndisplayElement(Script& script) {
  const ArgumentFrame& frame = script.Frame();
  DisplayState* display = NeedDisplay();
  if (!display) return;
  if (!HasObjectArgument(frame)) {
    // The name form goes through the general command path with the erasing kind of undisplay, to
    // match the erase asked for in the object form.
    display->ApplyCommandByName(frame.strings[0], ViewCommand::kUndisplayErase);
  } else if (Element* element = ObjectArgument<Element>(frame, 0, "Element")) {
    const Ref<Element> keep(element);
    element->UndisplayWithErase(true);
  }
}

void CmdUndisplayAll(Script&) {
  if (DisplayState* display = NeedDisplay()) display->UndisplayAll(true, false);
}

void CmdControlScreen(Script& script) {
  const ArgumentFrame& frame = script.Frame();
  DisplayState* display = NeedDisplay();
  if (!display) return;
  Screen* screen = ScreenArgument(frame);
  ViewCommand command;
  // The screen was looked up first, so a wrong screen is reported even when the code is out of
  // range. A code outside 1 to 8 has no effect and gives no message.
  if (screen && ToCommand(frame.numbers[0], command)) {
    const Ref<Screen> keep(screen);
    display->ApplyCommandToScreen(screen, command);
  }
}

void CmdControlElement(Script& script) {
  const ArgumentFrame& frame = script.Frame();
  DisplayState* display = NeedDisplay();
  if (!display) return;
  ViewCommand command;
  // The code is checked before the element here, so with a code such as 9 a wrong element goes
  // unreported as well.
  if (!ToCommand(frame.numbers[0], command)) return;
  if (!HasObjectArgument(frame)) {
    display->ApplyCommandByName(frame.strings[0], command);
  } else if (Element* element = ObjectArgument<Element>(frame, 0, "Element")) {
    const Ref<Element> keep(element);
    display->ApplyCommandToElement(*element, command);
  }
}

void CmdControlAll(Script& script) {
  DisplayState* display = NeedDisplay();
  ViewCommand command;
  if (display && ToCommand(script.Frame().numbers[0], command)) display->ApplyCommandToAll(command);
}

void CmdShowElement(Script& script) { CommandByName(script, ViewCommand::kShow); }
void CmdHideElement(Script& script) { CommandByName(script, ViewCommand::kHide); }
void CmdPlayElement(Script& script) { CommandByName(script, ViewCommand::kPlay); }
void CmdStopElement(Script& script) { CommandByName(script, ViewCommand::kStop); }

void CmdEnableElement(Script& script) {
  // Only exactly 0 disables.
  CommandByName(script, script.Frame().numbers[0] == 0 ? ViewCommand::kDisable : ViewCommand::kEnable);
}

void CmdEnableAll(Script& script) {
  if (DisplayState* display = NeedDisplay()) {
    // Any value but 0 enables: 1, -1 and 0.5 all do the same.
    display->ApplyCommandToAll(script.Frame().numbers[0] == 0 ? ViewCommand::kDisable : ViewCommand::kEnable);
  }
}

void CmdStopAll(Script&) {
  if (DisplayState* display = NeedDisplay()) display->ApplyCommandToAll(ViewCommand::kStop);
}

void CmdElementSetColor(Script& script) {
  const ArgumentFrame& frame = script.Frame();
  const bool byObject = HasObjectArgument(frame);
  // Only the object form needs this check. The name form looks in the selected screen, which
  // cannot be found without a display state.
  if (byObject && !NeedDisplay()) return;
  Element* element = ElementArgument(frame);
  if (!element) return;
  // The property is the first string of the object form, the second of the name form.
  const String& property = frame.strings[byObject ? 0 : 1];
  static constexpr const char* kParts[] = {"_red", "_green", "_blue"};
  for (std::size_t i = 0; i < 3; ++i) {
    // One value is written per suffix: the property "back" with 255, 128, 0 gives "back_red" 255,
    // "back_green" 128 and "back_blue" 0.
    element->WriteNumberProperty(std::string(property) + kParts[i], frame.numbers[i]);
  }
}

void CmdElementPositionSize(Script& script) {
  const ArgumentFrame& frame = script.Frame();
  if (HasObjectArgument(frame) && !NeedDisplay()) return;
  Element* element = ElementArgument(frame);
  if (!element) return;
  static constexpr const char* kNames[] = {"xpos", "ypos", "xlen", "ylen"};
  for (std::size_t i = 0; i < 4; ++i) {
    // Each kind has its own value for "leave unchanged": -1 for the positions and 0 for the sizes.
    // The numbers -1, 50, 0, 20 write only "ypos" 50 and "ylen" 20. A position of -1 or a size of
    // 0 therefore cannot be written with this command.
    const float unset = i < 2 ? -1.0f : 0.0f;
    if (frame.numbers[i] != unset) element->WriteNumberProperty(kNames[i], frame.numbers[i]);
  }
}

void CmdElementCollision(Script& script) {
  const ArgumentFrame& frame = script.Frame();
  Element* element = ElementArgument(frame);
  if (!element) return;
  const bool inside = element->ContainsPoint(TruncateToLow32(frame.numbers[0]), TruncateToLow32(frame.numbers[1]));
  // The answer is 1 or 0. When the element is not found, the handler has already returned and the
  // variable keeps its old value.
  script.Table().AssignNumber(frame.variables[0], inside ? 1.0f : 0.0f);
}

void CmdSetCondition(Script& script) {
  Project* project = GetCurrentProject();
  // Without a project nothing happens and nothing is reported; only a negative result from
  // SetFlags is an error.
  if (project && project->SetFlags(script.Frame().strings[0]) < 0) ReportError("Code syntax");
}

void CmdElementAction(Script& script) {
  if (!NeedDisplay() || !NeedProject()) return;
  RunActions(nullptr, script.Frame().strings[0], nullptr);
}

void CmdUpdateScreen(Script&) {
  DisplayState* display = NeedDisplay();
  if (!display) return;
  // Views whose condition has failed go first, so that the pending elements are displayed after
  // they are gone.
  display->UndisplayFailedConditions();
  display->DisplayPendingElements();
}

void CmdSetFocus(Script& script) {
  if (!NeedDisplay()) return;
  // An element that is not displayed leads to a warning at most, and the focus stays where it is.
  if (ElementView* view = FindDisplayedView(script.Frame().strings[0], nullptr)) FocusElementWindow(*view);
}

void CmdNextFocus(Script&) {
  if (DisplayState* display = NeedDisplay()) display->FocusNext();
}

void CmdPreviousFocus(Script&) {
  if (DisplayState* display = NeedDisplay()) display->FocusPrevious();
}

void CmdResetFocus(Script&) {
  if (!NeedDisplay()) return;
  // The focus goes to the graphics window itself; when there is none, nothing changes.
  if (const host::WindowId window = CurrentGraphicsWindowHandle()) host::SetFocusWindow(window);
}

void CmdLoadProject(Script& script) {
  if (Project* project = NeedProject()) project->MergeFile(script.Frame().strings[0]);
}

void CmdUnloadScreen(Script& script) {
  // The history, the next screen and the views hold their own references, so a screen removed here lives
  // on until the last of them lets it go.
  if (Project* project = NeedProject()) project->RemoveChildrenNamed(script.Frame().strings[0]);
}

void CmdActiveInput(Script&) {
  if (DisplayState* display = NeedDisplay()) display->RunUntilScreenEnds(true);
}

namespace {

// The factory made the view from the element's last type name: an element that also lists the type among
// others shows a view of another class, and does not count as displayed for it.
bool ViewIsOfType(ElementView* view, const char* typeName) {
  // A null type name accepts whatever view was found; a null view is refused in both cases.
  return view && (!typeName || view->GetElement().TypeName() == std::string_view(typeName));
}

}  // namespace

// Finds the view of a displayed element by name. A missing display state is treated like a missing
// view: a warning outside player mode and null, without an error being counted here.
ElementView* FindDisplayedView(std::string_view name, const char* typeName) {
  DisplayState* display = GetDisplayState();
  ElementView* view = display ? display->FindViewByName(name, typeName) : nullptr;
  if (!ViewIsOfType(view, typeName)) {
    WarnNotDisplayed(name, typeName);
    return nullptr;
  }
  return view;
}

ElementView* GetElementViewArgument(const char* typeName, Script& script) {
  const ArgumentFrame& frame = script.Frame();
  // The two forms differ in how they fail: a name that is not displayed gives a warning, an object
  // that is not displayed gives an error.
  if (!HasObjectArgument(frame)) return FindDisplayedView(frame.strings[0], typeName);
  auto* element = ObjectArgument<Element>(frame, 0, "Element");
  if (!element) return nullptr;
  // This asks whether the type is among those the element lists. The check on the view further
  // down is stricter, so an element can pass here and still be reported as not displayed.
  if (typeName && !element->IsType(typeName)) {
    BeginError("Element \"");
    // The message names the type the element has, set against the type that was expected.
    AppendToMessage(element->TypeName());
    AppendToMessage("\" was given where \"");
    AppendToMessage(typeName);
    AppendAndShow("\" was expected");
    return nullptr;
  }
  DisplayState* display = GetDisplayState();
  ElementView* view = display ? display->FindViewByElement(*element) : nullptr;
  if (!ViewIsOfType(view, typeName)) {
    ReportNotDisplayed(*element);
    return nullptr;
  }
  return view;
}

}  // namespace vantora
