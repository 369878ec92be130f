// Edit, list and combo boxes placed on a presentation window: child windows of the window layer whose toolkit
// widget is the real control, so caret, selection, clipboard, undo and keyboard navigation work as users expect,
// off-screen too. A control takes its place at exact pixels; a drop-down combo box is as high as its closed
// field, its list opening below within the height given.
//
// The user's actions come back as messages. A notification is posted to the parent as WM_COMMAND (wParam 0,
// lParam = MakeLParam(control, code)), so that the procedure it reaches may destroy the control. Tab and Enter,
// where the control hands them on, come to the control's own procedure as WM_CHAR. Texts, items and selections
// set here never notify. Colours come from the parent: the control sends it WM_CTLCOLOR (lParam = the control)
// whenever RefreshControlColors is called, and an answer made by PackControlColors is applied.
//
// Texts cross this interface as Windows-1252, lines of a multi-line box separated by CR LF.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/display_types.h"
#include "platform/screen_surface.h"
#include "platform/window_system.h"

namespace vantora::host {

enum class ControlKind { kEdit, kList, kCombo };
enum class ComboMode { kSimple, kDropDown, kDropDownList };

struct EditStyle {
  bool readOnly = false;
  bool centre = false;
  bool right = false;
  bool password = false;  // masked in every style
  bool upperCase = false;
  bool lowerCase = false;
  bool multiline = false;
  bool wantReturn = false;   // Enter starts a new line of a multi-line box
  bool noWrap = false;       // lines scroll sideways instead of wrapping
  bool numbersOnly = false;  // only digits, '-', '.', 'e' and control characters; others beep
  std::int32_t limit = 0;    // characters the user may type; 0 = no limit
};

struct ListStyle {
  bool sorted = false;          // ignoring case
  bool integralHeight = false;  // the height shrinks to whole items
  bool multiColumn = false;
  bool multiSelect = false;  // a click selects one item, Shift or Ctrl extends
  bool notify = false;       // selection changes and double-clicks notify
};

struct ComboStyle {
  ComboMode mode = ComboMode::kSimple;
  bool sorted = false;
  bool integralHeight = false;  // a simple box's list shrinks to whole items
};

struct ControlSpec {
  ControlKind kind = ControlKind::kEdit;
  WindowId parent = 0;
  Rect bounds;  // in the parent's client coordinates; a combo box's includes its open list
  bool border = false;
  bool verticalScrollBar = false;  // always shown
  bool horizontalScrollBar = false;
  // Tab, and Enter, come to the procedure as WM_CHAR instead of going to the control.
  bool handsOnTab = false;
  bool handsOnEnter = false;
  EditStyle edit;
  ListStyle list;
  ComboStyle combo;
  WindowProc procedure;  // none: DefaultWindowProc
};

// Notification codes in the high word of lParam.
inline constexpr std::uint16_t kEditKillFocus = 0x0200;
inline constexpr std::uint16_t kListSelChange = 1;
inline constexpr std::uint16_t kListDoubleClick = 2;
inline constexpr std::uint16_t kListKillFocus = 5;
inline constexpr std::uint16_t kComboDoubleClick = 2;
inline constexpr std::uint16_t kComboKillFocus = 4;
inline constexpr std::uint16_t kComboSelEndOk = 9;

// The answer to WM_CTLCOLOR that gives the control its colours; 0 leaves them as they are.
constexpr std::int64_t PackControlColors(Rgb text, Rgb background) {
  const auto rgb = [](Rgb c) { return (std::int64_t{c.red} << 16) | (std::int64_t{c.green} << 8) | c.blue; };
  return (std::int64_t{1} << 48) | (rgb(text) << 24) | rgb(background);
}

// Makes the control, hidden, without taking the focus. 0 on failure (no parent, a size out of range).
WindowId CreateControlWindow(const ControlSpec& request);
bool IsControlWindow(WindowId window);
// Asks the parent for the colours (WM_CTLCOLOR) and applies them.
void RefreshControlColors(WindowId control);
bool SetControlFont(WindowId control, const FontSpec& font);

// The edit text (of a combo box: its field).
bool SetControlText(WindowId control, std::string_view text);
std::string ControlText(WindowId control);

// Items of list and combo boxes. Adding answers the item's index, in a sorted box its sorted place; -1 when
// the control has no items.
std::int32_t AddControlItem(WindowId control, std::string_view text);
std::int32_t ControlItemCount(WindowId control);
std::optional<std::string> ControlItemText(WindowId control, std::int32_t index);
bool ResetControlItems(WindowId control);
// The selected item of a single-selection box or a combo box, the item with the focus of a multiple-selection
// box; -1 for none.
std::int32_t ControlSelection(WindowId control);
std::int32_t ControlCaretIndex(WindowId control);
// Selects the first item that begins with the text, ignoring case; its index, or -1 when none does or the box
// takes several selections.
std::int32_t SelectControlPrefix(WindowId control, std::string_view text);
// Selects or deselects an item (-1: every item) of a multiple-selection box; false for other boxes.
bool SetControlItemSelected(WindowId control, std::int32_t index, bool selected);
// 1 selected, 0 not, -1 no such item.
std::int32_t ControlItemSelected(WindowId control, std::int32_t index);
// Tab stops in dialog units, a dialog unit being a quarter of an 8-pixel character.
bool SetControlTabStops(WindowId control, std::span<const std::int32_t> dialogUnits);
bool SetControlHorizontalExtent(WindowId control, std::int32_t pixels);

// What the user does, for plays and tests: a click on an item (with Shift or Ctrl held), a double-click, a
// choice from a combo box's list, typing.
bool ClickControlItem(WindowId control, std::int32_t index, bool shift = false, bool ctrl = false);
bool DoubleClickControlItem(WindowId control, std::int32_t index);
bool ChooseControlItem(WindowId control, std::int32_t index);
// Types the text as keys into the control, which gets the keyboard focus as a click would give it.
bool TypeIntoControl(WindowId control, std::string_view text);
bool PressControlKey(WindowId control, std::uint32_t virtualKey);
// Gives the control the focus as a click on it does.
bool ClickIntoControl(WindowId control);

}  // namespace vantora::host
