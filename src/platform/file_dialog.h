// The toolkit's file dialogs, run under the program's own loop so that timers and painting go on: choosing a
// file to open, several files, a name to save under, or a directory. Names come and go in DOS form. Without a
// display (and no driver) nobody can answer, and every dialog counts as cancelled.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/display_types.h"

namespace vantora::host {

enum class FileDialogKind { kOpen, kOpenMultiple, kSave, kDirectory };

struct FileDialogFilter {
  std::string text;      // "Executables (*.exe)"
  std::string patterns;  // "*.exe" or "*.vtx;*.vdx"; case is ignored
};

// Texts of the dialog's own; an empty one leaves the toolkit's.
struct FileDialogLabels {
  std::string lookIn;    // above the folders
  std::string fileName;  // before the name typed
  std::string fileType;  // before the filters
  std::string accept;
  std::string reject;
};

struct FileDialogRequest {
  FileDialogKind kind = FileDialogKind::kOpen;
  WindowId owner = 0;
  std::string title;
  std::string directory;  // DOS form; empty for the working directory
  std::string fileName;   // the name the dialog starts with
  std::vector<FileDialogFilter> filters;
  FileDialogLabels labels;
};

// The names chosen (one, or several for kOpenMultiple), absolute and in DOS form; nothing when cancelled.
std::optional<std::vector<std::string>> RunFileDialog(const FileDialogRequest& request);

// For tests and plays: the driver answers every file dialog instead of the user (null restores the toolkit's).
using FileDialogDriver = std::function<std::optional<std::vector<std::string>>(const FileDialogRequest&)>;
void SetFileDialogDriver(FileDialogDriver driver);

}  // namespace vantora::host
