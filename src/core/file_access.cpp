// Streams, whole files and file operations of the file layer.
#include "core/file_access.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <unordered_map>
#include <utility>

#include "core/file_name.h"
#include "core/file_source.h"
#include "core/memory.h"
#include "core/scrambler.h"
#include "core/status_log.h"
#include "platform/host_files.h"

namespace vantora {

namespace {

constexpr std::string_view kFileNotFound = "File not found: ";
constexpr std::string_view kCannotCreate = "Cannot create file: ";
constexpr std::string_view kSeekError = "File seek error";
constexpr std::string_view kCannotRead = "Cannot read file";
constexpr std::string_view kCannotWrite = "Cannot write file";
constexpr std::string_view kMakeDirectoryForm = "Make directory \"<drive>:\\<directory>\"";
constexpr std::size_t kCopyBufferBytes = 200000;

struct Sources {
  PreloadSource* preload = nullptr;
  ArchiveSource* archives = nullptr;
  WebSource* web = nullptr;
  FileCopyObserver* copyObserver = nullptr;
};

Sources& GetSources() {
  static Sources sources;
  return sources;
}

void ReportWithName(std::string_view text, std::string_view name) {
  BeginError(text);
  AppendAndShow(name);
}

std::string HostName(std::string_view name) { return GetFileDirectories().MakeHostName(name); }

host::HostFile::Origin ToHostOrigin(SeekOrigin origin) {
  switch (origin) {
    case SeekOrigin::kStart:
      return host::HostFile::Origin::kStart;
    case SeekOrigin::kCurrent:
      return host::HostFile::Origin::kCurrent;
    case SeekOrigin::kEnd:
      break;
  }
  return host::HostFile::Origin::kEnd;
}

// Reads until count bytes came or the file ended.
std::int64_t ReadFully(host::HostFile& file, void* buffer, std::int64_t count) {
  std::int64_t done = 0;
  while (done < count) {
    const std::int64_t got = file.Read(static_cast<char*>(buffer) + done, count - done);
    if (got < 0) return -1;
    if (got == 0) break;
    done += got;
  }
  return done;
}

class DiskStream final : public FileStream {
 public:
  explicit DiskStream(host::HostFile file) : file_(std::move(file)) {}
  Kind GetKind() const override { return Kind::kDisk; }
  std::int64_t Read(void* buffer, std::int64_t count) override { return ReadFully(file_, buffer, count); }
  bool Write(const void* buffer, std::int64_t count) override { return file_.Write(buffer, count); }
  std::int64_t Seek(std::int64_t offset, SeekOrigin origin) override {
    return file_.Seek(offset, ToHostOrigin(origin));
  }
  std::int64_t Tell() const override { return file_.Tell(); }
  std::int64_t Size() const override { return file_.Size(); }

 private:
  host::HostFile file_;
};

// The bytes of a member stored as it stands: positions count from the member's first byte, and its end is the
// end of the stream.
class WindowStream final : public FileStream {
 public:
  WindowStream(host::HostFile file, std::int64_t start, std::int64_t size)
      : file_(std::move(file)), start_(start), size_(size) {}
  Kind GetKind() const override { return Kind::kMember; }
  std::int64_t Read(void* buffer, std::int64_t count) override {
    // A seek may have gone past the member's end; there is nothing to read there.
    count = std::min(count, size_ - position_);
    if (count <= 0) return 0;
    if (file_.Seek(start_ + position_, host::HostFile::Origin::kStart) < 0) return -1;
    const std::int64_t got = ReadFully(file_, buffer, count);
    if (got > 0) position_ += got;
    return got;
  }
  std::int64_t Seek(std::int64_t offset, SeekOrigin origin) override {
    const std::int64_t base = origin == SeekOrigin::kStart ? 0 : origin == SeekOrigin::kCurrent ? position_ : size_;
    std::int64_t target = 0;
    if (__builtin_add_overflow(base, offset, &target) || target < 0) return -1;
    position_ = target;
    return position_;
  }
  std::int64_t Tell() const override { return position_; }
  std::int64_t Size() const override { return size_; }

