// The file access layer: every file the program reads or writes passes through here. A name may be relative to
// the project directory, absolute in drive form ("D:\DIR\FILE"), an "http:" or "ftp:" address, a member of a
// mounted archive or a file that play has preloaded. Two kinds of access: whole files, and streams named by a
// FileHandle. Failures are reported through the status log in the layer's fixed words.
//
// Names are looked for in this order: the preload cache (by bare name, exact case), the mounted archives (by
// bare name, any case), then the web or the disk. So an archive member hides a disk file of the same name in
// any directory. Archives, preloads and the web are reached through the sources of core/file_source.h; without
// them, "http:" and "ftp:" names fail as a missing file would.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vantora {

// A stream of the layer: -1 (kNoFile) for failure; 0 is never a stream. Every open of a disk file or an archive
// member gives a stream of its own; at most one web stream is open at a time.
using FileHandle = std::int32_t;
inline constexpr FileHandle kNoFile = -1;

// The values stored projects and scripts use.
enum class SeekOrigin { kStart = 0, kCurrent = 1, kEnd = 2 };

// The bytes of a whole file, always followed by a NUL that is not counted. The bytes are shared (with the
// preload cache, say) and never change: a caller that edits takes a copy with Text().
class WholeFile {
 public:
  WholeFile() : bytes_(std::make_shared<const std::string>()) {}
  explicit WholeFile(std::string bytes) : bytes_(std::make_shared<const std::string>(std::move(bytes))) {}
  explicit WholeFile(std::shared_ptr<const std::string> bytes) : bytes_(std::move(bytes)) {}

  const char* Data() const { return bytes_->c_str(); }
  std::size_t Size() const { return bytes_->size(); }
  std::string_view View() const { return *bytes_; }
  std::span<const std::uint8_t> Bytes() const {
    return {reinterpret_cast<const std::uint8_t*>(bytes_->data()), bytes_->size()};
  }
  std::string Text() const { return *bytes_; }
  const std::shared_ptr<const std::string>& Shared() const { return bytes_; }

 private:
  std::shared_ptr<const std::string> bytes_;
};

// The directories that names are resolved against, and what is known of where the project came from.
class FileDirectories {
 public:
  // Start-up: the program directory is that of the program's own file, and the project directory starts there.
  void Init();

  // The directory of a project or script file being loaded: an "http:" name gives a web directory, a name with
  // ':' its directory, any other name the program directory.
  void SetProjectDirectoryFromFile(std::string_view fileName);
  // "http:" and names with ':' are taken as they are; any other text selects the program directory.
  void SetProjectDirectory(std::string_view directory);

  const std::string& ProjectDirectory() const { return projectDirectory_; }
  const std::string& ProgramDirectory() const { return programDirectory_; }
  // The program directory as the program's own file gives it now.
  std::string CurrentProgramDirectory() const;
  // Relative names are joined as web addresses.
  bool IsWebProject() const { return webProject_; }
  // A project or script came from an "http:" address at some time; changing the directory does not clear it.
  bool WasLoadedFromWeb() const { return loadedFromWeb_; }
  // What makes commands that change files, upload or run programs ask the user first.
  bool ShouldConfirmWebActions() const { return webProject_ || loadedFromWeb_; }

  // The current drive and directory in drive form, such as "D:\DIR".
  const std::string& WorkingDirectory();
  bool ChangeDirectory(std::string_view path);
  // A name made absolute against the working directory, as the host side needs it.
  std::string MakeHostName(std::string_view name);

  void SetInstallProgram(std::string_view program) { installProgram_ = program; }
  const std::string& InstallProgram() const { return installProgram_; }

 private:
  std::string programDirectory_;
  std::string projectDirectory_;
  std::string workingDirectory_;
  std::string installProgram_;
  bool webProject_ = false;
  bool loadedFromWeb_ = false;
};

FileDirectories& GetFileDirectories();

// Directories, under the names the rest of the program uses.
void InitDirectories();
void SetProjectDirectoryFromFile(std::string_view fileName);
void SetProjectDirectory(std::string_view directory);
std::string GetProjectDirectory();
std::string GetProgramDirectory();
std::string GetWorkingDirectory();
// Only a path whose second character is ':' changes the drive; "data" is a directory below the current one.
bool ChangeDirectory(std::string_view path);
void SetInstallProgram(std::string_view program);
std::string GetInstallProgram();
inline std::string_view GetLineEnd() { return "\r\n"; }

// A name with ':' or a UNC name stays as it is; a web project joins names as addresses ('/' starts at the
// host); otherwise the name is appended to the project directory, so a leading '\' or '/' is relative too.
std::string ResolveProjectPath(std::string_view name);
// The name made absolute against the program directory, with '\' separators.
std::string ResolveProgramPath(std::string_view name);

