/*
 * Checks the fixed local header, then turns the data behind it into one string, by a plain copy or
 * by raw inflate. Each check runs before the step that relies on it: the length before the header
 * fields are read, the data offset before the data is viewed, the promised size before memory is
 * taken. The CRC-32 check comes last, over the finished bytes.
 */
#include "core/zip_member.h"

#include <algorithm>

#include "core/memory.h"
#include "core/status_log.h"
#include "platform/inflate.h"

namespace vantora {

namespace {

constexpr std::size_t kLocalHeaderBytes = 30;
constexpr std::uint16_t kStored = 0;
constexpr std::uint16_t kDeflated = 8;
constexpr std::uint16_t kEncrypted = 1;
// Deflate expands at most about 1032 to 1; a larger promise is a damaged header, refused before allocating.
constexpr std::uint64_t kMaxDeflateRatio = 1032;
constexpr std::string_view kInvalidData = "Invalid ZIP compressed data";

struct LocalHeader {
  std::uint16_t flags = 0;
  std::uint16_t method = 0;
  std::uint32_t crc = 0;
  std::uint32_t compressedSize = 0;
  std::uint32_t size = 0;
  std::uint64_t dataStart = 0;
};

// Little-endian read of up to 4 bytes, taken from the highest one down: 34 12 (hex) gives 0x12,
// then 0x12 << 8 | 0x34 = 0x1234. The caller keeps at + count inside the span.
std::uint32_t Le(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t count) {
  std::uint32_t value = 0;
  for (std::size_t i = count; i-- > 0;) value = value << 8 | bytes[at + i];
  return value;
}

LocalHeader ReadLocalHeader(std::span<const std::uint8_t> image) {
  return {.flags = static_cast<std::uint16_t>(Le(image, 6, 2)),
          .method = static_cast<std::uint16_t>(Le(image, 8, 2)),
          .crc = Le(image, 14, 4),
          .compressedSize = Le(image, 18, 4),
          .size = Le(image, 22, 4),
          .dataStart = kLocalHeaderBytes + Le(image, 26, 2) + Le(image, 28, 2)};
}

std::nullopt_t Fail(std::string_view text) {
  ReportError(text);
  return std::nullopt;
}

}  // namespace

std::optional<std::string> ExtractZipMember(std::span<const std::uint8_t> image) {
  if (image.size() < 2 || image[0] != 'P' || image[1] != 'K') return Fail("Not a ZIP file");
  if (image.size() < kLocalHeaderBytes || image[2] != 3 || image[3] != 4) return Fail("Bad ZIP file");
  const LocalHeader header = ReadLocalHeader(image);
  if (header.method != kStored && header.method != kDeflated) return Fail("Incompatible ZIP format");
  if (header.flags & kEncrypted) return Fail("Cannot decrypt ZIP file");
  // An offset equal to the image size passes and leaves an empty span, which is enough for a
  // stored member of size 0.
  if (header.dataStart > image.size()) return Fail(kInvalidData);
  const std::span<const std::uint8_t> data = image.subspan(header.dataStart);

  if (header.method == kStored) {
    // Stored data may run on past the member: with size 5 and 40 bytes left, 5 are copied and the
    // rest ignored.
    if (header.compressedSize != header.size || header.size > data.size()) return Fail(kInvalidData);
  } else if (header.size > (data.size() + 1) * kMaxDeflateRatio) {
    return Fail(kInvalidData);
  }
  std::string bytes;
  if (!ResizeBlock(bytes, header.size)) return std::nullopt;
  const std::span<std::uint8_t> out(reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size());
  if (header.method == kStored) {
    std::copy_n(data.begin(), out.size(), out.begin());
  } else {
    switch (host::InflateRaw(data, out)) {
      case host::InflateResult::kDone:
        break;
      case host::InflateResult::kOutOfMemory:
        return Fail("Out of ZIP memory");
      case host::InflateResult::kBadData:
        return Fail(kInvalidData);
    }
  }
  if (header.crc != 0 && host::Crc32(out) != header.crc) return Fail(kInvalidData);
  return bytes;
}

}  // namespace vantora