 private:
  host::HostFile file_;
  std::int64_t start_;
  std::int64_t size_;
  std::int64_t position_ = 0;
};

// The open streams. Handles count up from 1 and are not given out again while the count lasts, so a handle
// kept after its stream closed (a web stream ended by the next one, say) reaches nothing.
class StreamTable {
 public:
  FileHandle Add(std::unique_ptr<FileStream> stream) {
    if (!stream) return kNoFile;
    if (stream->GetKind() == FileStream::Kind::kWeb) {
      // The web session streams one file at a time.
      std::erase_if(streams_, [](const auto& entry) { return entry.second->GetKind() == FileStream::Kind::kWeb; });
    }
    do {
      next_ = next_ == std::numeric_limits<FileHandle>::max() ? 1 : next_ + 1;
    } while (streams_.contains(next_));
    streams_.emplace(next_, std::move(stream));
    return next_;
  }

  FileStream* Get(FileHandle handle) const {
    const auto found = streams_.find(handle);
    return found == streams_.end() ? nullptr : found->second.get();
  }

  void Close(FileHandle handle) { streams_.erase(handle); }

 private:
  std::unordered_map<FileHandle, std::unique_ptr<FileStream>> streams_;
  FileHandle next_ = 0;
};

StreamTable& Streams() {
  static StreamTable table;
  return table;
}

// Closes a handle when it goes out of scope.
class ScopedHandle {
 public:
  explicit ScopedHandle(FileHandle handle) : handle_(handle) {}
  ~ScopedHandle() { CloseFile(handle_); }
  ScopedHandle(const ScopedHandle&) = delete;
  ScopedHandle& operator=(const ScopedHandle&) = delete;
  FileHandle Get() const { return handle_; }

