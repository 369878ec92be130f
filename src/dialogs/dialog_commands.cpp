#include "dialogs/dialog_commands.h"

#include "dialogs/prompts.h"
#include "platform/window_system.h"
#include "script/runtime/script.h"

namespace vantora {

namespace {

// Puts the keyboard focus back where it was when the box opened, if that window still exists.
class FocusKeeper {
 public:
  FocusKeeper() : focus_(host::FocusWindow()) {}
  ~FocusKeeper() {
    if (focus_ != 0 && host::IsHostWindow(focus_) && host::FocusWindow() != focus_) host::SetFocusWindow(focus_);
  }
  FocusKeeper(const FocusKeeper&) = delete;
  FocusKeeper& operator=(const FocusKeeper&) = delete;

 private:
  host::WindowId focus_;
};

// Puts the question of the caption and text, and the answer (a number) into the variable once the box is gone
// and the focus is back.
template <typename Answer>
void AskAndAssign(Script& script, Answer (*ask)(std::string_view caption, std::string_view text)) {
  const ArgumentFrame& frame = script.Frame();
  Answer answer;
  {
    FocusKeeper focus;
    answer = ask(frame.strings[0], frame.strings[1]);
  }
  script.Table().AssignNumber(frame.variables[0], static_cast<float>(answer));
}

}  // namespace

void CmdDialogOk(Script& script) {
  const ArgumentFrame& frame = script.Frame();
  FocusKeeper focus;
  ShowWarning(frame.strings[0], frame.strings[1]);
}

void CmdDialogOkCancel(Script& script) { AskAndAssign(script, AskOkCancel); }

void CmdDialogYesNo(Script& script) { AskAndAssign(script, AskYesNo); }

void CmdDialogYesNoCancel(Script& script) { AskAndAssign(script, AskYesNoCancel); }

void CmdDialogString(Script& script) {
  const ArgumentFrame& frame = script.Frame();
  String text = frame.strings[1];
  if (PromptForText(frame.strings[0], text)) script.Table().AssignString(frame.variables[0], text);
}

}  // namespace vantora
