// Large blocks: the pixel buffers, script arrays, whole files and samples whose sizes the program computes from
// what it reads. A failed or absurd allocation is never silent: it is reported through the status log before
// the caller sees false, so callers only test the answer and stop. Small records and texts simply use the
// standard containers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vantora {

// The largest block asked for. Stored formats count in signed 32-bit values, so anything larger comes from a
// damaged file or a runaway computation, and is refused before the allocator is troubled.
inline constexpr std::int64_t kMaxBlockBytes = std::numeric_limits<std::int32_t>::max();

// Player mode: a project is being played rather than designed. It only changes the wording of allocation
// failures; the presentation sets it once it knows.
void SetPlayerMode(bool playerMode);
bool IsPlayerMode();

// "Sorry, not enough memory" in player mode, else "Cannot allocate N bytes".
void ReportAllocationFailure(std::int64_t bytes);
// "Cannot reallocate N bytes", in every mode.
void ReportReallocationFailure(std::int64_t bytes);

// The byte size of count elements of elementSize bytes, saturated at the 64-bit limits; negative for a
// negative count.
constexpr std::int64_t RequestedBytes(std::int64_t count, std::size_t elementSize) {
  using Limits = std::numeric_limits<std::int64_t>;
  const auto size = static_cast<std::int64_t>(elementSize);
  if (size == 0) return 0;
  if (count > Limits::max() / size) return Limits::max();
  if (count < Limits::min() / size) return Limits::min();
  return count * size;
}

// Gives a buffer (std::vector, std::string...) count elements, new ones zeroed, keeping the first
// min(old, new). Resizing an empty buffer is an allocation and reports as one; resizing one that holds
// elements reports "Cannot reallocate". On failure the buffer is left as it was and the answer is false.
template <typename Buffer>
bool ResizeBlock(Buffer& buffer, std::int64_t count) {
  const std::int64_t bytes = RequestedBytes(count, sizeof(typename Buffer::value_type));
  const bool fresh = buffer.empty();
  if (bytes >= 0 && bytes <= kMaxBlockBytes) {
    try {
      buffer.resize(static_cast<std::size_t>(count));
      return true;
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
  }
  if (fresh)
    ReportAllocationFailure(bytes);
  else
    ReportReallocationFailure(bytes);
  return false;
}

// Replaces the removeLength bytes at position of an owned growable text by source, which may lie inside the
// text itself. A whole file is shared and never changes, so an editor works on its own copy (WholeFile::Text).
// False when the range lies outside the text, or after "Cannot allocate" when the text cannot grow; the text
// is then unchanged.
bool HugeBufferReplace(std::string& buffer, std::string_view source, std::size_t removeLength, std::size_t position);

}  // namespace vantora
