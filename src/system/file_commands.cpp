#include "system/file_commands.h"

#include <optional>
#include <vector>

#include "core/file_access.h"
#include "core/file_name.h"
#include "core/status_log.h"
#include "core/zip_member.h"
#include "dialogs/web_action_question.h"
#include "platform/host_files.h"
#include "platform/processes.h"
#include "presentation/presentation_pump.h"
#include "script/runtime/script.h"
#include "script/runtime/script_files.h"

namespace vantora {

namespace {

const String& Text(Script& script, std::size_t n) { return script.Frame().strings[n]; }

void Assign(Script& script, std::string_view text) { script.Table().AssignString(script.Frame().variables[0], text); }

// The script goes on after it; an error the file layer reported meanwhile still counts.
void WarnCouldNotCopy(std::string_view source, std::string_view destination) {
  BeginWarning("Could not copy ");
  AppendToMessage(source);
  AppendToMessage(" to ");
  AppendAndShow(destination);
}

bool SameFileNames(std::string_view a, std::string_view b) {
  return host::SameFile(GetFileDirectories().MakeHostName(ResolveProjectPath(a)),
                        GetFileDirectories().MakeHostName(ResolveProjectPath(b)));
}

// The directory loop's state lives in its block: the two variables and the passes made.
bool DirectoryLoopStep(Script& script) {
  Script::BlockFrame& loop = script.InnermostBlockFrame();
  const std::optional<std::string> next = FindNextMatch();
  if (!next) {
    script.EndLoopWalk();
    return false;
  }
  const std::int32_t result = loop.variables[0];
  const std::int32_t counterVariable = loop.variables[1];
  const std::int32_t counter = script.NextLoopPass(loop);
  script.Table().AssignString(result, *next);
  script.Table().AssignNumber(counterVariable, static_cast<float>(counter));
  return true;
}

void DirectoryLoopEnd(Script& script) { DirectoryLoopStep(script); }

}  // namespace

void CmdCopyFile(Script& script) {
  const String& source = Text(script, 0);
  const String& destination = Text(script, 1);
  if (!ConfirmWebAction("copy to", destination.View())) return;
  // Two names of one file leave it as it was, and count as a failed copy.
  if (CopyAnyFile(source.View(), destination.View())) return;
  AppendToMessage("Could not copy ");
  AppendToMessage(source.View());
  AppendToMessage(" to ");
  AppendAndShow(destination.View());
}

void CmdExpandFile(Script& script) {
  const String& source = Text(script, 0);
  const String& destination = Text(script, 1);
  if (!ConfirmWebAction("expand to", destination.View())) return;
  // The destination is made only once the source is open, so a missing source leaves it as it was.
  if (!ExpandFile(source.View(), destination.View())) WarnCouldNotCopy(source.View(), destination.View());
}

void CmdUnzipFile(Script& script) {
  const String& source = Text(script, 0);
  const String& destination = Text(script, 1);
  if (!ConfirmWebAction("unzip to", destination.View())) return;
  std::optional<std::string> unpacked;
  if (const std::optional<WholeFile> image = ReadWholeFile(source.View())) unpacked = ExtractZipMember(image->Bytes());
  if (unpacked) WriteWholeFile(destination.View(), *unpacked, true);
}

void CmdRenameFile(Script& script) {
  // Fails silently, as deleting does: scripts rename files that may not be there.
  if (ConfirmWebAction("rename", Text(script, 0).View())) RenameFile(Text(script, 0).View(), Text(script, 1).View());
}

void CmdDeleteFile(Script& script) {
  if (ConfirmWebAction("delete", Text(script, 0).View())) DeleteNamedFile(Text(script, 0).View());
}

void CmdSaveString(Script& script) {
  const String& file = Text(script, 0);
  // The file layer reports a file that cannot be made or written, once.
  if (ConfirmWebAction("append to", file.View())) AppendFileText(file.View(), Text(script, 1).View());
}

void CmdSaveObject(Script& script) {
  const String& file = Text(script, 0);
  if (!ConfirmWebAction("save to", file.View())) return;
  // The file layer reports a file that cannot be written.
  if (Object* object = script.Frame().CheckObjectType(0)) object->SaveToFile(file.View());
}

void CmdNewDirectory(Script& script) { MakeDirectoryPath(ResolveProjectPath(Text(script, 0).View())); }

void CmdDeleteDirectory(Script& script) {
  if (ConfirmWebAction("delete directory", Text(script, 0).View())) DeleteEmptyDirectory(Text(script, 0).View());
}

void CmdCopyDirectory(Script& script) {
  const std::string source = Text(script, 0).Std();
  const std::string destination = Text(script, 1).Std();
  if (!ConfirmWebAction("copy directory", source)) return;
  if (!FileExists(source) || SameFileNames(source, destination)) {
    WarnCouldNotCopy(source, destination);
    return;
  }
  // The names are taken first: a script run by the pump below may start a search of its own.
  std::vector<std::string> names;
  FileName pattern(source);
  pattern.AppendComponent("*.*");
  for (auto name = FindFirstMatch(pattern.View()); name; name = FindNextMatch()) names.push_back(*name);
  for (const std::string& name : names) {
    FileName from(source);
    from.AppendComponent(name);
    FileName to(destination);
    to.AppendComponent(name);
    if (!ExpandFile(from.View(), to.View())) WarnCouldNotCopy(from.View(), to.View());
    if (PumpAndCheckKeys() != 0 || ScriptsMustStop()) return;
  }
}

void CmdSetProjectDirectory(Script& script) { SetProjectDirectory(Text(script, 0).View()); }
void CmdSetCurrentDirectory(Script& script) { ChangeDirectory(Text(script, 0).View()); }
void CmdProjectDirectory(Script& script) { Assign(script, GetProjectDirectory()); }
void CmdCurrentDirectory(Script& script) { Assign(script, GetWorkingDirectory()); }
void CmdWindowsDirectory(Script& script) { Assign(script, kWindowsDirectory); }
void CmdSystemDirectory(Script& script) { Assign(script, kSystemDirectory); }
void CmdProgramDirectory(Script& script) { Assign(script, GetProgramDirectory()); }
void CmdInstallProgram(Script& script) { Assign(script, GetInstallProgram()); }

void CmdDirectoryLoop(Script& script) {
  const ArgumentFrame& frame = script.Frame();
  const std::int32_t result = frame.variables[0];
  const std::int32_t counter = frame.variables[1];
  const std::int32_t line = script.CurrentLine();
  const std::int32_t end = script.Current().blockEndLine;
  const std::optional<std::string> first = FindFirstMatch(frame.strings[0].View());
  if (!first) {
    script.SetCurrentLine(end);  // the body never runs
    return;
  }
  Script::BlockFrame& loop = script.PushLoopBlock(DirectoryLoopEnd);
  loop.variables = {result, counter};
  loop.passes = 1;
  script.Table().AssignString(result, *first);
  script.Table().AssignNumber(counter, 0.0f);
  if (end == line) {
    // A loop without a body still makes its passes.
    while (!ScriptsMustStop() && DirectoryLoopStep(script) && CountStep()) {
    }
  }
}

double FuncExecExist(std::string_view name) {
  // A module is loaded while a program of that name runs; the name is the file's without extension.
  FileName file(name);
  file.CutAtBlank();
  const std::string module = StripExtension(GetFileNamePart(file.View()));
  return !module.empty() && host::ProgramOfNameRunning(module) ? 1.0 : 0.0;
}

double FuncFileExist(std::string_view name) { return FileExists(name) ? 1.0 : 0.0; }

double FuncFileLength(std::string_view name) { return static_cast<double>(GetFileLength(name)); }

double FuncFileDate(std::string_view name) {
  const std::int64_t seconds = GetFileModifiedTime(name);
  const std::int64_t wholeDays = seconds / 86400;
  return seconds < 0 ? 0.0 : static_cast<double>(wholeDays);
}

double FuncDirExist(std::string_view directory) { return ChangeDirectory(directory) ? 1.0 : 0.0; }

double FuncDiskSpace(std::string_view directory) {
  const std::int64_t free = GetFreeDiskSpace(directory);
  // Taken as an unsigned 32-bit number, which makes a missing drive the largest one.
  return free < 0 ? 4294967295.0 : static_cast<double>(free);
}

void FuncGetPath(String& out, std::string_view name) { out = FileName(name).GetDirectory(); }
void FuncGetExt(String& out, std::string_view name) { out = FileName(name).GetExtension(); }
void FuncRemovePath(String& out, std::string_view name) { out.Assign(GetFileNamePart(name)); }
void FuncRemoveExt(String& out, std::string_view name) { out.Assign(StripExtension(name)); }
void FuncShortName(String& out, std::string_view name) {
  FileName shortName(name);
  shortName.ShortenTo83();
  out = shortName;
}

}  // namespace vantora
