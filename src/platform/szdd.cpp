#include "platform/szdd.h"

#include <mspack.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

namespace vantora::host {

namespace {

// The library reads and writes through these instead of its own stdio files, so that our short-write rule
// holds and buffered data cannot fail unseen at close. It names files; we hand it two that are already open.
constexpr const char* kSourceName = "source";
constexpr const char* kDestinationName = "destination";

struct Stream {
  HostFile* file = nullptr;
  // The header's length of the expanded file: compressors may end the data with padding (one writes a stray
  // literal for an empty file), which must not reach the destination.
  std::int64_t limit = -1;
  std::int64_t written = 0;
  bool writeFailed = false;  // tells a full disk from a cut source, which the library reports alike
};

struct System {
  mspack_system base;  // first, so that the library's pointer is ours
  Stream source;
  Stream destination;
};

HostFile* FileOf(mspack_file* file) { return file ? reinterpret_cast<Stream*>(file)->file : nullptr; }

mspack_file* Open(mspack_system* self, const char* filename, int mode) {
  auto* system = reinterpret_cast<System*>(self);
  Stream* stream = nullptr;
  if (std::string_view(filename) == kSourceName && mode == MSPACK_SYS_OPEN_READ) {
    stream = &system->source;
    // The header is read in one opening and the data in another; each starts at the beginning.
    if (!stream->file || stream->file->Seek(0, HostFile::Origin::kStart) != 0) return nullptr;
  } else if (std::string_view(filename) == kDestinationName && mode == MSPACK_SYS_OPEN_WRITE) {
    stream = &system->destination;
  }
  return stream && stream->file ? reinterpret_cast<mspack_file*>(stream) : nullptr;
}

void Close(mspack_file*) {}  // the caller owns both files

int Read(mspack_file* file, void* buffer, int bytes) {
  HostFile* host = FileOf(file);
  return host ? static_cast<int>(host->Read(buffer, bytes)) : -1;
}

int Write(mspack_file* file, void* buffer, int bytes) {
  if (!file || bytes < 0) return -1;
  auto* stream = reinterpret_cast<Stream*>(file);
  std::int64_t keep = bytes;
  if (stream->limit >= 0) keep = std::min<std::int64_t>(keep, stream->limit - stream->written);
  if (keep > 0 && !stream->file->Write(buffer, keep)) {
    stream->writeFailed = true;
    return -1;
  }
  stream->written += std::max<std::int64_t>(keep, 0);
  return bytes;
}

int Seek(mspack_file* file, off_t offset, int mode) {
  HostFile* host = FileOf(file);
  if (!host) return -1;
  const HostFile::Origin origin = mode == MSPACK_SYS_SEEK_START ? HostFile::Origin::kStart
                                  : mode == MSPACK_SYS_SEEK_CUR ? HostFile::Origin::kCurrent
                                                                : HostFile::Origin::kEnd;
  return host->Seek(offset, origin) < 0 ? -1 : 0;
}

off_t Tell(mspack_file* file) {
  HostFile* host = FileOf(file);
  return host ? static_cast<off_t>(host->Tell()) : -1;
}

void Message(mspack_file*, const char*, ...) {}

void* Alloc(mspack_system*, size_t bytes) { return std::malloc(bytes); }
void Free(void* pointer) { std::free(pointer); }
void Copy(void* source, void* destination, size_t bytes) { std::memmove(destination, source, bytes); }

System MakeSystem(HostFile* source, HostFile* destination) {
  System system{};
  system.base = mspack_system{.open = Open,
                              .close = Close,
                              .read = Read,
                              .write = Write,
                              .seek = Seek,
                              .tell = Tell,
                              .message = Message,
                              .alloc = Alloc,
                              .free = Free,
                              .copy = Copy,
                              .null_ptr = nullptr};
  system.source.file = source;
  system.destination.file = destination;
  return system;
}

struct DecompressorDeleter {
  void operator()(msszdd_decompressor* decompressor) const { mspack_destroy_szdd_decompressor(decompressor); }
};
using Decompressor = std::unique_ptr<msszdd_decompressor, DecompressorDeleter>;

// Expands when a destination is given; only reads the header otherwise.
ExpandResult Run(HostFile& source, HostFile* destination) {
  System system = MakeSystem(&source, destination);
  Decompressor decompressor(mspack_create_szdd_decompressor(&system.base));
  if (!decompressor) return ExpandResult::kCannotRead;
  msszddd_header* header = decompressor->open(decompressor.get(), kSourceName);
  if (!header) return ExpandResult::kCannotRead;
  system.destination.limit = header->length;
  ExpandResult result = ExpandResult::kDone;
  if (destination) {
    const int error = decompressor->extract(decompressor.get(), header, kDestinationName);
    // Data that ends before the length it promised is a cut file, not a success.
    if (system.destination.writeFailed)
      result = ExpandResult::kCannotWrite;
    else if (error != MSPACK_ERR_OK || system.destination.written != header->length)
      result = ExpandResult::kCannotRead;
  }
  decompressor->close(decompressor.get(), header);
  return result;
}

}  // namespace

bool IsSzddFile(HostFile& source) { return Run(source, nullptr) == ExpandResult::kDone; }

ExpandResult ExpandSzddFile(HostFile& source, HostFile& destination) { return Run(source, &destination); }

}  // namespace vantora::host
