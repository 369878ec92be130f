/*
 * Turns DOS-form names into Linux paths and does the file work on them. A name is parsed into a
 * drive letter and components, the drive becomes a folder, and a walk from there matches the
 * components against what is on disk; the entry functions then make their system call on the
 * resulting path. Nothing is cached: environment and folders are read anew on each call, so an
 * answer holds only for the moment it is given. Open files live in HostFile, which owns its
 * descriptor and closes it.
 */
#include "platform/host_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>

#include "platform/dos_path.h"
#include "platform/szdd.h"

namespace vantora::host {

namespace {

// ---- Drives ----

std::optional<std::string> HomeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home == '/') return home;
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  // The strings of the entry point into the local buffer, so the folder is copied out before
  // returning.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
      *found->pw_dir == '/')
    return std::string(found->pw_dir);
  return std::nullopt;
}

// $XDG_DATA_HOME/vantora/drives; a relative or empty setting counts as unset, as the XDG rules say.
std::optional<std::string> DrivesFolder() {
  if (const char* dataHome = std::getenv("XDG_DATA_HOME"); dataHome && *dataHome == '/')
    return std::string(dataHome) + "/vantora/drives";
  if (std::optional<std::string> home = HomeFolder()) return *home + "/.local/share/vantora/drives";
  return std::nullopt;
}

// stat follows symbolic links, so a link to a folder counts as a folder and a drive may be such a
// link.
bool IsDirectory(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// A link whose target is gone counts as missing, since stat looks at the target.
bool Exists(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0;
}

// Makes each missing folder of an absolute path.
bool MakeFolders(const std::string& path) {
  // The search starts at 1 to skip the leading slash: "/a/b" gives "/a", then, with no slash left,
  // the whole "/a/b" as the last round.
  for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string prefix = path.substr(0, slash);
    if (mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) break;
  }
  // EEXIST above is also reported for a plain file of that name, so the end result is tested once
  // more.
  return IsDirectory(path);
}

std::optional<std::string> FindEntry(const std::string& folder, const std::string& component, bool wantFolder);

// A folder below the C: drive that settings live in; an existing one of another case is used.
bool EnsureFolder(std::string& path, const std::string& component) {
  // The path grows in place, so a second call builds below the first: ".../c" becomes
  // ".../c/WINDOWS", then ".../c/WINDOWS/SYSTEM".
  if (std::optional<std::string> found = FindEntry(path, component, true)) {
    path += '/' + *found;
    return true;
  }
  path += '/' + component;
  // A failed mkdir is still a success when the folder is there by now, for instance made by
  // another process since the lookup.
  return mkdir(path.c_str(), 0777) == 0 || IsDirectory(path);
}

std::optional<std::string> CDriveFolder() {
  const std::optional<std::string> drives = DrivesFolder();
  if (!drives) return std::nullopt;
  std::string folder = *drives + "/c";
  // Made on first use, with the two folders that Windows programs take for granted.
  if (!IsDirectory(folder + "/WINDOWS/SYSTEM")) {
    // A drive holding "windows/system" fails the exact test above and comes here on each call;
    // EnsureFolder then finds the existing folders and makes no second pair.
    std::string windows = folder;
    if (!MakeFolders(folder) || !EnsureFolder(windows, "WINDOWS") || !EnsureFolder(windows, "SYSTEM"))
      return std::nullopt;
  }
  return folder;
}

// Compares against upper-case letters. "Z" needs no drives folder and so works without a home
// folder; "C" may create folders; another letter is only looked up.
std::optional<std::string> DriveFolder(char drive) {
  if (drive == 'Z') return std::string("/");
  if (drive == 'C') return CDriveFolder();
  const std::optional<std::string> drives = DrivesFolder();
  if (!drives) return std::nullopt;
  // For 'D' this tries "d" first, then "D".
  for (const char letter : {static_cast<char>(drive - 'A' + 'a'), drive}) {
    std::string folder = *drives + '/' + letter;
    if (IsDirectory(folder)) return folder;
  }
  return std::nullopt;
}

