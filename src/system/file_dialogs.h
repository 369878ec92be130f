// Choosing files and directories: the open dialog, which remembers the last choice per category and can copy a
// file chosen elsewhere into the caller's directory; the save dialog with the same memory; choosing several
// files; choosing a directory. Results are in lower case, unless the lower-case name would reach another file
// than the one chosen. The dialogs are owned by the current graphics window and run under the program's loop.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_dialog.h"

namespace vantora {

class Script;

// The last choice of each category, apart for the open and the save dialog. A category is a name or none.
class FileDialogMemory {
 public:
  struct Entry {
    std::optional<std::string> category;
    std::string path;
  };
  const std::string* Find(const std::vector<Entry>& list, const std::optional<std::string>& category) const;
  void Remember(std::vector<Entry>& list, const std::optional<std::string>& category, std::string path);

  std::vector<Entry> open;
  std::vector<Entry> save;
};

FileDialogMemory& GetFileDialogMemory();

// The filters of a category ("Executable", "Project"; anything else: all files), and of a default name that
// begins with "*." (else all files).
std::vector<host::FileDialogFilter> BuildFilterList(std::string_view category);
std::vector<host::FileDialogFilter> BuildPatternFilter(std::string_view defaultName);

// The chosen path, or the name relative to the default name's directory when both a category and a default
// name are given (a file from elsewhere may be copied there first). Nothing when cancelled or refused.
std::optional<std::string> OpenFileDialog(std::string_view title, std::optional<std::string_view> category,
                                          std::optional<std::string_view> defaultName, FileDialogMemory& memory);
std::optional<std::string> SaveFileDialog(std::string_view title, std::optional<std::string_view> category,
                                          std::optional<std::string_view> defaultName,
                                          std::optional<std::string_view> defaultPath, FileDialogMemory& memory);
// Appends each path chosen that the list does not hold yet; false when cancelled.
bool OpenMultiFileDialog(std::vector<std::string>& result, std::string_view title,
                         std::optional<std::string_view> category, std::optional<std::string_view> defaultName);
std::optional<std::string> ChooseDirectoryDialog(std::string_view title,
                                                 std::optional<std::string_view> initialDirectory);

// Whether the second directory is the first or lies below it, component by component, ignoring case.
bool DirectoryContains(std::string_view outer, std::string_view inner);

// The script commands of the "Dialogs" section.
void CmdDialogLoad(Script& script);
void CmdDialogSave(Script& script);
void CmdDialogDirectory(Script& script);
void CmdDialogLoadMultiple(Script& script);

}  // namespace vantora
