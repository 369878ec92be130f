#include "presentation/actions.h"

#include <cctype>
#include <string>

#include "core/settings_cache.h"
#include "core/status_log.h"
#include "core/string.h"
#include "dialogs/web_action_question.h"
#include "graphics/gdi_utils.h"
#include "graphics/graphics_window.h"
#include "media/sound.h"
#include "presentation/display_state.h"
#include "presentation/element.h"
#include "presentation/element_view.h"
#include "presentation/play.h"
#include "presentation/play_state.h"
#include "presentation/presentation_pump.h"
#include "presentation/project.h"
#include "presentation/screen.h"
#include "script/compiler/expression_parser.h"
#include "script/runtime/script.h"

namespace vantora {

namespace {

bool& OutsideActionsArmed() {
  static bool armed = true;
  return armed;
}

ProgramStarter*& Starter() {
  static ProgramStarter* starter = nullptr;
  return starter;
}

constexpr std::size_t kTermLimit = 255;
constexpr std::size_t kQuotedLimit = 254;

bool IsIdentifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }
// Terms also hold "-", and "*" so that a name pattern can be written bare.
bool IsTermChar(char c) { return IsIdentifierChar(c) || c == '-' || c == '*'; }

// The reading position in an action string.
class ActionReader {
 public:
  explicit ActionReader(std::string_view text) : text_(text) {}

  bool AtEnd() const { return pos_ >= text_.size(); }
  std::size_t Position() const { return pos_; }
  std::string_view Rest() const { return text_.substr(pos_); }
  void Advance(std::size_t count) { pos_ = std::min(text_.size(), pos_ + count); }
  char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }

  void SkipBlanks() {
    while (!AtEnd() && text_[pos_] == ' ') ++pos_;
  }
  void SkipSeparators() {
    while (!AtEnd() && (text_[pos_] == ' ' || text_[pos_] == ',' || text_[pos_] == ';')) ++pos_;
  }

  std::string ReadIdentifier() { return ReadWhile(IsIdentifierChar); }

  // A quoted text, decoded, or a term.
  std::string ReadArgument() {
    SkipBlanks();
    if (Peek() != '"') return ReadWhile(IsTermChar);
    ++pos_;
    std::string out;
    while (!AtEnd() && text_[pos_] != '"') {
      char c = text_[pos_++];
      if (c == '\\' && !AtEnd()) {
        const char next = text_[pos_];
        if (next == '"' || next == '\\') {
          c = next;
          ++pos_;
        } else if (next == 't') {
          c = '\t';
          ++pos_;
        } else if (next == 'n') {
          ++pos_;
          if (out.size() < kQuotedLimit) out += '\r';
          c = '\n';
        }
      }
      if (out.size() < kQuotedLimit) out += c;
    }
    if (!AtEnd()) ++pos_;  // the closing quote
    return out;
  }

  // An expression: up to the next ";" or the end.
  std::string ReadExpression() {
    SkipBlanks();
    const std::size_t end = std::min(text_.find(';', pos_), text_.size());
    std::string out(text_.substr(pos_, end - pos_));
    pos_ = end;
    while (!out.empty() && out.back() == ' ') out.pop_back();
    if (out.size() > kTermLimit) out.resize(kTermLimit);
    return out;
  }

  // Skips "wait" when the next word (after blanks) begins with those four lower-case letters.
  bool TakeWait() {
    SkipBlanks();
    if (text_.substr(pos_, 4) != "wait") return false;
    pos_ += 4;
    return true;
  }

