// The file access layer: every file the program reads or writes passes through here. A name may be relative to
// the project directory, absolute in drive form ("D:\DIR\FILE"), an "http:" or "ftp:" address, a member of a
// mounted archive or a file that play has preloaded. Two kinds of access: whole files, and streams named by a
// FileHandle. Failures are reported through the status log in the layer's fixed words.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vantora {

// A stream of the layer: -1 (kNoFile) for failure; 0 is never a stream. Every open of a disk file or an archive
// member gives a stream of its own; at most one web stream is open at a time.
using FileHandle = std::int32_t;
inline constexpr FileHandle kNoFile = -1;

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

// Streams. Counts are 32-bit as in the stored formats; reads answer the bytes read (short at the end of the
// file, which is no error) or -1 after "Cannot read file"; writes answer the count or -1 after
// "Cannot write file", a short write (disk full) included.
std::int32_t ReadFileBytes(std::int32_t count, void* buffer, FileHandle file);
std::int32_t ReadFileByte(FileHandle file);
std::int32_t ReadFileLong(FileHandle file);
std::int32_t WriteFileBytes(std::int32_t count, const void* buffer, FileHandle file);
std::int32_t WriteFileByte(std::uint8_t value, FileHandle file);
std::int32_t WriteFileLong(std::int32_t value, FileHandle file);
// The bytes between the position and the end of the stream, or -1 when the stream cannot tell (a web stream
// of unknown length). Readers of stored counts test them against this before they allocate.
std::int64_t FileBytesLeft(FileHandle file);

}  // namespace vantora
