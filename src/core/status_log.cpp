/*
 * Collects reports in one pending text, message_, and either hands it to the host as an error box
 * or only remembers it as the last message. Begin calls leave the text open for further pieces;
 * Report calls go on to Show, which empties it. Two kind flags travel with the text, and either
 * one keeps the whole of it out of the box. Errors raise a count whose bit in stopReasons_ halts
 * scripts, unless the project or the settings ignore them.
 */
#include "core/status_log.h"

#include <cstdio>

#include "core/file_access.h"
#include "core/settings_cache.h"

namespace vantora {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

}  // namespace

void ConsoleStatusHost::ShowStatusBox(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

StatusLog::StatusLog() = default;

// The pointer is merely kept, so a host must be taken out with null before it is destroyed.
void StatusLog::SetHost(StatusHost* host) { host_ = host; }

StatusHost& StatusLog::Host() const {
  // Never destroyed, like the log itself: reports made by exit handlers still need somewhere to go.
  static ConsoleStatusHost* console = new ConsoleStatusHost;
  return host_ ? *host_ : *console;
}

void StatusLog::PushErrorMode(bool strict) {
  modeStack_.push_back(strict_);
  strict_ = strict;
}

void StatusLog::PopErrorMode() {
  if (modeStack_.empty()) return;
  strict_ = modeStack_.back();
  modeStack_.pop_back();
}

void StatusLog::AppendHeader(const char* kind) {
  if (kind) (message_ += kind) += ": ";
  if (!elementName_.empty()) (message_ += elementName_) += ": ";
  if (!scriptName_.empty()) (message_ += scriptName_) += ": ";
  if (line_ >= 0) ((message_ += "Line ") += std::to_string(static_cast<long long>(line_) + 1)) += ":\r\n";
}

// In strict mode counting and beeping happen at once, although the text waits for a later Show.
void StatusLog::BeginError(std::string_view text) {
  if (strict_)
    AddError(text, false);
  else
    BeginWarning(text);
}

void StatusLog::ReportError(std::string_view text) {
  if (strict_)
    AddError(text, true);
  else
    ReportWarning(text);
}

void StatusLog::BeginWarning(std::string_view text) {
  AppendHeader("Warning");
  message_ += text;
  warningKind_ = true;
  warningSeen_ = true;
}

void StatusLog::ReportWarning(std::string_view text) {
  BeginWarning(text);
  Show();
}

void StatusLog::BeginMessage(std::string_view text) {
  message_ += text;
  plainKind_ = true;
}

void StatusLog::ReportMessage(std::string_view text) {
  BeginMessage(text);
  Show();
}

void StatusLog::ReportTrace(std::string_view text, std::string_view name) {
  ((((message_ += text) += " \"") += name) += '"');
  plainKind_ = true;
  Show();
}

void StatusLog::AppendToMessage(std::string_view text) {
  if (strict_) {
    // The piece is added without a header or a kind, so it shares the fate of the text already
    // begun.
    message_ += text;
  } else if (Host().IsDebugMode()) {
    BeginWarning(text);
  }
}

void StatusLog::AppendAndShow(std::string_view text) {
  if (strict_) {
    message_ += text;
    Show();
  } else if (Host().IsDebugMode()) {
    BeginWarning(text);
    Show();
  } else {
    // The lenient text begun before this piece is dropped here, so that it cannot stand at the start of the
    // next real error. WARNING stays set and WARNING_STRING keeps the last shown text.
    message_.clear();
    plainKind_ = warningKind_ = false;
  }
}

void StatusLog::AddError(std::string_view text, bool showNow) {
  AppendHeader("Error");
  message_ += text;
  // The host waits for the box here, so the error is counted and the stop bit set only after it
  // closes.
  if (showNow) Show();
  warningSeen_ = true;
  CountUnlessIgnored();
  BeepOnce();
}

bool StatusLog::ErrorsIgnored() const {
  // The project's property decides first; the setting only when there is no project or it does not ignore.
  return Host().ProjectIgnoresErrors() || GetSettingNumber("Options", "IgnoreError", 0) != 0;
}

void StatusLog::CountUnlessIgnored() {
  if (!ErrorsIgnored()) CountError();
}

void StatusLog::BeepOnce() {
  if (beeped_) return;
  beeped_ = true;
  Host().Beep();
}

void StatusLog::Show() {
  // The text leaves the record before the box opens: a report made while the box is up starts afresh.
  std::string text;
  text.swap(message_);
  lastMessage_ = text;
  if (warningKind_ || plainKind_) {
    warningKind_ = plainKind_ = false;
    return;
  }
  text += kLineEnd;
  Host().ShowStatusBox(text);
}

void StatusLog::PushElement(const std::string* name) {
  if (name) {
    elementStack_.push_back(elementName_);
    elementName_ = *name;
  } else if (!elementStack_.empty()) {
    elementName_ = std::move(elementStack_.back());
    elementStack_.pop_back();
  } else {
    elementName_.clear();
  }
}

// The line is saved along with the name, since a new script has none until it sets its own; after
// the return, reports name the caller's line again.
void StatusLog::PushScript(const std::string* name) {
  if (name) {
    scriptStack_.emplace_back(scriptName_, line_);
    scriptName_ = *name;
    line_ = -1;
  } else if (!scriptStack_.empty()) {
    scriptName_ = std::move(scriptStack_.back().first);
    line_ = scriptStack_.back().second;
    scriptStack_.pop_back();
  } else {
    scriptName_.clear();
    line_ = -1;
  }
}

void StatusLog::RequestAbort() {
  Host().CancelBlockingCall();
  // The atomic operation keeps a stop request that another thread sets at the same moment.
  stopReasons_.fetch_or(kAborted, std::memory_order_relaxed);
  Host().OnAbort();
}

void StatusLog::RequestStop() { stopReasons_.fetch_or(kStopRequested, std::memory_order_relaxed); }

// Drops the abort bit alone, and only while a graphics window exists; counted errors and a stop
// request still hold scripts back.
void StatusLog::ClearAbort() {
  if (Host().HasGraphicsWindow())
    stopReasons_.fetch_and(static_cast<std::uint8_t>(~kAborted), std::memory_order_relaxed);
}

void StatusLog::ResetUnlessRunning() {
  if (!Host().IsRunning()) Reset();
}

// The error mode with its stack and the last message outlive a reset. The context stacks do not,
// so a scope guard still open then pops from an empty stack, which merely clears the name.
void StatusLog::Reset() {
  elementName_.clear();
  scriptName_.clear();
  message_.clear();
  line_ = -1;
  elementStack_.clear();
  scriptStack_.clear();
  warningKind_ = plainKind_ = warningSeen_ = beeped_ = false;
  stopReasons_.fetch_and(static_cast<std::uint8_t>(~kAborted), std::memory_order_relaxed);  // a stop request stays
  ClearErrorCount();
}

void StatusLog::ShowSummary() {
  if (errorCount_ == 0)
    message_ += "No problems";
  else
    (message_ += std::to_string(errorCount_)) += " errors detected";
  Show();
  Show();
  ResetUnlessRunning();
}

bool StatusLog::TakeWarningSeen() {
  const bool seen = warningSeen_;
  warningSeen_ = false;
  return seen;
}

StatusLog& GetStatusLog() {
  static StatusLog* log = new StatusLog;
  return *log;
}

void CreateStatusLog(std::string_view programDirectory) {
  GetStatusLog();
  // Without a directory the bare name would mean the current one, so nothing is deleted.
  if (programDirectory.empty()) return;
  std::string logName(programDirectory);
  if (logName.back() != '\\' && logName.back() != '/') logName += '\\';
  logName += "vantora.log";
  RemoveFile(logName);
}

void CreateStatusLog() { CreateStatusLog(GetProgramDirectory()); }

}  // namespace vantora
