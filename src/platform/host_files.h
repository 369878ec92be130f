// Files on the host, named in the DOS form that projects and scripts use ("C:\WINDOWS\VANTORA.INI",
// "z:/home/ann/pics/Cat.BMP"). This is the one place where such names become Linux paths, just before the
// system call:
//
//   - "Z:" is "/". "C:" is $XDG_DATA_HOME/vantora/drives/c (made on first use, with WINDOWS and WINDOWS\SYSTEM).
//     Another letter exists when $XDG_DATA_HOME/vantora/drives/<letter> does. "X:" and "X:name" start at the
//     drive's root.
//   - '\' and '/' both separate; repeated separators, "." and ".." fold; trailing blanks and dots of a component
//     are dropped. Each component is looked up exactly, then ignoring ASCII case (first in byte order), then as
//     the UTF-8 form of its Windows-1252 bytes.
//   - Creating, appending, renaming and making directories reuse an existing entry of another case; new names
//     keep the spelling given.
//   - A missing drive, a UNC name or any other name with ':' fails like a missing file and creates nothing.
//
// Every function takes an absolute DOS-form name; making names absolute is the caller's business.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantora::host {

// How a name is to be used: an existing entry, or one that may be created (its last component need not exist).
enum class PathUse { kExisting, kCreate };

// The Linux path for a DOS-form name, or nothing when the name cannot name a host file.
std::optional<std::string> ToHostPath(std::string_view dosPath, PathUse use = PathUse::kExisting);
// The DOS form of a Linux path (a relative one is taken from the working directory): below the C: folder it
// is "C:\...", otherwise "Z:\...". Names are converted from UTF-8 to Windows-1252 where they can be.
std::string ToDosPath(std::string_view hostPath);

// The folder of the drives, $XDG_DATA_HOME/vantora/drives (or ~/.local/share/vantora/drives), whether it exists
// or not; nothing without a home folder. Other devices the user links there ("cdaudio.cue") are found in it too.
std::optional<std::string> DrivesFolderPath();

// The working directory and the program's own file, in DOS form.
std::string WorkingDirectory();
bool ChangeWorkingDirectory(std::string_view dosPath);
std::string ExecutablePath();

// An open host file. Moves, closes itself.
class HostFile {
 public:
  enum class Mode {
    kRead,       // an existing file, read only
    kReadWrite,  // an existing file, read and write
    kCreate,     // created or emptied, read and write
  };
  enum class Origin { kStart, kCurrent, kEnd };

  static std::optional<HostFile> Open(std::string_view dosPath, Mode mode);

  HostFile(HostFile&& other) noexcept;
  HostFile& operator=(HostFile&& other) noexcept;
  HostFile(const HostFile&) = delete;
  HostFile& operator=(const HostFile&) = delete;
  ~HostFile();

  // Bytes read (0 at the end of the file), or -1 on failure.
  std::int64_t Read(void* buffer, std::int64_t count);
  // True only when every byte was written: a short write (disk full) is a failure.
  bool Write(const void* buffer, std::int64_t count);
  // The new position, or -1 on failure.
  std::int64_t Seek(std::int64_t offset, Origin origin);
  std::int64_t Tell() const;
  std::int64_t Size() const;

 private:
  explicit HostFile(int descriptor) : descriptor_(descriptor) {}
  int descriptor_ = -1;
};

struct FileStatus {
  bool isDirectory = false;
  std::int64_t size = 0;
  std::int64_t modified = 0;  // seconds since 1970
  std::uint64_t device = 0;   // device and inode tell whether two names reach one file
  std::uint64_t inode = 0;
};

std::optional<FileStatus> Stat(std::string_view dosPath);
bool SameFile(std::string_view dosPathA, std::string_view dosPathB);
bool RemoveFile(std::string_view dosPath);
// Gives a copy the read, write and run permissions of its source, so that a copied program can still be run.
bool CopyPermissions(std::string_view sourceDosPath, std::string_view copyDosPath);
// As on DOS, fails when the new name is another existing file or folder. A new name that differs only in
// case renames the entry to the spelling given.
bool RenameFile(std::string_view oldDosPath, std::string_view newDosPath);
bool MakeDirectory(std::string_view dosPath);
bool RemoveDirectory(std::string_view dosPath);

// The regular files matching a pattern such as "D:\PICS\*.BMP", sorted by name, as stored, without their
// directory (converted from UTF-8 to Windows-1252 where they can be). Case is ignored; only '*' and '?' are special;
// "*.*" and "name.*" also match names without a dot;
// '?' also matches nothing at the end of the base or extension. Names beginning with '.', and names holding
// '\' or ':' (which DOS form cannot name), are left out.
std::vector<std::string> ListMatches(std::string_view dosPattern);

// Free bytes on the drive that holds the name, or nothing for a missing drive.
std::optional<std::uint64_t> FreeDiskBytes(std::string_view dosPath);

// How an expansion ended. kCannotOpen: the source does not open or the destination cannot be created.
// kCannotRead: the source failed or ended (compressed data cut short) before the whole file came out.
// kCannotWrite: the destination took less than it was given (a full disk). kSameFile: both names reach one
// file, which is left as it was.
enum class ExpandResult { kDone, kCannotOpen, kCannotRead, kCannotWrite, kSameFile };

// Expands a file compressed for installation ("SZDD"); a file that is not compressed is copied as it stands.
ExpandResult ExpandCompressedFile(std::string_view sourceDosPath, std::string_view destinationDosPath);

}  // namespace vantora::host