// ---- Lookups ----

std::vector<std::string> ListFolder(const std::string& folder) {
  // A folder that cannot be opened gives the same empty list as an empty one. The order is
  // whatever readdir delivers, so callers that need an order must make it themselves.
  std::vector<std::string> names;
  DIR* directory = opendir(folder.c_str());
  if (!directory) return names;
  while (const dirent* entry = readdir(directory)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  closedir(directory);
  return names;
}

// The entry of a folder that a component names: spelt exactly, then ignoring ASCII case, then as the UTF-8
// form of its Windows-1252 bytes (exactly, then ignoring case). Among several of one kind the first in byte
// order wins, so the answer does not depend on the order the folder lists them in.
std::optional<std::string> FindEntry(const std::string& folder, const std::string& component, bool wantFolder) {
  // The folder must not be empty, as back() reads its last character. Only the root already ends
  // in a slash.
  const std::string prefix = folder.back() == '/' ? folder : folder + '/';
  // With wantFolder set, a plain file "PICS" does not hide a folder "pics" from the walk.
  const auto usable = [&](const std::string& name) {
    return wantFolder ? IsDirectory(prefix + name) : Exists(prefix + name);
  };
  if (usable(component)) return component;

  const std::vector<std::string> names = ListFolder(folder);
  const auto firstOf = [&](auto&& accepts) -> std::optional<std::string> {
    std::optional<std::string> best;
    // The cheap comparisons run before usable(), which costs a stat, so only a matching name that
    // would beat the best so far reaches the disk.
    for (const std::string& name : names)
      if ((!best || name < *best) && accepts(name) && usable(name)) best = name;
    return best;
  };
  if (auto found = firstOf([&](const std::string& name) { return EqualsIgnoringAsciiCase(name, component); }))
    return found;
  const std::string utf8 = Windows1252ToUtf8(component);
  // When the conversion changes nothing, the two passes below would only repeat those above. A
  // component with the byte E9 does change: it becomes C3 A9, the UTF-8 form of "é".
  if (utf8 == component) return std::nullopt;
  if (auto found = firstOf([&](const std::string& name) { return name == utf8; })) return found;
  return firstOf([&](const std::string& name) { return EqualsIgnoringAsciiCase(name, utf8); });
}

// When exists is false, the folders above the last component have all been found; only that
// component is missing, so one open or mkdir can create it.
struct Resolved {
  std::string path;
  bool exists = false;  // false only for a name to be created
};

// An exactly spelt name is found with a single stat, without reading any folder.
std::optional<Resolved> Resolve(const DosName& name, PathUse use) {
  std::optional<std::string> folder = DriveFolder(name.drive);
  if (!folder) return std::nullopt;
  const std::string direct = HostPathOf(*folder, name.components);
  if (Exists(direct)) return Resolved{direct, true};

  // Slow path: walks down from the drive's folder, taking at each level the spelling stored on
  // disk. With "/" and the components HOME and ANN, the path may become "/home" and then
  // "/home/ann".
  std::string path = *folder;
  for (std::size_t i = 0; i < name.components.size(); ++i) {
    const bool last = i + 1 == name.components.size();
    // All components but the last must be folders; the last may be a file or a folder, and callers
    // tell the two apart where it matters.
    std::optional<std::string> found = FindEntry(path, name.components[i], !last);
    if (path.back() != '/') path += '/';
    if (found) {
      path += *found;
    } else if (last && use == PathUse::kCreate) {
      path += name.components[i];
      return Resolved{path, false};
    } else {
      // A missing folder in the middle fails even for kCreate, so no chain of folders is ever
      // created for a name.
      return std::nullopt;
    }
  }
  return Resolved{path, true};
}

std::optional<Resolved> Resolve(std::string_view dosPath, PathUse use) {
  const std::optional<DosName> name = ParseDosName(dosPath);
  return name ? Resolve(*name, use) : std::nullopt;
}

std::optional<FileStatus> StatusOf(const std::string& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) return std::nullopt;
  return FileStatus{.isDirectory = S_ISDIR(status.st_mode),
                    .size = status.st_size,
                    .modified = status.st_mtim.tv_sec,
                    .device = status.st_dev,
                    .inode = status.st_ino};
}

