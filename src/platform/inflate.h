// Raw deflate data (no zlib or gzip wrapper) expanded into a buffer of known size, and the CRC-32 that ZIP
// data carries: the compressed members of packed archives and projects.
#pragma once

#include <cstdint>
#include <span>

namespace vantora::host {

enum class InflateResult {
  kDone,         // the stream ended and filled the output exactly
  kOutOfMemory,  // the inflater could not get its work areas
  kBadData,      // a damaged stream, one that ends early or runs past its input, or more output than room
};

// Expands the whole stream into output, which must come out exactly full.
InflateResult InflateRaw(std::span<const std::uint8_t> input, std::span<std::uint8_t> output);

// The standard CRC-32 (reflected, as ZIP and zlib use it) of the bytes, continued from crc.
std::uint32_t Crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc = 0);

}  // namespace vantora::host