 private:
  FileHandle handle_;
};

struct OpenedInput {
  FileHandle handle = kNoFile;
  std::int64_t start = 0;
  std::int64_t size = 0;
};

OpenedInput OpenInput(std::string_view name, bool tryArchives, bool wantExtent) {
  Sources& sources = GetSources();
  if (tryArchives && sources.archives) {
    const std::string bare = GetFileNamePart(name);
    if (wantExtent) {
      // The archive file up to the member's end, positioned at its start: positions are the archive's own.
      if (auto extent = sources.archives->LocateMember(bare)) {
        if (auto stream = OpenDiskWindow(extent->archiveFile, 0, extent->start + extent->size);
            stream && stream->Seek(extent->start, SeekOrigin::kStart) >= 0) {
          const FileHandle handle = AdoptStream(std::move(stream));
          if (handle != kNoFile) return {handle, extent->start, extent->size};
        }
      }
    }
    // A member that lies in no disk file as it stands (a compressed one) starts at 0 of its expanded bytes.
    if (auto member = sources.archives->OpenMember(bare)) {
      const std::int64_t size = member->Size();
      const FileHandle handle = AdoptStream(std::move(member));
      if (handle != kNoFile) return {handle, 0, size};
    }
  }
  const std::string resolved = ResolveProjectPath(name);
  if (IsHttpUrl(resolved) && sources.web) {
    auto stream = sources.web->OpenStream(resolved);
    if (!stream) return {};
    // An archive comes back as a disk file of the cached copy, which knows its size too.
    const std::int64_t size = stream->Size();
    const FileHandle handle = AdoptStream(std::move(stream));
    if (handle == kNoFile) return {};
    return {handle, 0, size};
  }
  auto file = host::HostFile::Open(HostName(resolved), host::HostFile::Mode::kRead);
  if (!file) {
    ReportWithName(kFileNotFound, resolved);
    return {};
  }
  const std::int64_t size = file->Size();
  const FileHandle handle = AdoptStream(std::make_unique<DiskStream>(std::move(*file)));
  if (handle == kNoFile) return {};
  return {handle, 0, size};
}

bool WriteAll(FileHandle file, const void* buffer, std::int64_t count) {
  FileStream* stream = Streams().Get(file);
  if (stream == nullptr || count < 0 || !stream->Write(buffer, count)) {
    ReportError(kCannotWrite);
    return false;
  }
  return true;
}

// Reads exactly count bytes; a short read is a cut record.
bool ReadExactly(FileHandle file, void* buffer, std::int32_t count) {
  const std::int32_t got = ReadFileBytes(count, buffer, file);
  if (got == count) return true;
  if (got >= 0) ReportError(kCannotRead);
  return false;
}

// Both names reach one file, so creating the destination would empty the source.
bool SameFile(std::string_view resolvedA, std::string_view resolvedB) {
  return host::SameFile(HostName(resolvedA), HostName(resolvedB));
}

}  // namespace

std::unique_ptr<FileStream> OpenDiskStream(std::string_view dosName) {
  auto file = host::HostFile::Open(dosName, host::HostFile::Mode::kRead);
  if (!file) return nullptr;
  return std::make_unique<DiskStream>(std::move(*file));
}

std::unique_ptr<FileStream> OpenDiskWindow(std::string_view dosName, std::int64_t start, std::int64_t size) {
  if (start < 0 || size < 0) return nullptr;
  auto file = host::HostFile::Open(dosName, host::HostFile::Mode::kRead);
  if (!file) return nullptr;
  return std::make_unique<WindowStream>(std::move(*file), start, size);
}

FileHandle AdoptStream(std::unique_ptr<FileStream> stream) { return Streams().Add(std::move(stream)); }

void InstallPreloadSource(PreloadSource* source) { GetSources().preload = source; }
void InstallArchiveSource(ArchiveSource* source) { GetSources().archives = source; }
void InstallWebSource(WebSource* source) { GetSources().web = source; }
void InstallFileCopyObserver(FileCopyObserver* observer) { GetSources().copyObserver = observer; }

bool IsPreloadedData(const void* pointer) {
  PreloadSource* preload = GetSources().preload;
  return preload != nullptr && pointer != nullptr && preload->IsPreloadedData(pointer);
}

// Streams.

FileHandle OpenInputFile(std::string_view name, bool tryArchives) { return OpenInput(name, tryArchives, false).handle; }

FileHandle OpenInputFileWithSize(std::string_view name, std::int64_t& size, bool tryArchives) {
  const OpenedInput opened = OpenInput(name, tryArchives, false);
  size = opened.size;
  return opened.handle;
}

FileHandle OpenInputFileWithExtent(std::string_view name, std::int64_t& start, std::int64_t& size, bool tryArchives) {
  const OpenedInput opened = OpenInput(name, tryArchives, true);
  start = opened.start;
  size = opened.size;
  return opened.handle;
}

FileHandle CreateOutputFile(std::string_view name, bool report) {
  const std::string resolved = ResolveProjectPath(name);
  auto file = host::HostFile::Open(HostName(resolved), host::HostFile::Mode::kCreate);
  if (!file) {
    if (report) ReportWithName(kCannotCreate, resolved);
    return kNoFile;
  }
  return AdoptStream(std::make_unique<DiskStream>(std::move(*file)));
}

FileHandle OpenAppendFile(std::string_view name) {
  const std::string resolved = ResolveProjectPath(name);
  const std::string hostName = HostName(resolved);
  auto file = host::HostFile::Open(hostName, host::HostFile::Mode::kReadWrite);
  if (!file) file = host::HostFile::Open(hostName, host::HostFile::Mode::kCreate);
  if (!file) {
    ReportWithName(kCannotCreate, resolved);
    return kNoFile;
  }
  if (file->Seek(0, host::HostFile::Origin::kEnd) < 0) {
    ReportError(kSeekError);
    return kNoFile;
  }
  return AdoptStream(std::make_unique<DiskStream>(std::move(*file)));
}

void CloseFile(FileHandle file) { Streams().Close(file); }

bool IsWebFile(FileHandle file) {
  const FileStream* stream = Streams().Get(file);
  return stream != nullptr && stream->GetKind() == FileStream::Kind::kWeb;
}

bool IsDiskFile(FileHandle file) { return !IsWebFile(file); }

std::int64_t SeekFile(FileHandle file, std::int64_t offset, SeekOrigin origin) {
  FileStream* stream = Streams().Get(file);
  const std::int64_t position = stream ? stream->Seek(offset, origin) : -1;
  // A web stream reports its own backward seek.
  if (position < 0 && !(stream && stream->GetKind() == FileStream::Kind::kWeb)) ReportError(kSeekError);
  return position < 0 ? -1 : position;
}

std::int64_t TellFile(FileHandle file) {
  const FileStream* stream = Streams().Get(file);
  return stream ? stream->Tell() : -1;
}

std::int32_t ReadFileBytes(std::int32_t count, void* buffer, FileHandle file) {
  FileStream* stream = Streams().Get(file);
  const std::int64_t got = stream && count >= 0 ? stream->Read(buffer, count) : -1;
  if (got < 0) {
    ReportError(kCannotRead);
    return -1;
  }
  return static_cast<std::int32_t>(got);
}

std::int32_t ReadFileByte(FileHandle file) {
  std::uint8_t value = 0;
  return ReadExactly(file, &value, 1) ? value : 0;
}

std::int32_t ReadFileLong(FileHandle file) {
  std::array<std::uint8_t, 4> bytes{};
  if (!ReadExactly(file, bytes.data(), 4)) return 0;
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
                                   static_cast<std::uint32_t>(bytes[2]) << 16 |
                                   static_cast<std::uint32_t>(bytes[3]) << 24);
}