// Inode numbers are unique only within one device, so both must agree. Links count as the file
// they lead to, since StatusOf follows them.
bool Same(const FileStatus& a, const FileStatus& b) { return a.device == b.device && a.inode == b.inode; }

// Expects a path with a slash in it: "/a/b" gives "/a", and "/a" gives "/" instead of an empty
// string.
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::optional<std::string> CurrentFolder() {
  for (std::size_t size = 4096;; size *= 2) {
    std::vector<char> buffer(size);
    if (getcwd(buffer.data(), buffer.size())) return std::string(buffer.data());
    // ERANGE means that the buffer was too small, so it doubles from 4096 to 8192 and on; other
    // errors end the search.
    if (errno != ERANGE) return std::nullopt;
  }
}

// O_CREAT is left out of kCreate on purpose: Open adds it only after the search for another
// spelling, otherwise its first try would create "CAT.BMP" beside an existing "cat.bmp". O_CLOEXEC
// keeps descriptors from programs started with exec.
int OpenFlags(HostFile::Mode mode) {
  switch (mode) {
    case HostFile::Mode::kRead:
      return O_RDONLY | O_CLOEXEC;
    case HostFile::Mode::kReadWrite:
      return O_RDWR | O_CLOEXEC;
    case HostFile::Mode::kCreate:
      return O_RDWR | O_TRUNC | O_CLOEXEC;
  }
  return O_RDONLY | O_CLOEXEC;
}

}  // namespace

// ---- Names ----

std::optional<std::string> ToHostPath(std::string_view dosPath, PathUse use) {
  std::optional<Resolved> resolved = Resolve(dosPath, use);
  return resolved ? std::optional(std::move(resolved->path)) : std::nullopt;
}

std::string ToDosPath(std::string_view hostPath) {
  std::string absolute(hostPath);
  if (absolute.empty() || absolute.front() != '/') absolute = CurrentFolder().value_or("/") + '/' + absolute;
  const std::optional<std::string> drives = DrivesFolder();
  // The C: folder is spelt out here without CDriveFolder, so that merely converting a name creates
  // nothing on disk.
  return DosFormOfHostPath(absolute, drives ? *drives + "/c" : std::string());
}

std::optional<std::string> DrivesFolderPath() { return DrivesFolder(); }

std::string WorkingDirectory() { return ToDosPath(CurrentFolder().value_or("/")); }

bool ChangeWorkingDirectory(std::string_view dosPath) {
  const std::optional<Resolved> resolved = Resolve(dosPath, PathUse::kExisting);
  return resolved && chdir(resolved->path.c_str()) == 0;
}

std::string ExecutablePath() {
  for (std::size_t size = 4096;; size *= 2) {
    std::vector<char> buffer(size);
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length < 0) return std::string();
    // readlink neither ends the text with a zero nor reports that it cut it. A result that fills
    // the buffer may be incomplete, so only a shorter one is accepted.
    if (static_cast<std::size_t>(length) < buffer.size())
      return ToDosPath(std::string_view(buffer.data(), static_cast<std::size_t>(length)));
  }
}

// ---- Open files ----

