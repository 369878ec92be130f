#include "system/programs.h"

#include <optional>
#include <utility>

#include "core/file_access.h"
#include "core/file_name.h"
#include "core/number.h"
#include "core/status_log.h"
#include "dialogs/web_action_question.h"
#include "media/sound.h"
#include "platform/clock.h"
#include "platform/dos_path.h"
#include "platform/host_files.h"
#include "platform/processes.h"
#include "platform/program_windows.h"
#include "platform/window_system.h"
#include "presentation/actions.h"
#include "presentation/presentation_pump.h"
#include "presentation/timer_service.h"
#include "script/runtime/script.h"
#include "system/file_dialogs.h"

namespace vantora {

namespace {

struct StartedProgram {
  std::string name;
  host::ProcessId process = 0;
  bool ended = false;
};

std::vector<StartedProgram>& StartedPrograms() {
  static std::vector<StartedProgram> programs;
  return programs;
}

StartedProgram* FindStarted(std::string_view programName) {
  const std::string name = ProgramNameOf(programName);
  for (StartedProgram& program : StartedPrograms())
    if (program.name == name) return &program;
  return nullptr;
}

// A word in drive form reaches the program as the host path it names; other words pass as written.
std::string HostArgument(const std::string& word) {
  if (!host::ParseDosName(word)) return host::Windows1252ToUtf8(word);
  const std::optional<std::string> path = host::ToHostPath(word, host::PathUse::kCreate);
  return path ? *path : host::Windows1252ToUtf8(word);
}

void ReportCannotRun(std::string_view name) {
  // A box, not a counted error: the script goes on.
  AppendToMessage("Cannot run ");
  AppendAndShow(name);
}

// The rest of a command line after its first word, with the blank before it.
std::string_view ArgumentsOf(std::string_view commandLine) {
  std::size_t at = 0;
  while (at < commandLine.size() && commandLine[at] == ' ') ++at;
  bool quoted = false;
  for (; at < commandLine.size(); ++at) {
    if (commandLine[at] == '"') quoted = !quoted;
    if (commandLine[at] == ' ' && !quoted) break;
  }
  return commandLine.substr(at);
}

}  // namespace

std::vector<std::string> SplitCommandLine(std::string_view commandLine) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false;
  bool quoted = false;
  for (const char c : commandLine) {
    if (c == '"') {
      quoted = !quoted;
      inWord = true;
    } else if (c == ' ' && !quoted) {
      if (inWord) words.push_back(std::move(word));
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord) words.push_back(std::move(word));
  return words;
}

std::string ProgramNameOf(std::string_view commandLine) {
  FileName name(commandLine);
  name.CutAtBlank();
  return name.Std();
}

bool RunProgram(std::string_view commandLine) {
  const std::string projectDirectory = GetProjectDirectory();
  ChangeDirectory(projectDirectory);
  // The sound device is let go, so that the program started can use it.
  StopAllSounds();
  const std::string name = ProgramNameOf(commandLine);
  const std::vector<std::string> words = SplitCommandLine(commandLine);
  const std::optional<std::string> program =
      words.empty() ? std::nullopt : host::FindProgramFile(words[0], {GetWorkingDirectory(), GetProgramDirectory()});
  std::optional<host::ProcessId> process;
  if (program) {
    std::vector<std::string> arguments;
    for (std::size_t i = 1; i < words.size(); ++i) arguments.push_back(HostArgument(words[i]));
    process = host::StartProcess(*program, arguments, GetWorkingDirectory());
  }
  if (!process) {
    ReportCannotRun(name);
    return false;
  }
  if (StartedProgram* known = FindStarted(name)) {
    known->process = *process;
    known->ended = false;
  } else {
    StartedPrograms().push_back({name, *process, false});
  }
  return true;
}

bool IsProgramRunning(std::string_view programName) {
  StartedProgram* program = FindStarted(programName);
  if (!program || program->ended) return false;
  if (host::ProcessRunning(program->process)) return true;
  program->ended = true;  // its number may be given out again
  return false;
}

void WaitForProgram(std::string_view programName) {
  // The name may come from a line that is gone by the time the wait ends.
  const std::string name(programName);
  while (IsProgramRunning(name)) {
    // The process is asked again every five ticks; messages and timers wake the pump in between.
    const std::int64_t deadline = host::MonotonicNanoseconds() + 50'000'000;
    if (TimerHost* pump = GetTimerHost()) {
      if (pump->PumpAndCheckBreak(deadline)) return;
    } else {
      if (PumpAndCheckBreak() != 0) return;
      host::WaitForMessage(deadline);
    }
  }
}

bool TerminateProgram(std::string_view programName) {
  if (!IsProgramRunning(programName)) return false;
  return host::TerminateProcess(FindStarted(programName)->process);
}

bool StartOpenCommand(std::string_view openCommand, const std::string& hostFile) {
  const std::vector<std::string> words = SplitCommandLine(openCommand);
  if (words.empty()) return false;
  const std::string projectDirectory = GetProjectDirectory();
  const std::optional<std::string> program =
      host::FindProgramFile(words[0], {projectDirectory, GetWorkingDirectory(), GetProgramDirectory()});
  if (!program) return false;
  // The file goes in after the words are split, so blanks in its name stay in one argument.
  std::vector<std::string> arguments;
  bool placed = false;
  for (std::size_t i = 1; i < words.size(); ++i) {
    const std::size_t at = words[i].find("%1");
    if (at == std::string::npos) {
      arguments.push_back(HostArgument(words[i]));
      continue;
    }
    placed = true;
    std::string argument = host::Windows1252ToUtf8(words[i].substr(0, at)) + hostFile;
    argument += host::Windows1252ToUtf8(words[i].substr(at + 2));
    arguments.push_back(std::move(argument));
  }
  if (!placed) arguments.push_back(hostFile);
  return host::StartDetachedProcess(*program, arguments, projectDirectory);
}

bool SendKeysToStartedProgram(std::string_view virtualKeys) {
  std::vector<host::ProcessId> running;
  for (const StartedProgram& program : StartedPrograms())
    if (IsProgramRunning(program.name)) running.push_back(program.process);
  return host::SendVirtualKeysToFocusedProcess(running, virtualKeys);
}

void InstallProgramStarter() {
  class Starter : public ProgramStarter {
   public:
    bool Start(std::string_view commandLine) override { return RunProgram(commandLine); }
    void Wait(std::string_view commandLine) override { WaitForProgram(commandLine); }
  };
  static Starter starter;
  SetProgramStarter(&starter);
}

void ClearStartedPrograms() { StartedPrograms().clear(); }

void CmdExecute(Script& script) {
  const ArgumentFrame& frame = script.Frame();
  std::string commandLine = frame.strings[0].Std();
  const std::int32_t mode = frame.numbers.empty() ? 0 : TruncateToLow32(frame.numbers[0]);
  if (!ConfirmWebAction("execute", commandLine)) return;
  std::string name = ProgramNameOf(commandLine);
  if ((mode & 1) != 0 && IsProgramRunning(name)) {
    host::ActivateProcessWindow(FindStarted(name)->process);
    return;
  }
  if ((mode & 2) != 0) {
    std::vector<std::string> words = SplitCommandLine(commandLine);
    std::string program = words.empty() ? std::string() : words[0];
    const std::string arguments(ArgumentsOf(commandLine));
    bool asked = false;
    // A file that is there ends the asking, runnable or not: starting it then says what is wrong.
    while ((program.empty() || !FileExists(program)) &&
           !host::FindProgramFile(program, {GetProjectDirectory(), GetWorkingDirectory(), GetProgramDirectory()})) {
      const std::optional<std::string> chosen =
          OpenFileDialog("Run Application", "Executable", program, GetFileDialogMemory());
      if (!chosen) return;
      program = *chosen;
      asked = true;
    }
    // The program chosen is started with the arguments that the command line gave.
    if (asked) {
      commandLine = program.find(' ') != std::string::npos ? "\"" + program + "\"" : program;
      commandLine += arguments;
      name = ProgramNameOf(commandLine);
    }
  }
  if (!RunProgram(commandLine)) return;
  if ((mode & 4) != 0) WaitForProgram(name);
}

void CmdWaitProcess(Script& script) { WaitForProgram(script.Frame().strings[0].View()); }

void CmdActivateProcess(Script& script) {
  const std::string_view name = script.Frame().strings[0].View();
  if (IsProgramRunning(name)) host::ActivateProcessWindow(FindStarted(name)->process);
}

void CmdTerminateProcess(Script& script) { TerminateProgram(script.Frame().strings[0].View()); }

}  // namespace vantora
