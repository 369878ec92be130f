/*
 * Holds the fixed layouts of the program's dialogs as constant tables and finds one by its name.
 * Each control array describes the inside of one dialog; kTemplates joins it to a name, caption,
 * title flag and rectangle, and the lookup walks that table. The entries refer to the arrays by
 * span, and all of it has static storage, so a template that was found stays valid for the whole
 * run and is never freed. Control ids are unique at most within a dialog: 1001 is an edit field in
 * kReference but a static text in kHypertextNotFound.
 */
#include "resources/dialog_templates.h"

#include <array>

namespace vantora {

namespace {

using enum host::DialogControlKind;

// The one-line text prompt. The group box takes the prompt's caption.
constexpr ControlTemplate kReference[] = {
    {kGroupBox, 1120, "Static", {3, 3, 113, 32}},
    {kEdit, 1001, "", {6, 18, 106, 13}},
    {kDefaultPushButton, 1, "OK", {121, 4, 32, 14}},
    {kPushButton, 2, "Cancel", {121, 21, 32, 14}},
};

// The three-way question.
constexpr ControlTemplate kYesAllNo[] = {
    {kStaticText, 1121, "", {8, 7, 158, 26}},   {kStaticText, 1122, "", {8, 39, 158, 10}},
    {kPushButton, 6, "&Yes", {9, 55, 45, 14}},  {kPushButton, 1302, "Yes to &all", {57, 55, 60, 14}},
    {kPushButton, 7, "&No", {120, 55, 45, 14}},
};

// Shown while printing.
constexpr ControlTemplate kPleaseWait[] = {
    {kPushButton, 1347, "Cancel", {109, 5, 36, 14}},
    {kStaticText, 1120, "", {5, 8, 101, 8}},
};

// Preloading and web transfers: a line of text, the frame the bar is drawn in, and Cancel.
constexpr ControlTemplate kPleaseWaitProgress[] = {
    {kStaticText, 1379, "( please wait )", {5, 6, 112, 10}},
    {kFrame, 1380, "", {5, 22, 112, 7}},
    {kPushButton, 2, "Cancel", {122, 18, 36, 14}},
};

// Shown at exit after a "link" action.
constexpr ControlTemplate kUpgrades[] = {
    {kStaticText, 1121, "A newer version of Vantora can be downloaded from the Vantora home page.", {8, 7, 180, 18}},
    {kStaticText, 1122, "Press Upgrade to close the presentation.", {8, 29, 180, 10}},
    {kDefaultPushButton, 1080, "&Upgrade", {74, 45, 48, 14}},
};

// A new, empty sound: sample size, channels, rate and the size of the buffer in bytes.
constexpr ControlTemplate kNewSound[] = {
    {kGroupBox, -1, "Sample size", {6, 4, 56, 38}},
    {kRadioButton, 1069, "&8 bit", {12, 15, 44, 10}},
    {kRadioButton, 1070, "&16 bit", {12, 28, 44, 10}},
    {kGroupBox, -1, "Channels", {68, 4, 56, 38}},
    {kRadioButton, 1071, "&Mono", {74, 15, 44, 10}},
    {kRadioButton, 1072, "&Stereo", {74, 28, 44, 10}},
    {kGroupBox, -1, "Rate", {130, 4, 56, 51}},
    {kRadioButton, 1073, "&11 kHz", {136, 15, 44, 10}},
    {kRadioButton, 1074, "&22 kHz", {136, 28, 44, 10}},
    {kRadioButton, 1075, "&44 kHz", {136, 41, 44, 10}},
    {kStaticText, -1, "No. Samples", {6, 49, 56, 8}},
    {kEdit, 1001, "", {68, 47, 56, 12}},
    {kDefaultPushButton, 1306, "&New", {40, 66, 50, 14}},
    {kPushButton, 2, "Cancel", {102, 66, 50, 14}},
};

// The screen saver's settings.
constexpr ControlTemplate kScreenSaver[] = {
    {kGroupBox, -1, "Project file", {6, 4, 188, 32}},
    {kEdit, 1001, "", {12, 16, 130, 13}},
    {kPushButton, 1100, "&Browse...", {146, 15, 42, 14}},
    {kCheckBox, 1051, "&Password", {12, 44, 50, 10}},
    {kPasswordEdit, 1002, "", {64, 42, 78, 13}},
    {kPushButton, 1368, "&Confirm", {146, 41, 42, 14}},
    {kGroupBox, -1, "Exit screen saver on", {6, 62, 188, 40}},
    {kRadioButton, 1070, "&End of presentation", {12, 86, 120, 10}},
    {kRadioButton, 1071, "&Keyboard or mouse activity", {12, 74, 120, 10}},
    {kDefaultPushButton, 1, "OK", {98, 108, 45, 14}},
    {kPushButton, 2, "Cancel", {149, 108, 45, 14}},
};

// The screen saver's password question.
constexpr ControlTemplate kScreenPassword[] = {
    {kStaticText, -1, "Enter your screen saver password", {8, 8, 150, 10}},
    {kPasswordEdit, 1001, "", {8, 22, 150, 13}},
    {kDefaultPushButton, 1, "OK", {62, 42, 45, 14}},
    {kPushButton, 2, "Cancel", {113, 42, 45, 14}},
};

// The search of a hypertext document: a word typed or chosen from its keywords.
constexpr ControlTemplate kHypertextSearch[] = {
    {kStaticText, 1121, "Type a word, or choose a keyword from the list:", {7, 6, 170, 9}},
    {kComboBox, 1040, "", {7, 18, 120, 80}},
    {kDefaultPushButton, 1320, "&Search", {134, 18, 44, 14}},
    {kPushButton, 1160, "S&elect", {134, 36, 44, 14}},
    {kPushButton, 2, "Cancel", {134, 54, 44, 14}},
};

// Text 1001 starts empty and has a line to itself under the fixed sentence, at the same left edge
// and width. OK is the only button; it ends at 34 + 14 = 48 of the dialog's 54 units of height.
constexpr ControlTemplate kHypertextNotFound[] = {
    {kStaticText, 1121, "No topic was found for:", {8, 7, 150, 9}},
    {kStaticText, 1001, "", {8, 19, 150, 9}},
    {kDefaultPushButton, 1, "OK", {62, 34, 40, 14}},
};

// Select has id 1 here, the id OK has in other tables, while the Select button of kHypertextSearch
// is 1160: go by the id, not by the text. The list ends at 7 + 120 = 127 across, which leaves 7
// units before the buttons at 134.
constexpr ControlTemplate kHypertextTopics[] = {
    {kStaticText, 1121, "Choose a topic:", {7, 6, 150, 9}},
    {kListBox, 1030, "", {7, 17, 120, 70}},
    {kDefaultPushButton, 1, "Select", {134, 17, 44, 14}},
    {kPushButton, 2, "Cancel", {134, 35, 44, 14}},
};

// The array's length is deduced from its entries, and each span takes its length from the control
// array, so adding a dialog or a control needs no count changed. The rectangle is not derived,
// though, and has to be kept large enough by hand: REFERENCE is 157 wide for buttons that end at
// 121 + 32 = 153. It is also the one entry without a caption bar; YESALLNO has the bar but no text
// in it.
constexpr std::array kTemplates = {
    DialogTemplate{"REFERENCE", "", false, {40, 40, 157, 39}, kReference},
    DialogTemplate{"YESALLNO", "", true, {30, 50, 174, 73}, kYesAllNo},
    DialogTemplate{"PLEASE_WAIT", "Please wait ...", true, {10, 20, 148, 24}, kPleaseWait},
    DialogTemplate{"PLEASE_WAIT_PROGRESS", "Please wait", true, {20, 20, 163, 38}, kPleaseWaitProgress},
    DialogTemplate{"UPGRADES", "Upgrade", true, {30, 30, 196, 66}, kUpgrades},
    DialogTemplate{"NEW_SOUND", "New Sound", true, {30, 30, 192, 86}, kNewSound},
    DialogTemplate{"SCREEN_SAVER", "Vantora Graphics Screen Saver", true, {40, 30, 200, 128}, kScreenSaver},
    DialogTemplate{"SCREEN_PASSWORD", "Vantora Graphics Screen Saver", true, {60, 60, 166, 62}, kScreenPassword},
    DialogTemplate{"HYPERTEXT_SEARCH", "Search", true, {30, 30, 186, 98}, kHypertextSearch},
    DialogTemplate{"HYPERTEXT_NOT_FOUND", "Search", true, {40, 40, 166, 54}, kHypertextNotFound},
    DialogTemplate{"HYPERTEXT_TOPICS", "Topics Found", true, {30, 30, 186, 94}, kHypertextTopics},
};

}  // namespace

// The result points into kTemplates, so the caller must not free it. Case counts: "upgrades"
// doesn't find "UPGRADES".
const DialogTemplate* FindDialogTemplate(std::string_view name) {
  // The loop variable must stay a reference: its address is returned, and that of a copy would
  // dangle once the function ends. The first match wins, so a second entry under the same name
  // would never be found.
  for (const DialogTemplate& dialog : kTemplates) {
    if (dialog.name == name) return &dialog;
  }
  return nullptr;
}

}  // namespace vantora