std::optional<HostFile> HostFile::Open(std::string_view dosPath, Mode mode) {
  const std::optional<DosName> name = ParseDosName(dosPath);
  if (!name) return std::nullopt;
  const std::optional<std::string> folder = DriveFolder(name->drive);
  if (!folder) return std::nullopt;

  // The exact spelling first, straight to the system, so that the usual case costs one open.
  const int flags = OpenFlags(mode);
  int descriptor = open(HostPathOf(*folder, name->components).c_str(), flags);
  // Only these two errors can come from a different spelling on disk; others, such as a denied
  // permission, would not be cured by a search and fail at once.
  if (descriptor < 0 && (errno == ENOENT || errno == ENOTDIR)) {
    const std::optional<Resolved> resolved =
        Resolve(*name, mode == Mode::kCreate ? PathUse::kCreate : PathUse::kExisting);
    // The permissions 0666 are narrowed by the process's umask.
    if (resolved) descriptor = open(resolved->path.c_str(), flags | (mode == Mode::kCreate ? O_CREAT : 0), 0666);
  }
  if (descriptor < 0) return std::nullopt;
  // The object takes the descriptor before the check below, so the early return closes it.
  HostFile file(descriptor);
  // A folder opens for reading on Linux, but is no file.
  struct stat status {};
  if (fstat(descriptor, &status) != 0 || S_ISDIR(status.st_mode)) return std::nullopt;
  return file;
}

// The source is left with -1, which its destructor does not close; thus one descriptor has one
// owner.
HostFile::HostFile(HostFile&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}

HostFile& HostFile::operator=(HostFile&& other) noexcept {
  // Without this test, moving an object onto itself would close its own descriptor.
  if (this != &other) {
    if (descriptor_ >= 0) close(descriptor_);
    descriptor_ = std::exchange(other.descriptor_, -1);
  }
  return *this;
}

HostFile::~HostFile() {
  if (descriptor_ >= 0) close(descriptor_);
}

