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

}  // namespace

void CmdDialogOk(Script& script) {
  const ArgumentFrame& frame = script.Frame();
  FocusKeeper focus;
  ShowWarning(frame.strings[0], frame.strings[1]);
}

void CmdDialogOkCancel(Script& script) {
  const ArgumentFrame& frame = script.Frame();
  bool answer;
  {
    FocusKeeper focus;
    answer = AskOkCancel(frame.strings[0], frame.strings[1]);
  }
  script.Table().AssignNumber(frame.variables[0], answer ? 1.0f : 0.0f);
}

void CmdDialogYesNo(Script& script) {
  const ArgumentFrame& frame = script.Frame();
  bool answer;
  {
    FocusKeeper focus;
    answer = AskYesNo(frame.strings[0], frame.strings[1]);
  }
  script.Table().AssignNumber(frame.variables[0], answer ? 1.0f : 0.0f);
}

void CmdDialogYesNoCancel(Script& script) {
  const ArgumentFrame& frame = script.Frame();
  std::int32_t answer;
  {
    FocusKeeper focus;
    answer = AskYesNoCancel(frame.strings[0], frame.strings[1]);
  }
  script.Table().AssignNumber(frame.variables[0], static_cast<float>(answer));
}

void CmdDialogString(Script& script) {
  const ArgumentFrame& frame = script.Frame();
  String text = frame.strings[1];
  if (PromptForText(frame.strings[0], text)) script.Table().AssignString(frame.variables[0], text);
}

}  // namespace vantora