std::int32_t WriteFileBytes(std::int32_t count, const void* buffer, FileHandle file) {
  return WriteAll(file, buffer, count) ? count : -1;
}

std::int32_t WriteFileByte(std::uint8_t value, FileHandle file) { return WriteAll(file, &value, 1) ? 1 : -1; }

std::int32_t WriteFileLong(std::int32_t value, FileHandle file) {
  const auto bits = static_cast<std::uint32_t>(value);
  const std::array<std::uint8_t, 4> bytes = {static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
                                             static_cast<std::uint8_t>(bits >> 16),
                                             static_cast<std::uint8_t>(bits >> 24)};
  return WriteAll(file, bytes.data(), 4) ? 4 : -1;
}

std::int32_t WriteFileText(std::string_view text, FileHandle file) {
  if (text.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    ReportError(kCannotWrite);
    return -1;
  }
  const auto count = static_cast<std::int32_t>(text.size());
  if (!IsScrambleKeySet()) return WriteFileBytes(count, text.data(), file);
  std::vector<std::uint8_t> scrambled(text.begin(), text.end());
  ScrambleBuffer(scrambled);
  return WriteFileBytes(count, scrambled.data(), file);
}

std::int64_t FileBytesLeft(FileHandle file) {
  const FileStream* stream = Streams().Get(file);
  if (stream == nullptr) return 0;
  const std::int64_t size = stream->Size();
  if (size < 0) return -1;
  return std::max<std::int64_t>(size - stream->Tell(), 0);
}

// Whole files.

