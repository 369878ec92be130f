// The one reporter of the program. Every failure, warning and message goes through it; it puts the current
// element, script and line in front of each message, shows errors in the "Status" box, and keeps the error
// count and abort flag that decide whether scripts may go on (ScriptsMustStop).
//
// Strict mode (the normal state) counts errors. Lenient mode, pushed while media and web pages load, turns them
// into warnings that only set the script values WARNING and WARNING_STRING.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vantora {

// What the reporter needs of the running program. The presentation installs an implementation; until then the
// reporter behaves as a program with no project, no windows, no timers and no sound.
class StatusHost {
 public:
  virtual ~StatusHost() = default;
  // Shows an error in the system-modal "Status" box, owned by the current graphics window, and waits for it.
  virtual void ShowStatusBox(std::string_view text) = 0;
  virtual void Beep() = 0;
  // Debug mode enables the debug traces; the player is never in it. A plain flag, since the executor asks at
  // every call.
  bool IsDebugMode() const { return debugMode_; }
  void SetDebugMode(bool on) { debugMode_ = on; }
  // A project or script is running, so a reset is refused.
  virtual bool IsRunning() const { return false; }
  // The current project's "ignore_error" property is non-zero.
  virtual bool ProjectIgnoresErrors() const { return false; }
  virtual bool HasGraphicsWindow() const { return false; }
  // An abort first cancels a blocking network call in progress, then sets the flag, then calls OnAbort to stop
  // the script timers and all sound output.
  virtual void CancelBlockingCall() {}
  virtual void OnAbort() {}

 private:
  bool debugMode_ = false;
};

// The host used before the presentation installs its own: the box text goes to standard error.
class ConsoleStatusHost : public StatusHost {
 public:
  void ShowStatusBox(std::string_view text) override;
  void Beep() override {}
};

class StatusLog {
 public:
  StatusLog();

  // Installs the host (not owned; null restores the console host).
  void SetHost(StatusHost* host);

  // Error mode: every push is balanced by one pop on the same path.
  void PushErrorMode(bool strict);
  void PopErrorMode();
  bool IsStrict() const { return strict_; }

  void BeginError(std::string_view text);
  void ReportError(std::string_view text);
  void BeginWarning(std::string_view text);
  void ReportWarning(std::string_view text);
  void BeginMessage(std::string_view text);
  void ReportMessage(std::string_view text);
  void ReportTrace(std::string_view text, std::string_view name);
  void AppendToMessage(std::string_view text);
  void AppendAndShow(std::string_view text);
  void Show();

  // Context put in front of each message. A null name restores the saved one.
  void PushElement(const std::string* name);
  void PushScript(const std::string* name);
  void SetLine(std::int32_t line) { line_ = line; }
  const std::string& ElementName() const { return elementName_; }
  const std::string& ScriptName() const { return scriptName_; }
  std::int32_t Line() const { return line_; }

  // The host's debug mode, which enables the debug traces (ReportTrace).
  bool IsDebugMode() const { return host_ && host_->IsDebugMode(); }  // the console host has none
  // One load: the executor asks after every line.
  bool ScriptsMustStop() const { return stopReasons_.load(std::memory_order_relaxed) != 0; }
  bool IsAbortRequested() const {
    return (stopReasons_.load(std::memory_order_relaxed) & (kAborted | kStopRequested)) != 0;
  }
  std::int32_t ErrorCount() const { return errorCount_; }
  void ClearErrorCount() {
    errorCount_ = 0;
    stopReasons_.fetch_and(static_cast<std::uint8_t>(~kErrorsCounted), std::memory_order_relaxed);
  }
  void CountError() {
    ++errorCount_;
    stopReasons_.fetch_or(kErrorsCounted, std::memory_order_relaxed);
  }
  void RequestAbort();
  void ClearAbort();
  // From any thread, for a request to end the program (SIGINT, SIGTERM): scripts stop at their next line, and
  // nothing clears the abort again. The engine's own thread does the rest of RequestAbort when it sees the quit
  // message that the requester posts beside it.
  void RequestStop();
  bool IsStopRequested() const { return (stopReasons_.load(std::memory_order_relaxed) & kStopRequested) != 0; }
  // Resets unless a project or script is running.
  void ResetUnlessRunning();
  void Reset();
  void ShowSummary();

  // The script values WARNING (read and cleared) and WARNING_STRING.
  bool TakeWarningSeen();
  const std::string& LastMessage() const { return lastMessage_; }
  // The message being built, for tests and for callers that add to it.
  const std::string& PendingMessage() const { return message_; }
  // Whether the current project ("ignore_error") or the settings ([Options] IgnoreError) ignore errors.
  bool ErrorsIgnored() const;

 private:
  void AppendHeader(const char* kind);
  void AddError(std::string_view text, bool showNow);
  void CountUnlessIgnored();
  void BeepOnce();
  StatusHost& Host() const;

