// Other programs on the host: starting one directly (never through a shell), asking whether its process still
// lives, ending it, finding a program by name, and handing a document to the desktop's opener. Names given in
// here are DOS form; the arguments passed to a program are already as it is to see them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantora::host {

using ProcessId = int;

// The program file for a name as a command line gives it: a name with a drive or a separator is taken from
// the working directory; a bare name is looked for in each of the DOS directories given, then on PATH. Each
// place is tried with the name as written, then without a final ".exe" (any case), and on PATH in lower case
// too. The Linux path of an executable regular file, or nothing.
std::optional<std::string> FindProgramFile(std::string_view name, const std::vector<std::string>& dosDirectories);

// Starts the program (a Linux path) with the arguments (argv[1] on) in the working directory given as a DOS
// name (the current one when it reaches no host folder). Nothing when it cannot be started.
std::optional<ProcessId> StartProcess(const std::string& program, const std::vector<std::string>& arguments,
                                      std::string_view dosWorkingDirectory);
// True while the process lives. A child that has ended is reaped here and answers false from then on; the
// caller must not ask again about a process once it answered false, as its number may be given out anew.
bool ProcessRunning(ProcessId process);
// Asks the process to end (SIGTERM); it may still take its time.
bool TerminateProcess(ProcessId process);

// Whether any process of the machine runs a program of that name (without its extension), case ignored.
bool ProgramOfNameRunning(std::string_view name);

// Starts the program as StartProcess does and forgets it; it is reaped when it ends.
bool StartDetachedProcess(const std::string& program, const std::vector<std::string>& arguments,
                          std::string_view dosWorkingDirectory);

// Hands a file or address to the desktop's opener ("xdg-open" on PATH), detached; false when there is none or
// it cannot be started.
bool OpenWithDesktop(std::string_view target, std::string_view dosWorkingDirectory);

}  // namespace vantora::host