// Creates every level of a drive path such as "D:\A\B"; an "ftp:" path goes to the web source. True when the
// directory exists afterwards.
bool MakeDirectoryPath(std::string_view path);
bool DeleteEmptyDirectory(std::string_view path);

// Streams. "File not found: " + the resolved name when an input cannot be opened.
FileHandle OpenInputFile(std::string_view name, bool tryArchives);
// The size too: the member's, the web stream's (-1 when it cannot tell), or the disk file's; 0 on failure.
FileHandle OpenInputFileWithSize(std::string_view name, std::int64_t& size, bool tryArchives);
// And where the data starts in the opened file: a member's offset inside its archive, 0 otherwise.
FileHandle OpenInputFileWithExtent(std::string_view name, std::int64_t& start, std::int64_t& size, bool tryArchives);
// "Cannot create file: " + the resolved name on failure, when asked to report.
FileHandle CreateOutputFile(std::string_view name, bool report);
// Opens an existing file at its end, or creates it.
FileHandle OpenAppendFile(std::string_view name);
// Nothing for 0 or -1.
void CloseFile(FileHandle file);
bool IsWebFile(FileHandle file);
bool IsDiskFile(FileHandle file);
// The new position, or -1 after "File seek error".
std::int64_t SeekFile(FileHandle file, std::int64_t offset, SeekOrigin origin);
std::int64_t TellFile(FileHandle file);

// Counts are 32-bit as in the stored formats; reads answer the bytes read (short at the end of the file, which
// is no error) or -1 after "Cannot read file"; writes answer the count or -1 after "Cannot write file", a short
// write (disk full) included. A byte or long cut off by the end of the file is a failed read whose value is 0.
std::int32_t ReadFileBytes(std::int32_t count, void* buffer, FileHandle file);
std::int32_t ReadFileByte(FileHandle file);
std::int32_t ReadFileLong(FileHandle file);
std::int32_t WriteFileBytes(std::int32_t count, const void* buffer, FileHandle file);
std::int32_t WriteFileByte(std::uint8_t value, FileHandle file);
std::int32_t WriteFileLong(std::int32_t value, FileHandle file);
// The text as it stands, or scrambled with the keyed scrambler's stream while a key is set.
std::int32_t WriteFileText(std::string_view text, FileHandle file);
// The bytes between the position and the end of the stream, or -1 when the stream cannot tell (a web stream
// of unknown length). Readers of stored counts test them against this before they allocate.
std::int64_t FileBytesLeft(FileHandle file);

// Whole files. The bytes read are never those of a cache that a caller could change.
std::optional<WholeFile> ReadWholeFile(std::string_view name);
// Creates (or empties) the file, or appends to it; "ftp:" names are uploaded.
bool WriteWholeFile(std::string_view name, std::span<const std::uint8_t> bytes, bool create);
// The same for a disk file alone: an "ftp:" name is not uploaded.
bool WriteDiskFile(std::string_view name, std::span<const std::uint8_t> bytes, bool create);
inline bool WriteWholeFile(std::string_view name, std::string_view bytes, bool create) {
  return WriteWholeFile(name, {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, create);
}
// Archive members, web files and disk files (a directory too); the preload cache is not asked.
bool FileExists(std::string_view name);
// -1 when the file does not exist; an archive member that is not also on disk is -1 as well.
std::int64_t GetFileLength(std::string_view name);
// Seconds since 1970, or -1 for a missing or "http:" name.
std::int64_t GetFileModifiedTime(std::string_view name);
// Silent when the file is missing; false then.
bool RemoveFile(std::string_view name);
// Fails when the new name is another existing file.
bool RenameFile(std::string_view oldName, std::string_view newName);
// From any source to a disk or "ftp:" file. Two names of one file are left alone, and the answer is false.
bool CopyAnyFile(std::string_view source, std::string_view destination);
// Copies what is left of the source; false when a failure or a break ends it before the source's end.
bool CopyFileStream(FileHandle source, FileHandle destination);
// Expands a file compressed for installation (or copies one that is not). "Cannot read file" when the source
// fails or is cut short, "Cannot write file" when the destination takes less (a full disk); a name that does
// not open, and two names of one file, fail silently.
bool ExpandFile(std::string_view source, std::string_view destination);
// Free bytes on the drive named by the first letter, at most 2,147,483,647; -1 for a drive that does not exist.
std::int64_t GetFreeDiskSpace(std::string_view path);
// The plain files matching a pattern relative to the project directory, by name without directory. The next
// FindFirstMatch starts a new list.
std::optional<std::string> FindFirstMatch(std::string_view pattern);
std::optional<std::string> FindNextMatch();

// The pointer is data, a picture or a sound that the preload cache owns.
bool IsPreloadedData(const void* pointer);

}  // namespace vantora