std::optional<WholeFile> ReadWholeFile(std::string_view name) {
  Sources& sources = GetSources();
  const std::string bare = GetFileNamePart(name);
  if (sources.preload)
    if (auto cached = sources.preload->FindPreloadedFile(bare)) return cached;
  if (sources.archives && sources.archives->MemberExists(bare)) return sources.archives->ReadMember(bare);

  const std::string resolved = ResolveProjectPath(name);
  if (sources.web && IsHttpUrl(resolved)) return sources.web->Download(resolved);
  if (sources.web && IsFtpUrl(resolved)) return sources.web->FtpDownload(resolved);

  std::int64_t size = 0;
  const ScopedHandle file(OpenInputFileWithSize(resolved, size, true));
  if (file.Get() == kNoFile) return std::nullopt;
  if (size < 0 || size > std::numeric_limits<std::int32_t>::max()) {
    ReportError(kCannotRead);
    return std::nullopt;
  }
  std::string bytes;
  if (!ResizeBlock(bytes, size)) return std::nullopt;
  if (!ReadExactly(file.Get(), bytes.data(), static_cast<std::int32_t>(size))) return std::nullopt;
  return WholeFile(std::move(bytes));
}

bool WriteWholeFile(std::string_view name, std::span<const std::uint8_t> bytes, bool create) {
  if (IsFtpUrl(name)) {
    if (WebSource* web = GetSources().web) return web->FtpUpload(name, bytes, create);
    ReportWithName(kCannotCreate, name);
    return false;
  }
  return WriteDiskFile(name, bytes, create);
}

bool WriteDiskFile(std::string_view name, std::span<const std::uint8_t> bytes, bool create) {
  const ScopedHandle file(create ? CreateOutputFile(name, true) : OpenAppendFile(name));
  if (file.Get() == kNoFile) return false;
  return WriteAll(file.Get(), bytes.data(), static_cast<std::int64_t>(bytes.size()));
}

bool FileExists(std::string_view name) {
  Sources& sources = GetSources();
  if (sources.archives && sources.archives->MemberExists(GetFileNamePart(name))) return true;
  const std::string resolved = ResolveProjectPath(name);
  if (IsHttpUrl(resolved)) return sources.web != nullptr && sources.web->Exists(resolved);
  return host::Stat(HostName(resolved)).has_value();
}

std::int64_t GetFileLength(std::string_view name) {
  if (!FileExists(name)) return -1;
  const std::string resolved = ResolveProjectPath(name);
  if (IsHttpUrl(resolved)) return GetSources().web ? GetSources().web->Size(resolved) : -1;
  const auto status = host::Stat(HostName(resolved));
  return status ? status->size : -1;
}

std::int64_t GetFileModifiedTime(std::string_view name) {
  const std::string resolved = ResolveProjectPath(name);
  if (IsHttpUrl(resolved)) return -1;
  const auto status = host::Stat(HostName(resolved));
  return status ? status->modified : -1;
}

bool RemoveFile(std::string_view name) { return host::RemoveFile(HostName(ResolveProjectPath(name))); }

bool RenameFile(std::string_view oldName, std::string_view newName) {
  const std::string& project = GetFileDirectories().ProjectDirectory();
  FileName from(oldName);
  FileName to(newName);
  from.MakeAbsolute(project);
  to.MakeAbsolute(project);
  return host::RenameFile(HostName(from.View()), HostName(to.View()));
}

bool CopyAnyFile(std::string_view source, std::string_view destination) {
  ArchiveSource* archives = GetSources().archives;
  // A member is unpacked whole, wherever the name points.
  const bool whole = !HasDriveOrScheme(source) || IsHttpUrl(source) || IsFtpUrl(source) || IsFtpUrl(destination) ||
                     (archives && archives->MemberExists(GetFileNamePart(source)));
  if (whole) {
    const std::optional<WholeFile> file = ReadWholeFile(source);
    if (!file || !WriteWholeFile(destination, file->Bytes(), true)) return false;
    // Only a source that is a file on disk has permissions to pass on.
    host::CopyPermissions(HostName(ResolveProjectPath(source)), HostName(ResolveProjectPath(destination)));
    return true;
  }
  const std::string from = ResolveProjectPath(source);
  const std::string to = ResolveProjectPath(destination);
  if (SameFile(from, to)) return false;
  const ScopedHandle input(OpenInputFile(from, true));
  if (input.Get() == kNoFile) return false;
  const ScopedHandle output(CreateOutputFile(to, true));
  if (output.Get() == kNoFile) return false;
  if (!CopyFileStream(input.Get(), output.Get())) return false;
  host::CopyPermissions(HostName(from), HostName(to));
  return true;
}

