// The checked reader that every picture and animation codec reads its bytes through. It walks a span of bytes
// that it does not own; a read past the end gives zeros, moves the position to the end and sets the failed
// flag, which a codec tests after a run of reads. So a cut or crafted file can give only a wrong value, never a
// read outside the buffer.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace vantora {

class ByteReader {
 public:
  ByteReader() = default;
  explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::size_t Size() const { return bytes_.size(); }
  std::size_t Position() const { return position_; }
  std::size_t Remaining() const { return bytes_.size() - position_; }
  bool AtEnd() const { return position_ >= bytes_.size(); }
  // No read so far has run past the end.
  bool Ok() const { return !failed_; }
  bool Failed() const { return failed_; }
  std::span<const std::uint8_t> Bytes() const { return bytes_; }

  std::uint8_t U8() {
    if (position_ >= bytes_.size()) {
      failed_ = true;
      return 0;
    }
    return bytes_[position_++];
  }
  std::uint16_t U16() {
    const std::uint8_t low = U8();
    return static_cast<std::uint16_t>(low | U8() << 8);
  }
  std::uint32_t U32() {
    const std::uint16_t low = U16();
    return low | static_cast<std::uint32_t>(U16()) << 16;
  }
  // Big-endian, as JPEG stores its numbers.
  std::uint16_t U16Be() {
    const std::uint8_t high = U8();
    return static_cast<std::uint16_t>(high << 8 | U8());
  }
  std::int16_t I16() { return static_cast<std::int16_t>(U16()); }
  std::int32_t I32() { return static_cast<std::int32_t>(U32()); }

  // The next count bytes in place; fewer (and failed) when the data ends first.
  std::span<const std::uint8_t> Take(std::size_t count) {
    const std::size_t n = std::min(count, Remaining());
    if (n < count) failed_ = true;
    const std::span<const std::uint8_t> out = bytes_.subspan(position_, n);
    position_ += n;
    return out;
  }
  // Fills the destination, with zeros for the bytes the data lacks.
  void Read(std::span<std::uint8_t> destination) {
    const std::span<const std::uint8_t> in = Take(destination.size());
    if (!in.empty()) std::memcpy(destination.data(), in.data(), in.size());
    std::fill(destination.begin() + static_cast<std::ptrdiff_t>(in.size()), destination.end(), std::uint8_t{0});
  }
  void Skip(std::size_t count) { Take(count); }
  // A position beyond the end stops at the end and fails.
  void Seek(std::size_t position) {
    if (position > bytes_.size()) {
      failed_ = true;
      position = bytes_.size();
    }
    position_ = position;
  }
  void ClearFailed() { failed_ = false; }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t position_ = 0;
  bool failed_ = false;
};

}  // namespace vantora
