/*
 * Shows a Windows combo box while the presentation runs and a painted background otherwise.
 * Display creates the control and fills it from "choices"; the item and text methods work directly
 * on the control's window and check that it exists. Notifications from the control lead to the
 * element's procedure, which receives the same text that GetItemText gives to scripts.
 */
#include "elements/controls/combo_box_view.h"

#include <algorithm>
#include <optional>
#include <string>

#include "core/status_log.h"
#include "elements/element_reads.h"
#include "platform/window_system.h"
#include "presentation/element.h"
#include "presentation/play_state.h"

namespace vantora {

namespace {

constexpr std::int32_t kClosedHeight = 24;
constexpr std::size_t kItemTextLimit = 255;

host::ComboMode ModeOf(std::int32_t mode) {
  switch (mode) {
    case 1:
      return host::ComboMode::kDropDown;
    case 2:
      return host::ComboMode::kDropDownList;
    default:
      return host::ComboMode::kSimple;
  }
}

}  // namespace

host::Rect ComboBoxView::BackgroundRect() {
  host::Rect rect = GetRect();
  // The element's height includes the open list, so only the top 24 pixels are kept: a top of 100
  // gives a bottom of 124 for any "ylen".
  rect.bottom = rect.top + kClosedHeight;
  return rect;
}

std::int32_t ComboBoxView::Display() {
  PrepareDisplay();
  Element& element = GetElement();
  if (IsRunning()) {
    element.WriteNumberProperty("repaint", 0);
    host::ControlSpec request{.kind = host::ControlKind::kCombo,
                              .border = false,
                              // "scrollbar" 0 keeps the list's bar always there.
                              .verticalScrollBar = !ReadFlag(element, "scrollbar")};
    request.combo = {.mode = ModeOf(ReadInteger(element, "mode")),
                     .sorted = ReadFlag(element, "sorted"),
                     .integralHeight = ReadFlag(element, "integral")};
    if (!CreateControl(request)) {
      ReportError("Windows cannot open combo box");
      return 0;
    }
    host::ShowHostWindow(ControlWindow(), host::ShowCommand::kShow);
  } else {
    DrawBackground();
  }
  // The number of choices is not known beforehand, so the loop ends at the first line that does
  // not exist: three choices take four reads. AddItem checks for the control itself, so no
  // separate branch is needed here.
  for (std::int32_t line = 0;; ++line) {
    const std::optional<String> choice = element.GetPropertyLine("choices", line);
    if (!choice) break;
    AddItem(choice->View());
  }
  return 1;
}

void ComboBoxView::OnControlNotify(std::uint16_t code) {
  Element& element = GetElement();
  // Each kind of event needs its own flag: leaving the box needs "end_focus", while choosing or
  // double-clicking an item needs "selection". Other codes are ignored.
  const bool wanted =
      (code == host::kComboKillFocus && ReadFlag(element, "end_focus")) ||
      ((code == host::kComboSelEndOk || code == host::kComboDoubleClick) && ReadFlag(element, "selection"));
  if (!wanted || ReadText(element, "procedure").Empty()) return;
  CallProcedure("procedure", {element.GetName().Std(), GetItemText().Std()});
}

std::int32_t ComboBoxView::AddItem(std::string_view text) {
  // Without a control the result is -1, which cannot be mistaken for the position of an item.
  return ControlWindow() != 0 ? host::AddControlItem(ControlWindow(), text) : -1;
}

void ComboBoxView::SetText(std::string_view text) {
  if (ControlWindow() != 0) host::SetControlText(ControlWindow(), text);
}

String ComboBoxView::GetItemText() {
  const host::WindowId control = ControlWindow();
  if (control == 0) return {};
  const std::int32_t selected = host::ControlSelection(control);
  // A negative selection means that no item is chosen. The 255 limit applies to items only: a
  // 300-character item comes back as its first 255 characters, while typed text is not cut here.
  if (selected < 0) return String(host::ControlText(control));
  // An item that cannot be read yields an empty text rather than an error.
  std::string item = host::ControlItemText(control, selected).value_or(std::string());
  if (item.size() > kItemTextLimit) item.resize(kItemTextLimit);
  return String(std::move(item));
}

void ComboBoxView::Reset() {
  if (ControlWindow() != 0) host::ResetControlItems(ControlWindow());
}

}  // namespace vantora
