#include "platform/inflate.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

namespace vantora::host {

namespace {

// zlib counts in unsigned int; larger buffers go in pieces.
constexpr std::size_t kPiece = std::numeric_limits<uInt>::max() / 2;

}  // namespace

InflateResult InflateRaw(std::span<const std::uint8_t> input, std::span<std::uint8_t> output) {
  z_stream stream{};
  // Negative window bits: raw deflate, no header or trailer.
  const int started = inflateInit2(&stream, -MAX_WBITS);
  if (started == Z_MEM_ERROR) return InflateResult::kOutOfMemory;
  if (started != Z_OK) return InflateResult::kBadData;
  std::size_t in = 0;
  std::size_t out = 0;
  InflateResult result = InflateResult::kBadData;
  for (;;) {
    const std::size_t inPiece = std::min(kPiece, input.size() - in);
    // One byte of room past the end lets a stream that is longer than promised show itself.
    std::uint8_t spare = 0;
    const bool atEnd = out == output.size();
    const std::size_t outPiece = atEnd ? 1 : std::min(kPiece, output.size() - out);
    stream.next_in = const_cast<Bytef*>(input.data() + in);
    stream.avail_in = static_cast<uInt>(inPiece);
    stream.next_out = atEnd ? &spare : output.data() + out;
    stream.avail_out = static_cast<uInt>(outPiece);
    const int status = inflate(&stream, Z_NO_FLUSH);
    const std::size_t consumed = inPiece - stream.avail_in;
    const std::size_t produced = outPiece - stream.avail_out;
    in += consumed;
    if (atEnd && produced > 0) break;  // more output than room
    if (!atEnd) out += produced;
    if (status == Z_STREAM_END) {
      if (out == output.size()) result = InflateResult::kDone;
      break;
    }
    if (status == Z_MEM_ERROR) {
      result = InflateResult::kOutOfMemory;
      break;
    }
    if (status != Z_OK && status != Z_BUF_ERROR) break;
    // Nothing moved: the input ran out before the stream ended.
    if (consumed == 0 && produced == 0) break;
  }
  inflateEnd(&stream);
  return result;
}

std::uint32_t Crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc) {
  uLong value = crc;
  std::size_t done = 0;
  while (done < bytes.size()) {
    const std::size_t piece = std::min(kPiece, bytes.size() - done);
    value = crc32(value, bytes.data() + done, static_cast<uInt>(piece));
    done += piece;
  }
  return static_cast<std::uint32_t>(value);
}

}  // namespace vantora::host
