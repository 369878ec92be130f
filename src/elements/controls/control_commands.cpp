/*
 * Carries out script commands by looking up a displayed view, checking its class and handing it
 * the arguments from the script's frame. Commands other than the list loop finish in one call.
 * CmdListboxLoop assigns the first item and pushes a block frame, and ListboxLoopStep supplies the
 * later items, finding the view anew each time. The variables in the frame are table indices,
 * through which results are written back.
 */
#include "elements/controls/control_commands.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/number.h"
#include "core/status_log.h"
#include "elements/controls/combo_box_view.h"
#include "elements/controls/edit_box_view.h"
#include "elements/controls/list_box_view.h"
#include "elements/menus/menu_box_view.h"
#include "elements/shapes/progress_bar_view.h"
#include "elements/sliders/picture_slider_view.h"
#include "presentation/display_state.h"
#include "presentation/element.h"
#include "presentation/screen_commands.h"
#include "script/runtime/script.h"

namespace vantora {

namespace {

// The displayed view of the name and type, of the class that type makes; null after the warning.
template <typename View>
View* FindView(Script& script, const char* typeName) {
  // The first string argument is the element's name, so a command's own text follows at index 1.
  // The cast turns a view of another class into null, so callers need a single test for both
  // cases.
  return dynamic_cast<View*>(FindDisplayedView(script.Frame().strings[0], typeName));
}

std::int32_t Integer(float value) { return TruncateToLow32(value); }

// A list loop's view, found again at every pass through its element, since the body may remove it.
ListBoxView* LoopView(Script::BlockFrame& loop) {
  DisplayState* display = GetDisplayState();
  // The frame holds the element and not the view, so a view removed by the body shows up as null
  // here instead of as a dangling pointer.
  auto* element = dynamic_cast<Element*>(loop.object.Get());
  if (!display || !element) return nullptr;
  ElementView* view = display->FindViewByElement(*element);
  return view && !view->Undisplayed() ? dynamic_cast<ListBoxView*>(view) : nullptr;
}

// Moves the loop on by one item and tells whether there was one. It assigns both variables only
// when there is an item, so after the loop they still hold the values of the last pass.
bool ListboxLoopStep(Script& script) {
  Script::BlockFrame& loop = script.InnermostBlockFrame();
  ListBoxView* view = LoopView(loop);
  std::optional<String> item;
  if (view) {
    const auto keep = view->KeepAlive();
    item = view->NextSelectedItem();
  }
  // A box that is gone and a selection that is used up both arrive here without an item, and both
  // end the loop.
  if (!item) {
    script.EndLoopWalk();
    return false;
  }
  const std::int32_t result = loop.variables[0];
  const std::int32_t counter = loop.variables[1];
  const std::int32_t pass = script.NextLoopPass(loop);
  script.Table().AssignString(result, *item);
  script.Table().AssignNumber(counter, static_cast<float>(pass));
  return true;
}

// Adapts the step to the callback that PushLoopBlock takes; the result is not needed, because the
// step ends the walk itself.
void ListboxLoopNext(Script& script) { ListboxLoopStep(script); }

}  // namespace

void CmdTextbox(Script& script) {
  ElementView* view = GetElementViewArgument("Text", script);
  if (!view) return;
  const auto keep = view->KeepAlive();
  const Ref<Element> element(&view->GetElement());
  // The element may be given by name or as an object, so the text is taken as the last string and
  // not from a fixed index. It is written before the view is shown again, so that Display reads
  // the new text.
  element->WriteStringProperty("text", script.Frame().strings.back());
  // The old text is erased before the new one is drawn, since a shorter text would not cover it.
  // The view and its element are held throughout, and a view that counts as undisplayed after the
  // erase is not shown again.
  view->Undisplay(true);
  if (!view->Undisplayed()) view->Display();
}

void CmdEditbox(Script& script) {
  auto* view = dynamic_cast<EditBoxView*>(GetElementViewArgument("Edit Box", script));
  if (view) view->SetText(script.Frame().strings.back());
}

void CmdCombobox(Script& script) {
  if (auto* view = FindView<ComboBoxView>(script, "Combo Box")) view->SetText(script.Frame().strings[1]);
}

void CmdComboboxAdd(Script& script) {
  if (auto* view = FindView<ComboBoxView>(script, "Combo Box")) view->AddItem(script.Frame().strings[1]);
}

void CmdComboboxReset(Script& script) {
  if (auto* view = FindView<ComboBoxView>(script, "Combo Box")) view->Reset();
}

void CmdMenuboxAdd(Script& script) {
  if (auto* view = FindView<MenuBoxView>(script, "Menu Box")) view->AddItem(script.Frame().strings[1]);
}

void CmdSliderPosition(Script& script) {
  if (auto* view = FindView<PictureSliderView>(script, "Picture Slider")) {
    const auto keep = view->KeepAlive();
    view->SetFraction(script.Frame().numbers[0]);
  }
}

void CmdProgressPosition(Script& script) {
  const ArgumentFrame& frame = script.Frame();
  if (auto* view = FindView<ProgressBarView>(script, "Progress Bar"))
    view->SetPosition(Integer(frame.numbers[0]), Integer(frame.numbers[1]));
}

void CmdListboxAdd(Script& script) {
  auto* view = FindView<ListBoxView>(script, "List Box");
  if (!view) return;
  const ArgumentFrame& frame = script.Frame();
  const std::int32_t index = view->AddItem(frame.strings[1]);
  // The variable is optional: the item is added either way, and its index is stored only when the
  // script asked for it.
  if (!frame.variables.empty()) script.Table().AssignNumber(frame.variables[0], static_cast<float>(index));
}

void CmdListboxSelect(Script& script) {
  const ArgumentFrame& frame = script.Frame();
  if (auto* view = FindView<ListBoxView>(script, "List Box"))
    view->SelectText(frame.strings[1], Integer(frame.numbers[0]));
}

void CmdListboxSelectPosition(Script& script) {
  const ArgumentFrame& frame = script.Frame();
  // The second number is a switch: zero clears the selection at that position, anything else sets
  // it.
  if (auto* view = FindView<ListBoxView>(script, "List Box"))
    view->SetSelection(Integer(frame.numbers[0]), Integer(frame.numbers[1]) != 0);
}

void CmdListboxReset(Script& script) {
  if (auto* view = FindView<ListBoxView>(script, "List Box")) view->Reset();
}

void CmdListboxTabs(Script& script) {
  auto* view = FindView<ListBoxView>(script, "List Box");
  if (!view) return;
  std::vector<std::int32_t> stops;
  for (float number : script.Frame().numbers) stops.push_back(Integer(number));
  view->SetTabs(stops);
}

void CmdListboxPosition(Script& script) {
  const ArgumentFrame& frame = script.Frame();
  auto* view = FindView<ListBoxView>(script, "List Box");
  // When the box is not displayed, the script's variable keeps its earlier value, so a script
  // cannot tell this from a real answer by the variable alone.
  if (!view) return;
  const std::int32_t state = view->GetSelectionState(Integer(frame.numbers[0]));
  script.Table().AssignNumber(frame.variables[0], static_cast<float>(state));
}

void CmdListboxLoop(Script& script) {
  const ArgumentFrame& frame = script.Frame();
  const std::int32_t result = frame.variables[0];
  const std::int32_t counter = frame.variables[1];
  const std::int32_t line = script.CurrentLine();
  const std::int32_t end = script.Current().blockEndLine;
  auto* view = FindView<ListBoxView>(script, "List Box");
  std::optional<String> first;
  if (view) {
    // The position of the walk lives in the view. Without the reset, a loop left halfway would
    // make the next one start in the middle of the selection.
    view->ResetLoop();
    first = view->NextSelectedItem();
  }
  // Not displayed, or nothing selected: the body is skipped, and both variables stay as they were.
  if (!first) {
    script.SetCurrentLine(end);
    return;
  }
  Script::BlockFrame& loop = script.PushLoopBlock(ListboxLoopNext);
  loop.variables = {result, counter};
  loop.object = Ref<Object>(&view->GetElement());
  // The first pass is already counted, since its item is assigned right here with counter 0. The
  // next step therefore gives the second item counter 1.
  loop.passes = 1;
  script.Table().AssignString(result, *first);
  script.Table().AssignNumber(counter, 0.0f);
  // The block ends on its own line, so there are no body lines to bring the script back for the
  // next pass, and the steps are made here. With A, B and C selected, the result ends as C and the
  // counter as 2, unless scripts must stop or CountStep refuses earlier.
  if (end == line) {
    while (!ScriptsMustStop() && ListboxLoopStep(script) && CountStep()) {
    }
  }
}

}  // namespace vantora
