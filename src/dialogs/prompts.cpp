/*
 * Puts fixed questions to the user through two routes. PromptForText and AskYesAllNo describe
 * their controls in a DialogClass, make it the current one, run a modal dialog by its template
 * name and clear the class again. The warning and the other questions go through ShowBox, which
 * maps onto a host message box and then pumps messages. PromptForText uses both, since blank input
 * ends in a warning box.
 */
#include "dialogs/prompts.h"

#include <memory>

#include "dialogs/dialog_engine.h"
#include "dialogs/dialog_host.h"
#include "platform/message_box.h"
#include "platform/window_messages.h"
#include "platform/window_system.h"

namespace vantora {

namespace {

constexpr std::int32_t kPromptCaption = 1120;
constexpr std::int32_t kPromptEdit = 1001;
constexpr std::int32_t kQuestionText = 1121;
constexpr std::int32_t kQuestionSecondLine = 1122;

// A box over the owner window; the window that had the keyboard focus has it again afterwards.
int ShowBox(std::string_view caption, std::string_view text, std::uint32_t style) {
  // Read before the box opens, because the box takes the focus. Pumping can destroy that window or
  // move the focus, so it is checked again before the focus is given back.
  const host::WindowId focus = host::FocusWindow();
  const int answer = host::ShowMessageBox(GetDialogHost().OwnerWindow(), text, caption, style);
  GetDialogHost().PumpMessages();
  if (focus != 0 && host::IsHostWindow(focus) && host::FocusWindow() != focus) host::SetFocusWindow(focus);
  return answer;
}

}  // namespace

bool PromptForText(std::string_view caption, String& text) {
  auto descriptor = std::make_unique<DialogClass>();
  descriptor->BindStaticText(kPromptCaption, caption);
  descriptor->BindString(kPromptEdit, &text);
  SetCurrentDialogClass(std::move(descriptor));
  const std::int32_t code = RunDialogWithProc("REFERENCE", ModalDialogProc, 0);
  // The class holds a pointer to the caller's text, so it must not stay current once the dialog
  // has ended, whatever the code.
  ClearCurrentDialogClass();
  if (code != host::kIdOk) return false;
  // Only the length of this view is used: "ab \t" shrinks to 2, and Resize then cuts text in
  // place.
  std::string_view kept = text.View();
  while (!kept.empty() && (kept.back() == ' ' || kept.back() == '\t')) kept.remove_suffix(1);
  text.Resize(kept.size());
  if (!text.Empty()) return true;
  ShowWarning(caption, "No text was entered");
  return false;
}

std::int32_t AskYesAllNo(std::string_view question, std::string_view secondLine) {
  auto descriptor = std::make_unique<DialogClass>();
  descriptor->BindStaticText(kQuestionText, question);
  descriptor->BindStaticText(kQuestionSecondLine, secondLine);
  // The answer constants are also the control ids, so the dialog's code is returned without
  // translation.
  for (std::int32_t id : {kAnswerYes, kAnswerNo, kAnswerYesToAll}) descriptor->BindButton(id, nullptr, {}, nullptr, -1);
  SetCurrentDialogClass(std::move(descriptor));
  const std::int32_t code = RunDialogWithProc("YESALLNO", ModalDialogProc, 0);
  ClearCurrentDialogClass();
  return code;
}

void ShowWarning(std::string_view caption, std::string_view text) {
  ShowBox(caption, text, host::kMbOk | host::kMbIconExclamation);
}

bool AskOkCancel(std::string_view caption, std::string_view text) {
  return ShowBox(caption, text, host::kMbOkCancel | host::kMbIconExclamation) == host::kIdOk;
}

bool AskYesNo(std::string_view caption, std::string_view text) {
  return ShowBox(caption, text, host::kMbYesNo | host::kMbIconQuestion) == host::kIdYes;
}

std::int32_t AskYesNoCancel(std::string_view caption, std::string_view text) {
  const int answer = ShowBox(caption, text, host::kMbYesNoCancel | host::kMbIconQuestion);
  return answer == host::kIdYes ? 1 : answer == host::kIdNo ? 0 : -1;
}

}  // namespace vantora
