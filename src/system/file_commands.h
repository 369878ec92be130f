// The script's file and directory commands and functions: copying, expanding, unpacking, renaming, saving and
// removing files, making and walking directories, the program's directories, and
// the name functions. A web project is asked before any of them changes a file.
#pragma once

#include <string>
#include <string_view>

#include "core/string.h"

namespace vantora {

class Script;

void CmdCopyFile(Script& script);
void CmdExpandFile(Script& script);
void CmdUnzipFile(Script& script);
void CmdRenameFile(Script& script);
void CmdDeleteFile(Script& script);
// "save &filename string &": appends the text to the file.
void CmdSaveString(Script& script);
// "save ... object" and "save ... byte": the object saves itself to the file.
void CmdSaveObject(Script& script);
void CmdNewDirectory(Script& script);
void CmdDeleteDirectory(Script& script);
void CmdCopyDirectory(Script& script);
void CmdSetProjectDirectory(Script& script);
void CmdSetCurrentDirectory(Script& script);
void CmdProjectDirectory(Script& script);
void CmdCurrentDirectory(Script& script);
void CmdWindowsDirectory(Script& script);
void CmdSystemDirectory(Script& script);
void CmdProgramDirectory(Script& script);
void CmdInstallProgram(Script& script);
// "$@filename = directory &file_spec loop @counter_variable": the body runs once per plain file matching the
// pattern, the counter counting from 0. The search is the program's one: a search inside replaces it.
void CmdDirectoryLoop(Script& script);

// The functions.
double FuncExecExist(std::string_view name);
double FuncFileExist(std::string_view name);
double FuncFileLength(std::string_view name);
// Whole days since 1970; 0 for a missing file.
double FuncFileDate(std::string_view name);
// Leaves the directory current when it exists.
double FuncDirExist(std::string_view directory);
// At most 2147483647; 4294967295 for a drive that does not exist.
double FuncDiskSpace(std::string_view directory);
void FuncGetPath(String& out, std::string_view name);
void FuncGetExt(String& out, std::string_view name);
void FuncRemovePath(String& out, std::string_view name);
void FuncRemoveExt(String& out, std::string_view name);
void FuncShortName(String& out, std::string_view name);

// The folders where the program keeps what old projects look for in the Windows folders.
inline constexpr std::string_view kWindowsDirectory = "C:\\WINDOWS";
inline constexpr std::string_view kSystemDirectory = "C:\\WINDOWS\\SYSTEM";

}  // namespace vantora