  StatusHost* host_ = nullptr;
  bool strict_ = true;
  std::vector<bool> modeStack_;
  bool beeped_ = false;
  bool plainKind_ = false;
  bool warningKind_ = false;
  bool warningSeen_ = false;
  // Why scripts must stop, as bits: errors were counted, an abort was requested, the program is to end. The
  // last counts as an abort too and nothing clears it, so clearing the abort cannot undo a request that came
  // in meanwhile. Atomic so that RequestStop may come from another thread; relaxed, since each is a flag of
  // its own.
  static constexpr std::uint8_t kErrorsCounted = 1, kAborted = 2, kStopRequested = 4;
  std::atomic<std::uint8_t> stopReasons_ = 0;
  std::string message_;
  std::string lastMessage_;
  std::vector<std::string> elementStack_;
  std::vector<std::pair<std::string, std::int32_t>> scriptStack_;
  std::string elementName_;
  std::string scriptName_;
  std::int32_t line_ = -1;
  std::int32_t errorCount_ = 0;
};

// The program-wide reporter. It is never destroyed, so that it can report until the very end.
StatusLog& GetStatusLog();
// The first step of start-up: a fresh reporter, and no "vantora.log" left from an earlier run in the program
// directory, which the program's own file gives even before the directories are set up. The deletion is silent,
// also when there was nothing to delete.
void CreateStatusLog();
// The same with the program directory given (DOS form).
void CreateStatusLog(std::string_view programDirectory);

// The entry points that code everywhere uses.
inline void BeginError(std::string_view text) { GetStatusLog().BeginError(text); }
inline void ReportError(std::string_view text) { GetStatusLog().ReportError(text); }
inline void BeginWarning(std::string_view text) { GetStatusLog().BeginWarning(text); }
inline void ReportWarning(std::string_view text) { GetStatusLog().ReportWarning(text); }
inline void BeginMessage(std::string_view text) { GetStatusLog().BeginMessage(text); }
inline void ReportMessage(std::string_view text) { GetStatusLog().ReportMessage(text); }
inline void AppendToMessage(std::string_view text) { GetStatusLog().AppendToMessage(text); }
inline void AppendAndShow(std::string_view text) { GetStatusLog().AppendAndShow(text); }
inline void ReportTrace(std::string_view text, std::string_view name) { GetStatusLog().ReportTrace(text, name); }
inline bool ScriptsMustStop() { return GetStatusLog().ScriptsMustStop(); }
inline bool IsAbortRequested() { return GetStatusLog().IsAbortRequested(); }
inline std::int32_t GetErrorCount() { return GetStatusLog().ErrorCount(); }
inline void CountError() { GetStatusLog().CountError(); }
inline void RequestAbort() { GetStatusLog().RequestAbort(); }
inline void ClearAbort() { GetStatusLog().ClearAbort(); }
// The flag asks for a status display to be cleared as well; the program has none.
inline void ResetStatusLog(std::int32_t /*flag*/) { GetStatusLog().ResetUnlessRunning(); }
// Every caller passes 0, lenient; any other mode is strict.
inline void PushErrorMode(std::int32_t mode) { GetStatusLog().PushErrorMode(mode != 0); }
inline void PopErrorMode() { GetStatusLog().PopErrorMode(); }
// With a name it becomes current and the old one is saved; with null the saved one comes back.
inline void PushStatusElement(const std::string* name) { GetStatusLog().PushElement(name); }
inline void PushStatusScript(const std::string* name) { GetStatusLog().PushScript(name); }
// The 0-based line now running; -1 for none.
inline void SetStatusLine(std::int32_t line) { GetStatusLog().SetLine(line); }

// Lenient mode for the life of the guard.
class LenientMode {
 public:
  LenientMode() { GetStatusLog().PushErrorMode(false); }
  ~LenientMode() { GetStatusLog().PopErrorMode(); }
  LenientMode(const LenientMode&) = delete;
  LenientMode& operator=(const LenientMode&) = delete;
};

// The current element or script for the life of the guard.
class StatusElementScope {
 public:
  explicit StatusElementScope(const std::string& name) { GetStatusLog().PushElement(&name); }
  ~StatusElementScope() { GetStatusLog().PushElement(nullptr); }
  StatusElementScope(const StatusElementScope&) = delete;
  StatusElementScope& operator=(const StatusElementScope&) = delete;
};

class StatusScriptScope {
 public:
  explicit StatusScriptScope(const std::string& name) { GetStatusLog().PushScript(&name); }
  ~StatusScriptScope() { GetStatusLog().PushScript(nullptr); }
  StatusScriptScope(const StatusScriptScope&) = delete;
  StatusScriptScope& operator=(const StatusScriptScope&) = delete;
};

}  // namespace vantora
