// The sources through which the file access layer reaches what later layers own: the preload cache, the mounted
// archives and the web. Each is a small interface that its owner implements and installs (null uninstalls);
// the layer never owns them. Also the streams that sources hand back, and the break test of long copies.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/file_access.h"

namespace vantora {

// One open stream. Reads answer the bytes read (short only at the end) or -1; writes succeed only in full.
class FileStream {
 public:
  enum class Kind { kDisk, kMember, kWeb };

  virtual ~FileStream() = default;
  virtual Kind GetKind() const = 0;
  virtual std::int64_t Read(void* buffer, std::int64_t count) = 0;
  virtual bool Write(const void* /*buffer*/, std::int64_t /*count*/) { return false; }
  // The new position, or -1. A web stream seeks forward only, and reports a backward seek itself.
  virtual std::int64_t Seek(std::int64_t offset, SeekOrigin origin) = 0;
  virtual std::int64_t Tell() const = 0;
  // -1 when the stream cannot tell.
  virtual std::int64_t Size() const = 0;
};

// A disk file opened for reading (name in drive form, absolute), or a window of it from start for size bytes,
// positioned at its first byte: what an archive source answers for a member stored as it stands.
std::unique_ptr<FileStream> OpenDiskStream(std::string_view dosName);
std::unique_ptr<FileStream> OpenDiskWindow(std::string_view dosName, std::int64_t start, std::int64_t size);

// Gives a stream a handle; opening a web stream closes the one before it.
FileHandle AdoptStream(std::unique_ptr<FileStream> stream);

// Files that play has read in advance, found by bare name (the text after the last '\' or '/'), exact case.
class PreloadSource {
 public:
  virtual ~PreloadSource() = default;
  virtual std::optional<WholeFile> FindPreloadedFile(std::string_view bareName) = 0;
  // The pointer is cached data, a picture or a sound, which callers must not free.
  virtual bool IsPreloadedData(const void* pointer) const = 0;
};

// Where a member's bytes lie in its archive file (a disk file, in drive form).
struct ArchiveMemberExtent {
  std::string archiveFile;
  std::int64_t start = 0;
  std::int64_t size = 0;
};

// The mounted archives, newest first; members are found by bare name, any case.
class ArchiveSource {
 public:
  virtual ~ArchiveSource() = default;
  virtual bool MemberExists(std::string_view bareName) = 0;
  // A stream of its own over the member's bytes as stored, or null.
  virtual std::unique_ptr<FileStream> OpenMember(std::string_view bareName) = 0;
  virtual std::optional<ArchiveMemberExtent> LocateMember(std::string_view bareName) = 0;
  // The member whole, expanded when stored compressed; nothing after the source has reported the failure.
  virtual std::optional<WholeFile> ReadMember(std::string_view bareName) = 0;
};

// "http:" and "ftp:" files. Each call reports its own failures.
class WebSource {
 public:
  virtual ~WebSource() = default;
  // The file through the download cache.
  virtual std::optional<WholeFile> Download(std::string_view url) = 0;
  // The one web stream (a disk stream of the cached copy for an archive); null on failure.
  virtual std::unique_ptr<FileStream> OpenStream(std::string_view url) = 0;
  virtual bool Exists(std::string_view url) = 0;
  // -1 when the size cannot be learnt.
  virtual std::int64_t Size(std::string_view url) = 0;
  virtual std::optional<WholeFile> FtpDownload(std::string_view url) = 0;
  virtual bool FtpUpload(std::string_view url, std::span<const std::uint8_t> bytes, bool create) = 0;
  virtual bool FtpMakeDirectory(std::string_view url) = 0;
};

// Lets messages through between the buffers of a long copy; true when the user's key or a stop request
// breaks it off.
class FileCopyObserver {
 public:
  virtual ~FileCopyObserver() = default;
  virtual bool PumpAndCheckBreak() = 0;
};

void InstallPreloadSource(PreloadSource* source);
void InstallArchiveSource(ArchiveSource* source);
void InstallWebSource(WebSource* source);
void InstallFileCopyObserver(FileCopyObserver* observer);

}  // namespace vantora
