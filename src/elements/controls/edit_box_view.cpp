/*
 * Turns the element's properties into an edit control, fills it with the start text and passes the
 * wanted notifications on to a script procedure. The text lives in the control alone, so whatever
 * needs it must run while ControlWindow() is non-zero; Undisplay therefore notifies before the
 * base class takes the control down. Display, OnControlNotify and Undisplay can each enter a
 * script that removes the view.
 */
#include "elements/controls/edit_box_view.h"

#include "core/status_log.h"
#include "elements/element_reads.h"
#include "platform/window_system.h"
#include "presentation/element.h"
#include "presentation/play_state.h"

namespace vantora {

std::int32_t EditBoxView::Display() {
  PrepareDisplay();
  if (!IsRunning()) {
    DrawBackground();
    return 1;
  }
  Element& element = GetElement();
  const bool multiline = ReadFlag(element, "multiline");
  const bool right = ReadFlag(element, "right");
  host::ControlSpec request{.kind = host::ControlKind::kEdit,
                            .border = ReadFlag(element, "border"),
                            .verticalScrollBar = ReadFlag(element, "scrollbar")};
  request.edit = {.readOnly = ReadFlag(element, "read_only"),
                  .centre = ReadFlag(element, "centre"),
                  .right = right,
                  .password = ReadFlag(element, "password"),
                  .upperCase = ReadFlag(element, "upper_case"),
                  .lowerCase = ReadFlag(element, "lower_case"),
                  // "right" makes a box of many lines too, as the old control could align only those.
                  .multiline = multiline || right,
                  .wantReturn = multiline && !right,
                  .noWrap = !ReadFlag(element, "word_wrap"),
                  .numbersOnly = ReadFlag(element, "numerical"),
                  .limit = ReadInteger(element, "limit")};
  // A box of many lines that takes Enter as a new line is the plain control: Tab, Enter and numbers are its own.
  if (request.edit.wantReturn) {
    request.edit.numbersOnly = false;
  } else {
    // Reached with "right" set as well: multiline 1 and right 1 give many lines but wantReturn
    // false, so Enter is still handed on.
    request.handsOnTab = true;
    request.handsOnEnter = true;
  }
  if (!CreateControl(request)) {
    ReportError("Windows cannot open edit box");
    return 0;
  }
  // Set before start_procedure, so that the script can read or replace it.
  SetText(ReadText(element, "start_text").View());
  const auto keep = KeepAlive();
  const std::string name = element.GetName().Std();
  if (!CallProcedure("start_procedure", {name})) return 1;
  // The handle is read afresh, since a script has run since the control was made.
  if (ControlWindow() != 0) host::ShowHostWindow(ControlWindow(), host::ShowCommand::kShow);
  return 1;
}

void EditBoxView::OnControlNotify(std::uint16_t code) {
  if (!GetActiveScript()) return;
  Element& element = GetElement();
  const bool wanted = (code == kEnterPressed && ReadFlag(element, "enter_key")) ||
                      (code == host::kEditKillFocus && ReadFlag(element, "end_focus")) ||
                      (code == kElementRemoved && ReadFlag(element, "notify_close"));
  if (!wanted) return;
  // Name and text are copied into the arguments before the script starts, so it may remove the
  // box.
  CallProcedure("procedure", {element.GetName().Std(), GetText().Std()});
}

void EditBoxView::Undisplay(bool) {
  const auto keep = KeepAlive();
  OnControlNotify(kElementRemoved);
  // The parameter is not used: the base class is told to erase even when the caller passed false.
  ElementView::Undisplay(true);
}

void EditBoxView::SetText(std::string_view text) {
  if (ControlWindow() != 0) host::SetControlText(ControlWindow(), text);
}

// An empty answer means either an empty box or no control.
String EditBoxView::GetText() { return ControlWindow() != 0 ? String(host::ControlText(ControlWindow())) : String(); }

}  // namespace vantora
