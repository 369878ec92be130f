/*
 * Runs the toolkit's file and directory dialogs for scripts and other callers, and turns the
 * choice into the text the caller stores. A dialog function picks a start folder and filters from
 * the category, default name and remembered paths, runs the dialog, makes the folder of the choice
 * current and settles the spelling of the name. The open and save dialogs share a FileDialogMemory
 * that keeps the last path per category; the multiple dialog only reads it, and the directory
 * dialog does not use it. The script commands at the end wrap these functions, warn when nothing
 * was chosen and pump messages as they leave.
 */
#include "system/file_dialogs.h"

#include <algorithm>
#include <utility>

#include "core/file_access.h"
#include "core/file_name.h"
#include "core/status_log.h"
#include "dialogs/dialog_host.h"
#include "dialogs/prompts.h"
#include "platform/dos_path.h"
#include "platform/host_files.h"
#include "script/objects/arrays.h"
#include "script/runtime/script.h"

namespace vantora {

namespace {

// The labels of the dialogs laid out for several files and for a directory; the plain open and save dialogs
// keep the toolkit's own.
const host::FileDialogLabels kMultiFileLabels{.lookIn = "&Directory:",
                                              .fileName = "File &Name(s):",
                                              .fileType = "List Files of &Type:",
                                              .accept = "OK",
                                              .reject = "Cancel"};
const host::FileDialogLabels kDirectoryLabels{.fileName = "&Directory:", .accept = "OK", .reject = "Cancel"};

// A row of "load multiple" holds a path and its closing NUL.
constexpr std::size_t kMultiFileRow = 256;

struct SplitName {
  std::string directory;
  std::string name;
};

// At the last backslash; no backslash gives an empty directory.
SplitName SplitPath(std::string_view path) {
  // Only a backslash separates here. "C:\art\sun.bmp" gives "C:\art" and "sun.bmp"; a path ending
  // in a backslash gives an empty name.
  const std::size_t slash = path.find_last_of('\\');
  if (slash == std::string_view::npos) return {{}, std::string(path)};
  return {std::string(path.substr(0, slash)), std::string(path.substr(slash + 1))};
}

// Changes only the ASCII letters A to Z, whatever the locale; other bytes stay as they are.
std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// The chosen name in lower case, as the dialogs always gave it, unless that would reach another existing file
// or folder (two names differing only in case): then its true spelling. A new name is lower-cased.
std::string CaseOfChoice(const std::string& chosen) {
  std::string lower = Lower(chosen);
  // A name already in lower case, or one that does not exist yet, needs no comparison of files.
  if (lower == chosen || !host::Stat(chosen)) return lower;
  return host::SameFile(lower, chosen) ? lower : chosen;
}

// Makes paths comparable whatever their case, kind of slash or doubled and trailing slashes:
// "C:\Art\" and "c:/art" both give "c:" and "art".
std::vector<std::string> ComponentsOf(std::string_view path) {
  std::vector<std::string> parts;
  std::string part;
  for (const char c : path) {
    if (c == '\\' || c == '/') {
      if (!part.empty()) parts.push_back(Lower(part));
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) parts.push_back(Lower(part));
  return parts;
}

// A category takes precedence over the pattern; with neither, all files are listed.
std::vector<host::FileDialogFilter> FiltersFor(std::optional<std::string_view> category,
                                               std::optional<std::string_view> patternName) {
  if (category) return BuildFilterList(*category);
  if (patternName) return BuildPatternFilter(*patternName);
  return BuildFilterList({});
}

host::WindowId Owner() { return GetDialogHost().OwnerWindow(); }

// The common dialogs leave the folder of the choice current.
void FollowChoice(const std::string& path, bool isDirectory) {
  ChangeDirectory(isDirectory ? path : SplitPath(path).directory);
}

std::optional<std::string> OptionalText(std::optional<std::string_view> text) {
  return text ? std::optional<std::string>(std::string(*text)) : std::nullopt;
}

}  // namespace

// No category is a key of its own, different from an empty one, so all dialogs without a category
// share one entry. The pointer leads into the list and must not be used after Remember, which may
// move or overwrite the entry.
const std::string* FileDialogMemory::Find(const std::vector<Entry>& list,
                                          const std::optional<std::string>& category) const {
  for (const Entry& entry : list)
    if (entry.category == category) return &entry.path;
  return nullptr;
}

// Keeps one entry per category: a known one is overwritten in place, a new one appended.
void FileDialogMemory::Remember(std::vector<Entry>& list, const std::optional<std::string>& category,
                                std::string path) {
  for (Entry& entry : list) {
    if (entry.category == category) {
      entry.path = std::move(path);
      return;
    }
  }
  list.push_back({category, std::move(path)});
}

// One memory for the whole program, made at the first call.
FileDialogMemory& GetFileDialogMemory() {
  static FileDialogMemory memory;
  return memory;
}

std::vector<host::FileDialogFilter> BuildFilterList(std::string_view category) {
  if (category == "Executable") return {{"Executables (*.exe)", "*.exe"}};
  if (category == "Project")
    return {{"Project (*.*)", "*.vtx;*.vdx"},
            {"New projects (*.vtx)", "*.vtx"},
            {"Old projects (*.vdx)", "*.vdx"},
            {"Backups (*.vbk)", "*.vbk"}};
  return {{"All files (*.*)", "*.*"}};
}

// "*.bmp" gives the single filter "Files (*.bmp)". A name that does not begin with "*.", such as
// "sun.bmp" or an empty one, lists all files.
std::vector<host::FileDialogFilter> BuildPatternFilter(std::string_view defaultName) {
  if (!defaultName.starts_with("*.")) return BuildFilterList({});
  const std::string extension = FileName(defaultName).GetExtension().Std();
  return {{"Files (*." + extension + ")", "*." + extension}};
}

// Compares whole components, so "C:\art" contains "C:\Art\old" but not "C:\artwork". A directory
// contains itself, and an empty outer path contains every directory.
bool DirectoryContains(std::string_view outer, std::string_view inner) {
  const std::vector<std::string> outerParts = ComponentsOf(outer);
  const std::vector<std::string> innerParts = ComponentsOf(inner);
  if (outerParts.size() > innerParts.size()) return false;
  for (std::size_t i = 0; i < outerParts.size(); ++i)
    if (outerParts[i] != innerParts[i]) return false;
  return true;
}

// Without both a category and a default name the result is the full path. With both, the file is
// meant to belong to the default name's directory, D1 below: the result is then a bare name, a
// path relative to D1 or, if the user declines the copy and D1 is empty, the full path. Nothing is
// returned after a cancel, a failed copy, or a declined copy of a file outside D1.
std::optional<std::string> OpenFileDialog(std::string_view title, std::optional<std::string_view> category,
                                          std::optional<std::string_view> defaultName, FileDialogMemory& memory) {
  const std::optional<std::string> key = OptionalText(category);
  host::FileDialogRequest request{.kind = host::FileDialogKind::kOpen, .owner = Owner(), .title = std::string(title)};
  // The remembered path wins over the default name and also fills in the file name. The default
  // name gives only its directory, as its last part may be a pattern.
  if (const std::string* remembered = memory.Find(memory.open, key)) {
    SplitName split = SplitPath(*remembered);
    request.directory = std::move(split.directory);
    request.fileName = std::move(split.name);
  } else if (defaultName) {
    request.directory = SplitPath(*defaultName).directory;
  }
  if (!request.directory.empty()) request.directory = ResolveProjectPath(request.directory);
  request.filters = FiltersFor(category, defaultName);
  const auto chosen = host::RunFileDialog(request);
  if (!chosen || chosen->empty()) return std::nullopt;
  FollowChoice(chosen->front(), false);
  const std::string path = CaseOfChoice(chosen->front());
  const std::string fileTitle = SplitPath(path).name;
  // Remembered before the question of copying, so the next dialog starts at the chosen file even
  // if the copy is declined or fails.
  memory.Remember(memory.open, key, path);

  if (!category || !defaultName) return path;
  if (defaultName->empty()) return fileTitle;
  const std::string d1 = SplitPath(*defaultName).directory;
  // A relative D1 names a folder of the project, as the copy below does.
  const std::string d1Full = d1.empty() ? d1 : ResolveProjectPath(d1);
  const std::string d2 = SplitPath(path).directory;
  // A file already in D1 needs neither a copy nor a path.
  if (!d1.empty() && ComponentsOf(d1Full) == ComponentsOf(d2)) return fileTitle;
  if (AskYesNo("Copy File", "Copy element into\n project directory ?")) {
    // Without a directory in the default name, the copy goes to the project directory.
    const std::string destination = d1.empty() ? fileTitle : d1 + "\\" + fileTitle;
    if (!CopyAnyFile(path, destination)) return std::nullopt;
    return fileTitle;
  }
  if (d1.empty()) return path;
  // The user declined the copy, and a file outside D1 has no path relative to it, so this ends
  // like a cancelled dialog.
  if (!DirectoryContains(d1Full, d2)) return std::nullopt;
  // The path below D1, whose components may be spelt differently from the default name's.
  std::size_t at = 0;
  // Skips as many components of the path as D1 has, rather than D1's length in characters. With D1
  // "C:\proj" there are two: in "c:\proj\pics\a.bmp" the passes stop after "c:" and after "proj",
  // the next loop steps over the backslash, and "pics\a.bmp" is returned.
  std::size_t components = ComponentsOf(d1Full).size();
  while (components > 0 && at < path.size()) {
    while (at < path.size() && (path[at] == '\\' || path[at] == '/')) ++at;
    while (at < path.size() && path[at] != '\\' && path[at] != '/') ++at;
    --components;
  }
  while (at < path.size() && (path[at] == '\\' || path[at] == '/')) ++at;
  return path.substr(at);
}

std::optional<std::string> SaveFileDialog(std::string_view title, std::optional<std::string_view> category,
                                          std::optional<std::string_view> defaultName,
                                          std::optional<std::string_view> defaultPath, FileDialogMemory& memory) {
  const std::optional<std::string> key = OptionalText(category);
  const std::string* remembered = memory.Find(memory.save, key);
  host::FileDialogRequest request{.kind = host::FileDialogKind::kSave, .owner = Owner(), .title = std::string(title)};
  // The default path decides the folder first, then a default name that is not empty, and the
  // remembered path last.
  if (defaultPath)
    request.directory = SplitPath(*defaultPath).directory;
  else if (defaultName && !defaultName->empty())
    request.directory = SplitPath(*defaultName).directory;
  else if (remembered)
    request.directory = SplitPath(*remembered).directory;
  // Here an empty default name counts too: it leaves the name field empty, while the folder may
  // still come from the remembered path.
  if (defaultName)
    request.fileName = SplitPath(*defaultName).name;
  else if (remembered)
    request.fileName = SplitPath(*remembered).name;
  if (!request.directory.empty()) request.directory = ResolveProjectPath(request.directory);
  // The pattern for the filter is taken from the default path, not from the default name.
  request.filters = FiltersFor(category, defaultPath);
  const auto chosen = host::RunFileDialog(request);
  if (!chosen || chosen->empty()) return std::nullopt;
  FollowChoice(chosen->front(), false);
  std::string path = CaseOfChoice(chosen->front());
  memory.Remember(memory.save, key, path);
  return path;
}

// Adds the chosen files to the caller's list, keeping what is there; a cancel returns false and
// leaves the list alone. The start folder comes from the open dialog's memory, but the choice is
// not remembered.
bool OpenMultiFileDialog(std::vector<std::string>& result, std::string_view title,
                         std::optional<std::string_view> category, std::optional<std::string_view> defaultName) {
  host::FileDialogRequest request{.kind = host::FileDialogKind::kOpenMultiple,
                                  .owner = Owner(),
                                  .title = std::string(title),
                                  .labels = kMultiFileLabels};
  if (const std::string* remembered = GetFileDialogMemory().Find(GetFileDialogMemory().open, OptionalText(category)))
    request.directory = SplitPath(*remembered).directory;
  else if (defaultName)
    request.directory = SplitPath(*defaultName).directory;
  if (!request.directory.empty()) request.directory = ResolveProjectPath(request.directory);
  request.filters = FiltersFor(category, defaultName);
  const auto chosen = host::RunFileDialog(request);
  if (!chosen || chosen->empty()) return false;
  // With a default name the caller keeps its own current directory.
  if (!defaultName) FollowChoice(chosen->front(), false);
  for (const std::string& name : *chosen) {
    std::string path = CaseOfChoice(name);
    // Compared after the spelling is settled, so a file already listed under the same spelling is
    // not added twice.
    if (std::find(result.begin(), result.end(), path) == result.end()) result.push_back(std::move(path));
  }
  return true;
}

std::optional<std::string> ChooseDirectoryDialog(std::string_view title,
                                                 std::optional<std::string_view> initialDirectory) {
  host::FileDialogRequest request{.kind = host::FileDialogKind::kDirectory,
                                  .owner = Owner(),
                                  .title = std::string(title),
                                  .labels = kDirectoryLabels};
  if (initialDirectory && !initialDirectory->empty()) request.directory = ResolveProjectPath(*initialDirectory);
  const auto chosen = host::RunFileDialog(request);
  if (!chosen || chosen->empty()) return std::nullopt;
  // The chosen folder itself becomes current, not its parent.
  FollowChoice(chosen->front(), true);
  return CaseOfChoice(chosen->front());
}

namespace {

// Every dialog command ends by letting the presentation catch up.
class PumpAfterDialog {
 public:
  PumpAfterDialog() = default;
  PumpAfterDialog(const PumpAfterDialog&) = delete;
  PumpAfterDialog& operator=(const PumpAfterDialog&) = delete;
  // The commands declare this object first, so it is destroyed last: the messages are pumped after
  // the variable is set or the warning given, on every way out.
  ~PumpAfterDialog() { GetDialogHost().PumpMessages(); }
};

// With no result the variable keeps its old value.
void AssignOrWarn(Script& script, const std::optional<std::string>& result) {
  if (result)
    script.Table().AssignString(script.Frame().variables[0], *result);
  else
    ReportWarning("Dialog cancelled");
}

}  // namespace

void CmdDialogLoad(Script& script) {
  const PumpAfterDialog pump;
  const ArgumentFrame& frame = script.Frame();
  const std::string title = frame.strings[0].Std();
  const std::string name = frame.strings[1].Std();
  // Without a category the script gets the full path, and the question of copying into the project
  // never comes up.
  AssignOrWarn(script, OpenFileDialog(title, std::nullopt, name, GetFileDialogMemory()));
}

void CmdDialogSave(Script& script) {
  const PumpAfterDialog pump;
  const ArgumentFrame& frame = script.Frame();
  const std::string title = frame.strings[0].Std();
  const std::string name = frame.strings[1].Std();
  AssignOrWarn(script, SaveFileDialog(title, std::nullopt, name, std::nullopt, GetFileDialogMemory()));
}

void CmdDialogDirectory(Script& script) {
  const PumpAfterDialog pump;
  const ArgumentFrame& frame = script.Frame();
  const std::string title = frame.strings[0].Std();
  const std::string directory = frame.strings[1].Std();
  AssignOrWarn(script, ChooseDirectoryDialog(title, directory));
}

void CmdDialogLoadMultiple(Script& script) {
  const PumpAfterDialog pump;
  const std::int32_t variable = script.Frame().variables[0];
  const std::string title = script.Frame().strings[0].Std();
  const Ref<ByteArray> files(new ByteArray);
  // The array is assigned before the dialog opens, so after a cancel the variable holds an empty
  // array instead of its old value. The reference above keeps the array alive even if the variable
  // is changed meanwhile.
  script.Table().AssignObject(variable, files.Get());
  std::vector<std::string> chosen;
  if (!OpenMultiFileDialog(chosen, title, std::nullopt, std::nullopt)) {
    ReportWarning("Dialog cancelled");
    return;
  }
  // A path that does not fit its row is left out whole rather than cut.
  std::vector<std::string> rows;
  for (std::string& path : chosen) {
    // Strictly less leaves room for the NUL: a path of 255 bytes fits, one of 256 is reported and
    // skipped.
    if (path.size() < kMultiFileRow) {
      rows.push_back(std::move(path));
    } else {
      BeginWarning("File name too long: ");
      AppendAndShow(path);
    }
  }
  // If every path was too long, the array stays without a matrix.
  if (rows.empty()) return;
  if (!files->CreateMatrix(static_cast<std::int32_t>(rows.size()), static_cast<std::int32_t>(kMultiFileRow))) return;
  for (std::size_t row = 0; row < rows.size(); ++row) {
    std::uint8_t* at = files->GetRowAddress(static_cast<std::int32_t>(row));
    // Only the path's characters are copied; the closing NUL must already be in the new row.
    if (at) std::copy(rows[row].begin(), rows[row].end(), at);
  }
}

}  // namespace vantora
