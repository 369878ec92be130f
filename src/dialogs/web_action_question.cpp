/*
 * Decides whether a web project's action may go ahead, asking the user only when neither an
 * earlier "Yes to all" nor the directory check settles it. The question names project, action and
 * target, as in 'demo' wants to delete 'a.txt'.
 */
#include "dialogs/web_action_question.h"

#include <string>

#include "core/file_access.h"
#include "core/file_name.h"
#include "dialogs/dialog_host.h"
#include "dialogs/prompts.h"

namespace vantora {

bool WebActionQuestion::Confirm(std::string_view action, std::string_view target, bool askAlways) {
  // Tested before askAlways, so it covers forced questions too.
  if (yesToAll_) return true;
  if (!askAlways && !GetFileDirectories().ShouldConfirmWebActions()) return true;
  std::string question = "'";
  question += GetFileNamePart(GetDialogHost().ProjectFileName());
  question += "' wants to ";
  question += action;
  question += " '";
  question += target;
  question += "'";
  // Escape, Enter on no button and a question that could not be put are refusals, not consent.
  ++asking_;
  const std::int32_t answer = AskYesAllNo(question, "Do you wish to continue?");
  // With a count, a nested question that closes first leaves Asking() true for the outer one.
  --asking_;
  switch (answer) {
    case kAnswerYesToAll:
      yesToAll_ = true;
      return true;
    case kAnswerYes:
      return true;
    default:
      return false;
  }
}

WebActionQuestion& GetWebActionQuestion() {
  static WebActionQuestion question;
  return question;
}

}  // namespace vantora
