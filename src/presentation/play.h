// Play: a loaded project from start to end. PlayProject prepares the project's archive, script and preloads,
// opens the presentation window, runs the start action, then runs the project script or shows the screens one
// after another, and tears everything down again. The navigation operations (go to a screen, display or overlay
// one, function-key screens, going back) are members of Project and only set its fields; the screen loop reads
// them when the screen returns.
//
// This file also holds the program-wide services play offers to every layer: the status line and progress
// that long operations report to (the project's "status_proc" and "progress_proc"), and the link target that
// the action word "link" leaves for the end of the program.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "core/string.h"

namespace vantora {

class LanguageTables;
class Project;

// The vocabulary that the project's scripts are compiled with; start-up sets it once.
void SetPlayLanguage(std::shared_ptr<const LanguageTables> language);
const std::shared_ptr<const LanguageTables>& GetPlayLanguage();

// Plays the project; returns when play is over. False when play counted an error (the status log is reset
// at the end of play, so this is the one place that still knows).
bool PlayProject(Project& project);

// Runs a script file as the program's global script, with the project current and a timing service; the
// presentation window is closed before the script goes. False when it did not compile or counted an error.
bool PlayScriptFile(std::string_view fileName);

// The status line of long operations: the project's "status_proc" hears every text, and "progress_proc"
// every done and total, while a project runs. The busy form also shows the hourglass until EndBusyStatus.
void ShowStatus(std::string_view text);
// Where status texts are shown as well, whether or not a project runs: the network's progress dialog, while it is
// open. Null shows them nowhere else.
using StatusTextSink = bool (*)(std::string_view text);
void SetStatusTextSink(StatusTextSink sink);
// What else ends with the global script when play is over: the shared internet session and its connection.
void SetGlobalScriptEndHook(void (*hook)());
void ShowPlayBusyStatus(std::string_view text);
void ReportPlayProgress(std::int32_t done, std::int32_t total);
void EndPlayBusyStatus();

// The link target: "link" stores its text and ends the presentation; the program shows where to find newer
// versions once play is over. "unlink" goes back to an earlier link; nothing adds one, so it does nothing.
void FollowLink(std::string_view text);
void FollowLinkBack();
const String& GetLinkTarget();
void ClearLinkTarget();

// Installs the pump as the timing service's host, the status line and progress as the busy display of the
// definitions and the graphics layer, and the pump that window commands use. Called once at start-up.
void InstallPlayServices();

}  // namespace vantora