bool CopyFileStream(FileHandle source, FileHandle destination) {
  std::vector<char> buffer;
  if (!ResizeBlock(buffer, kCopyBufferBytes)) return false;
  const auto full = static_cast<std::int32_t>(kCopyBufferBytes);
  for (;;) {
    const std::int32_t got = ReadFileBytes(full, buffer.data(), source);
    if (got < 0) return false;
    if (WriteFileBytes(got, buffer.data(), destination) < 0) return false;
    if (got < full) return true;
    FileCopyObserver* observer = GetSources().copyObserver;
    // A break that comes after the last byte has cost nothing.
    if (observer && observer->PumpAndCheckBreak()) return FileBytesLeft(source) == 0;
  }
}

bool ExpandFile(std::string_view source, std::string_view destination) {
  const std::string from = HostName(ResolveProjectPath(source));
  const std::string to = HostName(ResolveProjectPath(destination));
  switch (host::ExpandCompressedFile(from, to)) {
    case host::ExpandResult::kDone:
      return true;
    case host::ExpandResult::kCannotRead:
      ReportError(kCannotRead);
      return false;
    case host::ExpandResult::kCannotWrite:
      ReportError(kCannotWrite);
      return false;
    case host::ExpandResult::kCannotOpen:
    case host::ExpandResult::kSameFile:
      break;
  }
  // A source that does not open, or a destination that cannot be made, is the caller's to report; one file
  // under two names is left as it was.
  return false;
}

std::int64_t GetFreeDiskSpace(std::string_view path) {
  if (path.empty()) return -1;
  const char letter = FoldAscii(path.front());
  if (letter < 'a' || letter > 'z') return -1;
  const std::string root = {letter, ':', '\\'};
  const std::optional<std::uint64_t> free = host::FreeDiskBytes(root);
  if (!free) return -1;
  return static_cast<std::int64_t>(std::min<std::uint64_t>(*free, std::numeric_limits<std::int32_t>::max()));
}

namespace {

struct MatchList {
  std::vector<std::string> names;
  std::size_t next = 0;
};

MatchList& Matches() {
  static MatchList matches;
  return matches;
}

}  // namespace

std::optional<std::string> FindFirstMatch(std::string_view pattern) {
  FileName absolute(pattern);
  absolute.MakeAbsolute(GetFileDirectories().ProjectDirectory());
  MatchList& matches = Matches();
  matches.names = host::ListMatches(HostName(absolute.View()));
  matches.next = 0;
  return FindNextMatch();
}

std::optional<std::string> FindNextMatch() {
  MatchList& matches = Matches();
  if (matches.next >= matches.names.size()) return std::nullopt;
  return matches.names[matches.next++];
}

bool MakeDirectoryPath(std::string_view path) {
  if (IsFtpUrl(path)) {
    WebSource* web = GetSources().web;
    return web != nullptr && web->FtpMakeDirectory(path);
  }
  const bool driveForm = path.size() >= 3 && FoldAscii(path[0]) >= 'a' && FoldAscii(path[0]) <= 'z' && path[1] == ':' &&
                         (path[2] == '\\' || path[2] == '/');
  if (!driveForm) {
    ReportError(kMakeDirectoryForm);
    return false;
  }
  // Each level in turn; one that exists already is no error.
  for (std::size_t end = path.find_first_of("\\/", 3); end != std::string_view::npos;
       end = path.find_first_of("\\/", end + 1))
    host::MakeDirectory(path.substr(0, end));
  host::MakeDirectory(path);
  const auto status = host::Stat(path);
  return status && status->isDirectory;
}

}  // namespace vantora