 private:
  template <typename Test>
  std::string ReadWhile(Test test) {
    const std::size_t start = pos_;
    while (!AtEnd() && test(text_[pos_])) ++pos_;
    return std::string(text_.substr(start, std::min(pos_ - start, kTermLimit)));
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

// Restores the calling element and the status log's element on every way out of a string, so that a nested
// string (an Action element, "click", a timer) leaves the outer one as it found it.
class CallingElementScope {
 public:
  CallingElementScope(Project* project, Element* element) : project_(project), element_(element) {
    if (project_) {
      previous_ = project_->CallingElement();
      project_->SetCallingElement(element);
    }
    if (element_) PushStatusElement(&element_->GetName().Std());
  }
  ~CallingElementScope() {
    if (element_) PushStatusElement(nullptr);
    if (project_ && project_ == GetCurrentProject()) project_->SetCallingElement(previous_.Get());
  }
  CallingElementScope(const CallingElementScope&) = delete;
  CallingElementScope& operator=(const CallingElementScope&) = delete;

 private:
  Project* project_;
  Ref<Element> element_;
  Ref<Element> previous_;
};

// The argument pushed by "call" and "script ... call": a string expression when it begins with "$" or a
// quote, else a number.
void PushCallArgument(Script& script, std::string_view argument) {
  if (argument.empty()) return;
  if (argument.front() == '$' || argument.front() == '"') {
    String text;
    ParseStringExpression(argument, text, script);
    script.PushStringArgument(text.View());
  } else {
    float value = 0;
    ParseNumberExpression(argument, value, script);
    script.PushNumberArgument(value);
  }
}

// Runs a procedure from an action string. The script's frame belongs to whatever line runs now (a load, a
// "delay", an element command): the procedure gets a frame of its own and the line's frame comes back.
void CallFromAction(Script& script, std::string_view procedure, std::string_view argument) {
  const Ref<Script> keep(&script);
  script.ClearArguments();
  PushCallArgument(script, argument);
  script.CallProcedure(procedure);
  script.ClearArguments();
  script.RestoreInterruptedFrames();
}

// "call" and "script" read ": argument" after the procedure name.
std::string ReadCallArgument(ActionReader& reader) {
  reader.SkipBlanks();
  if (reader.Peek() != ':') return {};
  reader.Advance(1);
  return reader.ReadExpression();
}

struct ViewWord {
  const char* word;
  ViewCommand command;
};
// The words that apply one command to named views, or to all with "all".
constexpr ViewWord kViewWords[] = {
    {"undisplay", ViewCommand::kUndisplayErase},
    {"remove", ViewCommand::kUndisplayKeep},
    {"play", ViewCommand::kPlay},
    {"stop", ViewCommand::kStop},
    {"show", ViewCommand::kShow},
    {"hide", ViewCommand::kHide},
    {"enable", ViewCommand::kEnable},
    {"disable", ViewCommand::kDisable},
};

enum class Outcome { kGoOn, kStop, kHandedOver };

class ActionRun {
 public:
  ActionRun(Project* project, std::string_view text, ElementView* view) : project_(project), text_(text), view_(view) {}

  // 1 when every word was carried out or the string handed over, 0 when it stopped.
  std::int32_t Run() {
    ActionReader reader(text_);
    reader.SkipSeparators();
    while (!reader.AtEnd()) {
      const std::string word = reader.ReadIdentifier();
      reader.SkipBlanks();
      const Outcome outcome = word.empty() ? Unknown(std::string(1, reader.Peek())) : Carry(word, reader);
      if (outcome == Outcome::kHandedOver) return 1;
      if (outcome == Outcome::kStop) return 0;
      reader.SkipSeparators();
    }
    return 1;
  }

 private:
  Outcome Carry(const std::string& word, ActionReader& reader) {
    auto is = [&](std::string_view name) { return TextsEqualNoCase(word, name); };
    if (is("set") || is("hit")) return Flags(reader, is("hit"));
    if (is("let")) return Let(reader);
    if (is("call")) return Call(reader);
    if (is("script")) return ScriptCall(reader);
    if (is("screen") || is("overlay") || is("select")) return ScreenWord(word, reader.ReadArgument());
    if (is("display")) {
      const std::string pattern = reader.ReadArgument();
      DisplayState* display = Display();
      if (!display) return Outcome::kStop;
      display->DisplayElementsByName(pattern);
      return Outcome::kGoOn;
    }
    for (const ViewWord& viewWord : kViewWords)
      if (is(viewWord.word)) return ViewCommandWord(viewWord.command, reader.ReadArgument());
    if (is("popup")) {
      const std::string text = reader.ReadArgument();
      // Over the current graphics window; without one there is nothing to show it over.
      if (const host::WindowId window = CurrentGraphicsWindowHandle(); window != 0)
        ShowHintPopup(window, text, WaitForClickOrEscape);
      return Outcome::kGoOn;
    }
    if (is("click") || is("unclick")) {
      const std::string name = reader.ReadArgument();
      DisplayState* display = Display();
      if (!display) return Outcome::kStop;
      if (is("click"))
        display->ClickViewsByName(name);
      else
        display->UnclickViewsByName(name);
      return Outcome::kGoOn;
    }
    if (is("continue") || is("break") || is("next")) {
      DisplayState* display = Display();
      if (!display) return Outcome::kStop;
      if (is("continue"))
        display->SetAdvanceFlag(true);
      else
        display->SetLeaveFlag(true);
      return Outcome::kGoOn;
    }
    if (is("exit")) {
      RequestAbort();
      return Outcome::kStop;
    }
    if (is("back") || is("backscreen")) {
      if (project_) project_->GoBack();
      return Outcome::kGoOn;
    }
    if (is("sound")) {
      const std::string file = reader.ReadArgument();
      const bool wait = reader.TakeWait();
      if (!OutsideActionsArmed()) return Outcome::kGoOn;
      // A sound that does not load has said why; the actions go on.
      const Ref<Sound> sound = LoadSound(file);
      if (StartSound(sound.Get()) && wait) WaitSound(sound.Get());
      return Outcome::kGoOn;
    }
    if (is("execute")) return Execute(reader);
    if (is("update")) {
      DisplayState* display = Display();
      if (!display) return Outcome::kStop;
      display->UndisplayFailedConditions();
      if (GetDisplayState() == display) display->DisplayPendingElements();
      return Outcome::kGoOn;
    }
    if (is("link")) {
      FollowLink(reader.ReadArgument());
      return Outcome::kStop;
    }
    if (is("unlink")) {
      FollowLinkBack();
      return Outcome::kStop;
    }
    return Unknown(word);
  }

  Outcome Unknown(const std::string& word) {
    // Hypertext and HTML views interpret the strings of their links themselves.
    if (view_ && view_->Owner()) {
      view_->Owner()->DoAction(text_);
      return Outcome::kHandedOver;
    }
    BeginError("Action syntax: ");
    AppendAndShow(word);
    return Outcome::kStop;
  }

  // The display state for a word that needs one; its absence (the window was closed) stops the string.
  DisplayState* Display() {
    DisplayState* display = GetDisplayState();
    if (!display) ReportError("Presentation window required");
    return display;
  }

  Outcome Flags(ActionReader& reader, bool hit) {
    if (!project_) return Outcome::kStop;
    FlagSet saved = project_->Flags();
    const std::int32_t end = project_->Flags().Apply(reader.Rest());
    if (end < 0) {
      // The flags "hit" applied before the fault were only ever meant for a moment.
      if (hit) project_->Flags() = saved;
      ReportError("Code syntax");
      return Outcome::kStop;
    }
    reader.Advance(static_cast<std::size_t>(end));
    if (!hit) return Outcome::kGoOn;
    if (DisplayState* display = GetDisplayState()) display->DisplayPendingElements();
    if (Project* project = GetCurrentProject(); project == project_) project_->Flags() = saved;
    return Outcome::kGoOn;
  }

  Outcome Let(ActionReader& reader) {
    reader.SkipBlanks();
    const char sigil = reader.Peek();
    if (sigil == '$' || sigil == '%') reader.Advance(1);
    const std::string name = reader.ReadIdentifier();
    reader.SkipBlanks();
    if (reader.Peek() != '=') {
      BeginError("Action: let: ");
      AppendAndShow(name);
      return Outcome::kStop;
    }
    reader.Advance(1);
    const std::string expression = reader.ReadExpression();
    Script* script = GetActiveScript();
    if (script) {
      const Ref<Script> keep(script);
      if (sigil == '$' || sigil == '%') {
        String text;
        ParseStringExpression(expression, text, *script);
        if (sigil == '$')
          script->SetStringVariable(name, text.View());
        else
          SetSettingText("Language", name, text.View());
      } else {
        float value = 0;
        ParseNumberExpression(expression, value, *script);
        script->SetNumberVariable(name, value);
      }
    }
    return ScriptsMustStop() ? Outcome::kStop : Outcome::kGoOn;
  }

  Outcome Call(ActionReader& reader) {
    Script* script = GetActiveScript();
    // Without a script the words after "call" are read as the next words.
    if (!script) return Outcome::kGoOn;
    const std::string procedure = reader.ReadIdentifier();
    const std::string argument = ReadCallArgument(reader);
    CallFromAction(*script, procedure, argument);
    return Outcome::kGoOn;
  }

  Outcome ScriptCall(ActionReader& reader) {
    Script* active = GetActiveScript();
    if (!active) return Outcome::kGoOn;
    const std::string variable = reader.ReadIdentifier();
    reader.SkipBlanks();
    const std::string call = reader.ReadIdentifier();
    if (!TextsEqualNoCase(call, "call")) {
      ReportError("script <variable> call <procedure>{: {parameter>}");
      return Outcome::kStop;
    }
    reader.SkipBlanks();
    const std::string procedure = reader.ReadIdentifier();
    const std::string argument = ReadCallArgument(reader);
    const std::int32_t slot = active->Table().FindSymbol(variable);
    Script* target = slot < 0 ? nullptr : dynamic_cast<Script*>(active->Table().GetObject(slot, "Script"));
    if (!target) return Outcome::kStop;
    CallFromAction(*target, procedure, argument);
    return Outcome::kGoOn;
  }

  Outcome ScreenWord(const std::string& word, const std::string& name) {
    if (!project_) return Outcome::kGoOn;
    const Ref<Screen> screen(project_->FindScreen(name));
    if (!screen) return Outcome::kGoOn;
    if (TextsEqualNoCase(word, "screen")) {
      project_->DisplayScreenObject(screen.Get());
      return Outcome::kGoOn;
    }
    DisplayState* display = Display();
    if (!display) return Outcome::kStop;
    if (TextsEqualNoCase(word, "overlay"))
      display->DisplayScreen(*screen);
    else
      display->SelectScreen(screen.Get());
    return Outcome::kGoOn;
  }

  Outcome ViewCommandWord(ViewCommand command, const std::string& pattern) {
    DisplayState* display = Display();
    if (!display) return Outcome::kStop;
    if (!TextsEqualNoCase(pattern, "all")) {
      display->ApplyCommandByName(pattern, command);
    } else if (command == ViewCommand::kUndisplayErase || command == ViewCommand::kUndisplayKeep) {
      display->UndisplayAll(command == ViewCommand::kUndisplayErase, false);
    } else {
      display->ApplyCommandToAll(command);
    }
    return Outcome::kGoOn;
  }

  Outcome Execute(ActionReader& reader) {
    const std::string commandLine = reader.ReadArgument();
    const bool wait = reader.TakeWait();
    if (!OutsideActionsArmed()) return Outcome::kGoOn;
    // A web project asks before it starts a program; refused, the word is skipped.
    if (!ConfirmWebAction("execute", commandLine)) return Outcome::kGoOn;
    ProgramStarter* starter = Starter();
    if (!starter) {
      ReportError("Not available in this version: execute");
      return Outcome::kStop;
    }
    // A program that cannot be started is shown, not counted: the actions go on.
    if (starter->Start(commandLine) && wait) starter->Wait(commandLine);
    return Outcome::kGoOn;
  }

  Project* project_;
  std::string_view text_;
  ElementView* view_;
};

// Status and progress procedures may load pictures, which report status again: a procedure that is already
// running is not called again.
bool& InStatusProc() {
  static bool running = false;
  return running;
}

class ReentryGuard {
 public:
  explicit ReentryGuard(bool& flag) : flag_(flag), entered_(!flag) { flag_ = true; }
  ~ReentryGuard() {
    if (entered_) flag_ = false;
  }
  ReentryGuard(const ReentryGuard&) = delete;
  ReentryGuard& operator=(const ReentryGuard&) = delete;
  bool Entered() const { return entered_; }

 private:
  bool& flag_;
  bool entered_;
};

class NestingScope {
 public:
  explicit NestingScope(std::int32_t& depth) : depth_(depth) { ++depth_; }
  ~NestingScope() { --depth_; }
  NestingScope(const NestingScope&) = delete;
  NestingScope& operator=(const NestingScope&) = delete;

 private:
  std::int32_t& depth_;
};

constexpr std::int32_t kMaxActionNesting = 200;

}  // namespace

std::int32_t RunActions(Element* owner, std::string_view actions, ElementView* runningView) {
  const std::string text(actions);  // the string may belong to a property that a word replaces
  if (text.find_first_not_of(' ') == std::string::npos) return 1;
  // A string that displays its own element runs itself again without end; it stops before the stack does.
  static std::int32_t depth = 0;
  if (depth >= kMaxActionNesting) {
    ReportError("Action strings nested too deeply");
    return 0;
  }
  const NestingScope nesting(depth);
  Project* project = GetCurrentProject();
  const CallingElementScope scope(project, owner);
  return ActionRun(project, text, runningView).Run();
}

void SetOutsideActionsArmed(bool armed) { OutsideActionsArmed() = armed; }

void CallStatusProc(Project& project, std::string_view text) {
  Script* script = GetActiveScript();
  const String* procedure = project.ReadStringProperty("status_proc");
  if (!script || !procedure || procedure->Empty()) return;
  const ReentryGuard guard(InStatusProc());
  if (!guard.Entered()) return;
  const std::string name = procedure->Std();
  const Ref<Script> keep(script);
  script->ClearArguments();
  script->PushStringArgument(text);
  script->CallProcedure(name);
  script->ClearArguments();
  script->RestoreInterruptedFrames();
}

void CallProgressProc(Project& project, std::int32_t done, std::int32_t total) {
  static bool running = false;
  Script* script = GetActiveScript();
  const String* procedure = project.ReadStringProperty("progress_proc");
  if (!script || !procedure || procedure->Empty()) return;
  const ReentryGuard guard(running);
  if (!guard.Entered()) return;
  const std::string name = procedure->Std();
  const Ref<Script> keep(script);
  script->ClearArguments();
  script->PushNumberArgument(static_cast<float>(done));
  script->PushNumberArgument(static_cast<float>(total));
  script->CallProcedure(name);
  script->ClearArguments();
  script->RestoreInterruptedFrames();
}

void SetProgramStarter(ProgramStarter* starter) { Starter() = starter; }

}  // namespace vantora
