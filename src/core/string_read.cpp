// Reading a stored text from a stream of the file access layer.
#include <algorithm>
#include <array>
#include <cstdint>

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
  // The length is read as bytes, not as a long, so that a failed or cut read is told apart from a stored 0.
  std::array<std::uint8_t, 4> stored{};
  const std::int32_t gotLength = ReadFileBytes(4, stored.data(), file);
  if (gotLength < 0) return false;  // the layer has reported the failure
  if (gotLength < 4) {
    ReportError("Cannot read file");
    return false;
  }
  const auto length = static_cast<std::int32_t>(std::uint32_t{stored[0]} | std::uint32_t{stored[1]} << 8 |
                                                std::uint32_t{stored[2]} << 16 | std::uint32_t{stored[3]} << 24);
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