// Repeats short reads until the count is reached or the file ends, so a result below count means
// the end. A failure after some bytes still returns -1, not the partial count.
std::int64_t HostFile::Read(void* buffer, std::int64_t count) {
  if (count < 0) return -1;
  auto* bytes = static_cast<char*>(buffer);
  std::int64_t done = 0;
  while (done < count) {
    const ssize_t got = read(descriptor_, bytes + done, static_cast<std::size_t>(count - done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -1;
    if (got == 0) break;
    done += got;
  }
  return done;
}

bool HostFile::Write(const void* buffer, std::int64_t count) {
  if (count < 0) return false;
  const auto* bytes = static_cast<const char*>(buffer);
  std::int64_t done = 0;
  while (done < count) {
    const ssize_t put = write(descriptor_, bytes + done, static_cast<std::size_t>(count - done));
    if (put < 0 && errno == EINTR) continue;
    // A write that takes nothing counts as a failure, otherwise the loop could run forever. What
    // was written before a failure stays in the file.
    if (put <= 0) return false;
    done += put;
  }
  return true;
}

std::int64_t HostFile::Seek(std::int64_t offset, Origin origin) {
  const int whence = origin == Origin::kStart ? SEEK_SET : origin == Origin::kCurrent ? SEEK_CUR : SEEK_END;
  return lseek(descriptor_, offset, whence);
}

// Seeking by zero from the current position reports it without moving.
std::int64_t HostFile::Tell() const { return lseek(descriptor_, 0, SEEK_CUR); }

std::int64_t HostFile::Size() const {
  struct stat status {};
  return fstat(descriptor_, &status) == 0 ? status.st_size : -1;
}

// ---- Entries ----

std::optional<FileStatus> Stat(std::string_view dosPath) {
  const std::optional<Resolved> resolved = Resolve(dosPath, PathUse::kExisting);
  return resolved ? StatusOf(resolved->path) : std::nullopt;
}

bool SameFile(std::string_view dosPathA, std::string_view dosPathB) {
  const std::optional<FileStatus> a = Stat(dosPathA);
  const std::optional<FileStatus> b = a ? Stat(dosPathB) : std::nullopt;
  return a && b && Same(*a, *b);
}

bool RemoveFile(std::string_view dosPath) {
  const std::optional<Resolved> resolved = Resolve(dosPath, PathUse::kExisting);
  // unlink refuses folders and removes a symbolic link itself, not the file it leads to.
  return resolved && unlink(resolved->path.c_str()) == 0;
}

bool CopyPermissions(std::string_view sourceDosPath, std::string_view copyDosPath) {
  const std::optional<Resolved> source = Resolve(sourceDosPath, PathUse::kExisting);
  const std::optional<Resolved> copy = Resolve(copyDosPath, PathUse::kExisting);
  struct stat status {};
  if (!source || !copy || ::stat(source->path.c_str(), &status) != 0) return false;
  // The mask keeps the nine permission bits and drops set-user-ID, set-group-ID and sticky: 04755
  // becomes 0755.
  return ::chmod(copy->path.c_str(), status.st_mode & 0777) == 0;
}

bool RenameFile(std::string_view oldDosPath, std::string_view newDosPath) {
  const std::optional<Resolved> from = Resolve(oldDosPath, PathUse::kExisting);
  const std::optional<DosName> newName = ParseDosName(newDosPath);
  // A new name without components is a drive's root, which cannot be a target; back() below also
  // relies on there being one.
  if (!from || !newName || newName->components.empty()) return false;
  const std::optional<Resolved> to = Resolve(*newName, PathUse::kCreate);
  if (!to) return false;
  std::string target = to->path;
  // Renaming "cat.bmp" to "CAT.BMP" comes here, as the lookup finds "cat.bmp" for the new name.
  // Device and inode show that it is the same entry.
  if (to->exists) {
    const std::optional<FileStatus> fromStatus = StatusOf(from->path);
    const std::optional<FileStatus> toStatus = StatusOf(to->path);
    // As on DOS, another file in the way is an error, not something to replace.
    if (!fromStatus || !toStatus || !Same(*fromStatus, *toStatus)) return false;
    // The same entry under another case: the rename changes the case to the spelling given.
    target = FolderOf(to->path) + '/' + newName->components.back();
    // Already spelt as asked. The call below would report the entry itself as being in the way.
    if (target == from->path) return true;
  }
  // No replacing, even when the target appears after the test above.
  if (renameat2(AT_FDCWD, from->path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return true;
  // EINVAL means that the file system does not know the flag, ENOSYS that the kernel lacks the
  // call. Other errors, among them EEXIST, are final. Plain rename replaces its target, hence the
  // test before it.
  if (errno != EINVAL && errno != ENOSYS) return false;
  return !Exists(target) && rename(from->path.c_str(), target.c_str()) == 0;
}

bool MakeDirectory(std::string_view dosPath) {
  const std::optional<Resolved> resolved = Resolve(dosPath, PathUse::kCreate);
  // An entry that exists under another case counts as already there and gives false. Only the last
  // component is made.
  return resolved && !resolved->exists && mkdir(resolved->path.c_str(), 0777) == 0;
}

bool RemoveDirectory(std::string_view dosPath) {
  const std::optional<Resolved> resolved = Resolve(dosPath, PathUse::kExisting);
  // rmdir takes only an empty folder and refuses a file.
  return resolved && rmdir(resolved->path.c_str()) == 0;
}

std::vector<std::string> ListMatches(std::string_view dosPattern) {
  std::vector<std::string> matches;
  // The pattern is the last component as written: its dots and blanks matter.
  const std::size_t cut = dosPattern.find_last_of("\\/");
  // In "D:\PICS\*.BMP" the last separator is at 7, so the pattern starts at 8. Without a
  // separator, as in "D:*.BMP", it starts after the drive at 2, and the folder is the drive's
  // root.
  const std::size_t patternStart =
      cut == std::string_view::npos ? std::min<std::size_t>(2, dosPattern.size()) : cut + 1;
  const std::string_view pattern = dosPattern.substr(patternStart);
  if (pattern.empty() || pattern.find(':') != std::string_view::npos) return matches;
  const std::optional<Resolved> folder = Resolve(dosPattern.substr(0, patternStart), PathUse::kExisting);
  if (!folder) return matches;

  const std::string prefix = folder->path.back() == '/' ? folder->path : folder->path + '/';
  for (const std::string& stored : ListFolder(folder->path)) {
    // A name holding a backslash or ':' cannot name itself in DOS form: given back to the program, "..\x.bmp"
    // would reach a file above the folder and "C:x.bmp" one on another drive.
    if (stored.front() == '.' || stored.find_first_of("\\:") != std::string::npos) continue;
    struct stat status {};
    // The stored spelling goes to stat, while the converted name is matched and returned; the
    // converted bytes need not name anything on disk.
    if (stat((prefix + stored).c_str(), &status) != 0 || !S_ISREG(status.st_mode)) continue;
    // Names reach the program in its own character set where they can.
    std::string name = Utf8ToWindows1252(stored).value_or(stored);
    if (MatchesDosPattern(pattern, name)) matches.push_back(std::move(name));
  }
  // Sorted after conversion, since the order of the Windows-1252 bytes can differ from that of the
  // UTF-8 names.
  std::sort(matches.begin(), matches.end());
  return matches;
}

std::optional<std::uint64_t> FreeDiskBytes(std::string_view dosPath) {
  const std::optional<DosName> name = ParseDosName(dosPath);
  if (!name) return std::nullopt;
  std::optional<std::string> path;
  if (std::optional<Resolved> resolved = Resolve(*name, PathUse::kExisting)) path = resolved->path;
  // A name that does not exist yet is answered for its drive's folder, so a program can ask before
  // creating the file.
  if (!path) path = DriveFolder(name->drive);
  struct statvfs status {};
  if (!path || statvfs(path->c_str(), &status) != 0) return std::nullopt;
  // f_bavail counts the blocks open to ordinary users, in units of f_frsize: 1000 blocks of 4096
  // give 4,096,000 bytes. The cast comes first so that the product is formed in 64 bits.
  return static_cast<std::uint64_t>(status.f_bavail) * status.f_frsize;
}

ExpandResult ExpandCompressedFile(std::string_view sourceDosPath, std::string_view destinationDosPath) {
  // The source is opened first, so a missing one leaves an existing destination untouched.
  std::optional<HostFile> source = HostFile::Open(sourceDosPath, HostFile::Mode::kRead);
  if (!source) return ExpandResult::kCannotOpen;
  // Opening the destination would empty the source when both are one file.
  if (const std::optional<FileStatus> destination = Stat(destinationDosPath)) {
    const std::optional<FileStatus> sourceStatus = Stat(sourceDosPath);
    if (!sourceStatus) return ExpandResult::kCannotOpen;
    if (Same(*sourceStatus, *destination)) return ExpandResult::kSameFile;
  }
  const bool compressed = IsSzddFile(*source);
  std::optional<HostFile> destination = HostFile::Open(destinationDosPath, HostFile::Mode::kCreate);
  if (!destination) return ExpandResult::kCannotOpen;
  if (compressed) return ExpandSzddFile(*source, *destination);

  // Not compressed: copied as it stands.
  if (source->Seek(0, HostFile::Origin::kStart) != 0) return ExpandResult::kCannotRead;
  // Copied in pieces of 65,536 bytes: a file of 150,000 takes two full pieces, one of 18,928 and a
  // read of 0 that ends the loop. A failure midway leaves the part already written.
  std::vector<char> buffer(1 << 16);
  for (;;) {
    const std::int64_t got = source->Read(buffer.data(), static_cast<std::int64_t>(buffer.size()));
    if (got < 0) return ExpandResult::kCannotRead;
    if (got == 0) return ExpandResult::kDone;
    if (!destination->Write(buffer.data(), got)) return ExpandResult::kCannotWrite;
  }
}

}  // namespace vantora::host
