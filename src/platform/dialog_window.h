// Dialogs made of the toolkit's real controls: push buttons, check and radio boxes, edit, list and combo boxes,
// static texts, group boxes and frames, placed in dialog units. A dialog is a window of the window layer with
// its own procedure: it gets WM_INITDIALOG once its controls exist, and every notification of a control comes
// to it posted, as WM_COMMAND (wParam: control id in the low word, notification in the high word), so that a
// procedure may destroy the dialog from any of them.
//
// The keyboard belongs to the dialog while it has the focus: Tab and Shift+Tab move between the controls,
// Enter presses the focused push button or else the default one (else id 1), Escape sends id 2, and a letter
// marked with "&" in a control's text (with Alt, or alone outside an edit field) presses or focuses that
// control. None of these keys become messages of any other window.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display_types.h"
#include "platform/window_system.h"

namespace vantora::host {

enum class DialogControlKind {
  kPushButton,
  kDefaultPushButton,  // pressed by Enter when the focus is not on another push button
  kCheckBox,
  kRadioButton,  // consecutive radio buttons form one group
  kEdit,
  kPasswordEdit,  // an edit field that shows a mark for every character
  kListBox,
  kComboBox,
  kStaticText,
  kGroupBox,
  kFrame,  // a sunken frame with nothing in it, for something drawn there
};

// Notifications, in the high word of wParam.
inline constexpr std::uint32_t kBnClicked = 0;
inline constexpr std::uint32_t kLbnSelChange = 1;
inline constexpr std::uint32_t kLbnDblClk = 2;
inline constexpr std::uint32_t kCbnSelChange = 1;
inline constexpr std::uint32_t kCbnDblClk = 2;  // an item chosen from the list

struct DialogControlSpec {
  DialogControlKind kind = DialogControlKind::kStaticText;
  std::int32_t id = 0;
  std::string text;  // Windows-1252; "&" marks the mnemonic
  Rect rect;         // dialog units, in the dialog's client area
};

struct DialogSpec {
  WindowId owner = 0;  // 0: none
  std::string caption;
  bool titled = true;
  Rect rect;          // dialog units, relative to the owner's client area (to the screen without an owner)
  bool grey = false;  // light grey (192, 192, 192) but for edit and list boxes
  // A modal dialog disables its owner before WM_INITDIALOG (the procedure may enable it again) and enables it
  // again once the dialog is gone; run it with RunDialogWindow.
  bool modal = false;
  std::vector<DialogControlSpec> controls;
  WindowProc procedure;  // gets WM_INITDIALOG, WM_COMMAND, WM_ACTIVATE, WM_DESTROY...
};

// Makes the dialog with its controls, sends WM_INITDIALOG and shows it with the focus on its first control
// that takes it. 0 when it cannot be made.
WindowId CreateDialogWindow(const DialogSpec& request);
bool IsDialogWindow(WindowId dialog);
// Marks a modal dialog as ended with that result; RunDialogWindow then destroys it.
bool EndDialogWindow(WindowId dialog, std::int64_t result);
// Runs the dialog modally under RunModalLoop (timers and paint go on) with its owner disabled, until it is ended
// or destroyed, then destroys it and answers the result. Input to the owner passes only while the owner is
// enabled again. Nobody can answer without a display (and no driver): the dialog then ends at once with 2.
std::int64_t RunDialogWindow(WindowId dialog);
// Without a display, dialogs can be answered only when a driver is set. The driver is called with each dialog
// once it is shown; for plays and tests, which answer it with SendDialogKey.
void SetDialogDriver(std::function<void(WindowId dialog)> driver);
bool DialogsCanBeAnswered();

// A key as the user types it into the dialog, delivered to the control with the focus when the dialog next
// takes in input. typed is the Windows-1252 character, or -1.
struct DialogKey {
  std::uint32_t virtualKey = 0;
  std::int32_t typed = -1;
  bool shift = false;
  bool alt = false;
};
bool SendDialogKey(WindowId dialog, const DialogKey& key);
// Types each character of the text as a key.
bool SendDialogText(WindowId dialog, std::string_view text);
// The id of the control with the focus, or 0.
std::int32_t DialogFocusId(WindowId dialog);

// Controls, by dialog and control id; false (or nothing) for a control that does not exist.
bool SetDialogItemText(WindowId dialog, std::int32_t id, std::string_view text);
std::optional<std::string> DialogItemText(WindowId dialog, std::int32_t id);
bool SetDialogItemChecked(WindowId dialog, std::int32_t id, bool checked);
bool DialogItemChecked(WindowId dialog, std::int32_t id);
// Presses a button as a click would.
bool ClickDialogItem(WindowId dialog, std::int32_t id);

// List boxes. Items keep a value of the caller's beside their text.
bool ResetDialogList(WindowId dialog, std::int32_t id);
std::int32_t AddDialogListItem(WindowId dialog, std::int32_t id, std::string_view text, std::int64_t data);
std::int32_t DialogListCount(WindowId dialog, std::int32_t id);
std::int64_t DialogListItemData(WindowId dialog, std::int32_t id, std::int32_t index);
bool DialogListItemSelected(WindowId dialog, std::int32_t id, std::int32_t index);
bool SelectDialogListItem(WindowId dialog, std::int32_t id, std::int32_t index);
std::int32_t DialogListTopIndex(WindowId dialog, std::int32_t id);
bool SetDialogListTopIndex(WindowId dialog, std::int32_t id, std::int32_t index);
// One tab stop, in dialog units from the left edge.
bool SetDialogListTabStop(WindowId dialog, std::int32_t id, std::int32_t dialogUnits);
// A double-click on an item, as the user makes it.
bool DoubleClickDialogListItem(WindowId dialog, std::int32_t id, std::int32_t index);

// Combo boxes: an edit field over a list of choices.
bool ResetDialogCombo(WindowId dialog, std::int32_t id);
bool AddDialogComboItem(WindowId dialog, std::int32_t id, std::string_view text);
std::int32_t DialogComboCount(WindowId dialog, std::int32_t id);
// Chooses an item from the list as the user does, with its notification.
bool ChooseDialogComboItem(WindowId dialog, std::int32_t id, std::int32_t index);

// Dialog units to pixels of the dialog's client area.
Rect MapDialogRect(WindowId dialog, const Rect& dialogUnits);
// Fills a rectangle of the dialog's own surface (under its controls; a frame shows it through).
bool FillDialogRect(WindowId dialog, const Rect& pixels, Rgb colour);

}  // namespace vantora::host
