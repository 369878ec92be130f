// Other programs started by scripts, by "execute" actions and at the end of the presentation: the list of the
// programs started, by name, and what a script can do with them afterwards (wait, bring to the front, end).
// A program runs as long as its process lives. Command lines never pass through a shell: they are split at
// blanks, double quotes grouping, and words in drive form become host paths.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vantora {

class Script;

// The words of a command line: split at blanks, a pair of double quotes holding blanks (the quotes go).
std::vector<std::string> SplitCommandLine(std::string_view commandLine);
// The name programs are listed and looked up by: the text up to its first blank.
std::string ProgramNameOf(std::string_view commandLine);

// Starts the command line from the project directory, which becomes the current one. "Cannot run " and the
// program's name are shown (not counted as an error) when it cannot be started; false then.
bool RunProgram(std::string_view commandLine);
// Takes the whole command line too: only its name counts.
bool IsProgramRunning(std::string_view programName);
// Pumps, sleeping between ticks, while the program runs; a key the presentation takes or a stop ends it early.
void WaitForProgram(std::string_view programName);
// Asks a running program to end; false when it does not run.
bool TerminateProgram(std::string_view programName);
// Starts a registered open command for a file (a Linux path) from the project directory, without listing it:
// "%1" in the command's words becomes the file, which is added as the last word when the command names no
// "%1". False when the program cannot be found or started.
bool StartOpenCommand(std::string_view openCommand, const std::string& hostFile);
// Sends the bytes, as virtual keys, to the window with the keyboard focus when it belongs to a running program
// that was started here (X11 only); false when the focus is elsewhere.
bool SendKeysToStartedProgram(std::string_view virtualKeys);
// Makes RunProgram and WaitForProgram those of the "execute" action word.
void InstallProgramStarter();
// Forgets every program started, as at exit (they go on running).
void ClearStartedPrograms();

// "execute &command_line (mode #mode=0)": bit 1 leaves a running program alone, bit 2 asks for a program
// that cannot be found, bit 4 waits for it.
void CmdExecute(Script& script);
void CmdWaitProcess(Script& script);
void CmdActivateProcess(Script& script);
void CmdTerminateProcess(Script& script);

}  // namespace vantora
