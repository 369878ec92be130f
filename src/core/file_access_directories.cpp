// The directory state of the file layer and the resolution of names against it.
#include <vector>

#include "core/file_access.h"
#include "core/file_name.h"
#include "core/status_log.h"
#include "platform/host_files.h"

namespace vantora {

namespace {

constexpr std::string_view kBlankPathWarning = "Control path contains spaces - expect problems";

bool IsSeparator(char c) { return c == '\\' || c == '/'; }
// Only the second character is tested, so a relative name such as "C:x" also counts as having a
// drive.
bool HasDrive(std::string_view name) { return name.size() >= 2 && name[1] == ':'; }

// The blank is only reported; callers go on and use the path as it stands.
void WarnAboutBlanks(std::string_view path) {
  if (path.find(' ') != std::string_view::npos) ReportWarning(kBlankPathWarning);
}

// "D:\A\.\B\..\C" becomes "D:\A\C"; the drive's root is "D:\".
std::string FoldDrivePath(std::string_view path) {
  // The parts are views into the caller's path, so that text must live until the result has been
  // joined.
  std::vector<std::string_view> parts;
  std::string_view rest = path.substr(2);
  while (!rest.empty()) {
    const auto end = rest.find_first_of("\\/");
    const std::string_view part = rest.substr(0, end);
    // A ".." with nothing left to drop is ignored, so the path can't climb above the root:
    // "C:\A\..\..\B" gives "C:\B".
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    // At the last part end is npos, and npos + 1 wraps to 0; without this test rest would stay the
    // same and the loop would never finish.
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }
  std::string folded(path.substr(0, 2));
  // The root needs its backslash, because a bare "D:" means the current directory of that drive to
  // Windows.
  if (parts.empty()) folded += '\\';
  for (const std::string_view part : parts) (folded += '\\') += part;
  return folded;
}

}  // namespace

// Clearing the working directory makes the next WorkingDirectory() call ask the host again.
void FileDirectories::Init() {
  const std::string program = host::ExecutablePath();
  programDirectory_ = FileName(program).GetDirectory().Std();
  projectDirectory_ = programDirectory_;
  webProject_ = false;
  workingDirectory_.clear();
  WarnAboutBlanks(program);
}

// A name without any ':' tells nothing about a place, so the project falls back to the program
// directory set by Init, which must have run before.
void FileDirectories::SetProjectDirectoryFromFile(std::string_view fileName) {
  WarnAboutBlanks(fileName);
  if (IsHttpUrl(fileName)) {
    projectDirectory_ = UrlName(fileName).GetDirectory().Std();
    webProject_ = true;
    // Neither this method nor SetProjectDirectory clears this flag, so it outlasts a later switch
    // to a disk project, while webProject_ follows the latest call.
    loadedFromWeb_ = true;
  } else if (fileName.find(':') != std::string_view::npos) {
    projectDirectory_ = FileName(fileName).GetDirectory().Std();
    webProject_ = false;
  } else {
    projectDirectory_ = programDirectory_;
    webProject_ = false;
  }
}

// Takes the directory as given, without cutting a last component as SetProjectDirectoryFromFile
// does; a trailing separator stays in the stored text.
void FileDirectories::SetProjectDirectory(std::string_view directory) {
  WarnAboutBlanks(directory);
  if (IsHttpUrl(directory)) {
    projectDirectory_ = directory;
    webProject_ = true;
  } else if (directory.find(':') != std::string_view::npos) {
    projectDirectory_ = directory;
    webProject_ = false;
  } else {
    projectDirectory_ = programDirectory_;
    webProject_ = false;
  }
}

// Asks the host on each call instead of reading programDirectory_. "C:\App\run.exe" gives
// "C:\App", and "C:\run.exe" gives "C:" without a backslash.
std::string FileDirectories::CurrentProgramDirectory() const {
  const std::string program = host::ExecutablePath();
  const auto backslash = program.rfind('\\');
  if (backslash != std::string::npos) return program.substr(0, backslash);
  if (HasDrive(program)) return program.substr(0, 2);
  return {};
}

// An empty text means "not asked yet". The reference is to the member itself, so its text changes
// with the next successful ChangeDirectory.
const std::string& FileDirectories::WorkingDirectory() {
  if (workingDirectory_.empty()) workingDirectory_ = host::WorkingDirectory();
  return workingDirectory_;
}

// With the working directory "D:\B", the name "A" becomes "D:\B\A" and "\A" becomes "D:\A". Any
// "." or ".." parts stay in the result; ChangeDirectory folds them itself.
std::string FileDirectories::MakeHostName(std::string_view name) {
  // Names with a drive, UNC names and names with any other ':' go as they are: the host refuses the last two.
  if (HasDrive(name) || name.find(':') != std::string_view::npos) return std::string(name);
  if (name.size() >= 2 && IsSeparator(name[0]) && IsSeparator(name[1])) return std::string(name);
  const std::string& working = WorkingDirectory();
  if (!name.empty() && IsSeparator(name.front())) return working.substr(0, 2) + std::string(name);
  std::string absolute = working;
  // A working directory at the root already ends in a separator, as in "D:\".
  if (!absolute.empty() && !IsSeparator(absolute.back())) absolute += '\\';
  return absolute += name;
}

bool FileDirectories::ChangeDirectory(std::string_view path) {
  if (path.empty()) return false;
  const std::string absolute = MakeHostName(path);
  // FoldDrivePath takes the first two characters for the drive without looking, so UNC names must
  // be turned away here.
  if (!HasDrive(absolute)) return false;
  const std::string folded = FoldDrivePath(absolute);
  // The host changes first and the stored copy follows, so a refusal leaves both at the old
  // directory.
  if (!host::ChangeWorkingDirectory(folded)) return false;
  workingDirectory_ = folded;
  return true;
}

// One object is built at the first call and shared by all the free functions below.
FileDirectories& GetFileDirectories() {
  static FileDirectories directories;
  return directories;
}

void InitDirectories() { GetFileDirectories().Init(); }
void SetProjectDirectoryFromFile(std::string_view fileName) {
  GetFileDirectories().SetProjectDirectoryFromFile(fileName);
}
void SetProjectDirectory(std::string_view directory) { GetFileDirectories().SetProjectDirectory(directory); }
std::string GetProjectDirectory() { return GetFileDirectories().ProjectDirectory(); }
std::string GetProgramDirectory() { return GetFileDirectories().CurrentProgramDirectory(); }
std::string GetWorkingDirectory() { return GetFileDirectories().WorkingDirectory(); }
bool ChangeDirectory(std::string_view path) { return GetFileDirectories().ChangeDirectory(path); }
void SetInstallProgram(std::string_view program) { GetFileDirectories().SetInstallProgram(program); }
std::string GetInstallProgram() { return GetFileDirectories().InstallProgram(); }

std::string ResolveProjectPath(std::string_view name) {
  if (name.find(':') != std::string_view::npos || name.starts_with("\\\\")) return std::string(name);
  const FileDirectories& directories = GetFileDirectories();
  if (directories.IsWebProject()) {
    UrlName url(directories.ProjectDirectory());
    url.Join(name);
    return url.Std();
  }
  FileName path(directories.ProjectDirectory());
  path.AppendComponent(name);
  return path.Std();
}

// Uses the directory stored by Init. A relative name comes back with backslashes throughout,
// whereas one that holds a drive or scheme is returned untouched.
std::string ResolveProgramPath(std::string_view name) {
  FileName path(name);
  path.MakeAbsolute(GetFileDirectories().ProgramDirectory());
  return path.Std();
}

bool DeleteEmptyDirectory(std::string_view path) {
  return host::RemoveDirectory(GetFileDirectories().MakeHostName(path));
}

}  // namespace vantora
