// Reading a stored text from a stream of the file access layer.
#include <algorithm>

#include "core/file_access.h"
#include "core/memory.h"
#include "core/status_log.h"
#include "core/string.h"

namespace vantora {

namespace {

// Bytes read at a time from a stream that cannot tell its length, so that a damaged count cannot make the
// String ask for more memory than the stream really holds.
constexpr std::int32_t kReadChunk = 64 * 1024;

}  // namespace

bool String::Read(FileHandle file) {
  text_.clear();
  const std::int64_t before = FileBytesLeft(file);
  if (before >= 0 && before < 4) {
    ReportError("Cannot read file");
    return false;
  }
  const std::int32_t length = ReadFileLong(file);
  const std::int64_t left = FileBytesLeft(file);
  if (length < 0 || (left >= 0 && length > left)) {
    ReportError("Cannot read file");
    return false;
  }
  std::int32_t done = 0;
  while (done < length) {
    const std::int32_t want = left >= 0 ? length - done : std::min(length - done, kReadChunk);
    if (!ResizeBlock(text_, std::int64_t{done} + want)) {
      Release();
      return false;
    }
    const std::int32_t got = ReadFileBytes(want, text_.data() + done, file);
    if (got < 0) {
      // The layer has reported the failure.
      Release();
      return false;
    }
    done += got;
    if (got < want) {
      Release();
      ReportError("Cannot read file");
      return false;
    }
  }
  return true;
}

}  // namespace vantora
