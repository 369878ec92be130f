/*
 * Creates a list control from the element's properties and answers script commands by asking that
 * control directly. No items are kept in the view; its own field, loopPosition_, remembers where
 * the walk by NextSelectedItem goes on. The item methods test ControlWindow() first, so they can
 * also be called while no control exists. User choices arrive in OnControlNotify, which looks up
 * the item and calls the script procedure.
 */
#include "elements/controls/list_box_view.h"

#include <string>
#include <vector>

#include "core/status_log.h"
#include "elements/element_reads.h"
#include "platform/window_system.h"
#include "presentation/element.h"
#include "presentation/play_state.h"

namespace vantora {

namespace {

// The average character width of the system font, by which tab stops are counted.
constexpr std::int32_t kSystemCharWidth = 8;

}  // namespace

std::int32_t ListBoxView::Display() {
  PrepareDisplay();
  Element& element = GetElement();
  if (IsRunning()) {
    // Undoes the 1 that DrawBackground writes while nothing runs; the control draws itself now.
    element.WriteNumberProperty("repaint", 0);
    // One number serves twice: 400 asks for the bar and sets the horizontal extent to 400, while 0
    // leaves the bar to "multi_column" and sets no extent.
    const std::int32_t horizontal = ReadInteger(element, "horizontal_scrollbar");
    host::ControlSpec request{.kind = host::ControlKind::kList,
                              .border = ReadFlag(element, "border"),
                              // "scrollbar" 0 keeps the bar always there, disabled while not needed.
                              .verticalScrollBar = !ReadFlag(element, "scrollbar"),
                              .horizontalScrollBar = horizontal != 0 || ReadFlag(element, "multi_column"),
                              .handsOnTab = true};
    request.list = {.sorted = ReadFlag(element, "sorted"),
                    .integralHeight = ReadFlag(element, "integral"),
                    .multiColumn = ReadFlag(element, "multi_column"),
                    .multiSelect = ReadFlag(element, "multi_select"),
                    .notify = !ReadText(element, "procedure").Empty()};
    if (!CreateControl(request)) {
      ReportError("Windows cannot open list box");
      return 0;
    }
    host::ShowHostWindow(ControlWindow(), host::ShowCommand::kShow);
    if (horizontal != 0) host::SetControlHorizontalExtent(ControlWindow(), horizontal);
  } else {
    DrawBackground();
  }
  return 1;
}

void ListBoxView::OnControlNotify(std::uint16_t code) {
  Element& element = GetElement();
  const bool byDoubleClick = ReadFlag(element, "mode");
  if (code != (byDoubleClick ? host::kListDoubleClick : host::kListSelChange)) return;
  if (ReadText(element, "procedure").Empty() || ControlWindow() == 0) return;
  // A box of several selections has no single selected item, so the item with the caret stands for
  // the one the user acted on.
  const std::int32_t index = ReadFlag(element, "multi_select") ? host::ControlCaretIndex(ControlWindow())
                                                               : host::ControlSelection(ControlWindow());
  const std::optional<String> text = GetItemText(index);
  // An index that names no item ends here without a call.
  if (!text) return;
  CallProcedure("procedure", {element.GetName().Std(), text->Std(), static_cast<float>(index)});
}

std::int32_t ListBoxView::AddItem(std::string_view text) {
  const host::WindowId control = ControlWindow();
  if (control == 0) return -1;
  if (ReadFlag(GetElement(), "single_entries")) {
    const std::int32_t count = host::ControlItemCount(control);
    for (std::int32_t i = 0; i < count; ++i)
      if (host::ControlItemText(control, i) == text) return i;
  }
  return host::AddControlItem(control, text);
}

void ListBoxView::SelectText(std::string_view text, std::int32_t) {
  // Index 0 is a match, hence >= 0; a missing control ends in the same warning as a missing text.
  if (ControlWindow() != 0 && host::SelectControlPrefix(ControlWindow(), text) >= 0) return;
  BeginWarning("Selection not found: ");
  AppendAndShow(text);
}

void ListBoxView::SetSelection(std::int32_t index, bool state) {
  if (ControlWindow() != 0) host::SetControlItemSelected(ControlWindow(), index, state);
}

std::int32_t ListBoxView::GetSelectionState(std::int32_t index) {
  return ControlWindow() != 0 ? host::ControlItemSelected(ControlWindow(), index) : -1;
}

std::optional<String> ListBoxView::GetItemText(std::int32_t index) {
  if (ControlWindow() == 0) return std::nullopt;
  std::optional<std::string> text = host::ControlItemText(ControlWindow(), index);
  if (!text) return std::nullopt;
  return String(std::move(*text));
}

std::optional<String> ListBoxView::NextSelectedItem() {
  const host::WindowId control = ControlWindow();
  if (control == 0) return std::nullopt;
  const std::int32_t count = host::ControlItemCount(control);
  for (std::int32_t i = loopPosition_; i < count; ++i) {
    // Compared with 1 because -1, no such item, would also count as true.
    if (host::ControlItemSelected(control, i) != 1) continue;
    std::optional<String> text = GetItemText(i);
    if (!text) continue;
    // With items 1 and 3 of a list of four selected, the calls answer item 1 (position becomes 2),
    // item 3 (position becomes 4), then no text.
    loopPosition_ = i + 1;
    return text;
  }
  return std::nullopt;
}

void ListBoxView::SetTabs(std::span<const std::int32_t> pixels) {
  std::vector<std::int32_t> units;
  units.reserve(pixels.size());
  // Tab stops count in quarters of a character. Dividing first drops any part of a character: 20
  // pixels give 20 / 8 = 2, times 4 = 8 units, and 7 pixels give 0.
  for (std::int32_t p : pixels) units.push_back(p / kSystemCharWidth * 4);
  if (ControlWindow() != 0) host::SetControlTabStops(ControlWindow(), units);
}

void ListBoxView::Reset() {
  if (ControlWindow() != 0) host::ResetControlItems(ControlWindow());
}

}  // namespace vantora
