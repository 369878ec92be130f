#include "core/scrambler.h"

#ifndef VANTORA_FIXED_SCRAMBLE_BYTE
#error "VANTORA_FIXED_SCRAMBLE_BYTE is set by the build (src/core/CMakeLists.txt)"
#endif

namespace vantora {

namespace {

constexpr std::uint8_t kFixedScrambleByte = VANTORA_FIXED_SCRAMBLE_BYTE;
static_assert(kFixedScrambleByte != 0, "a fixed scramble byte of 0 would leave sources readable as they stand");

constexpr std::uint8_t RotateRight(std::uint8_t value, unsigned count) {
  return static_cast<std::uint8_t>((value >> count) | (value << (8 - count)));
}

}  // namespace

std::size_t Scrambler::SetKey(std::string_view key) {
  key_ = key;
  index_ = 0;
  rotation_ = 1;
  return key_.size();
}

std::size_t Scrambler::Scramble(std::span<std::uint8_t> bytes) {
  // A project whose stored password is empty has no key: its bytes were never scrambled.
  if (key_.empty()) return bytes.size();
  for (std::uint8_t& byte : bytes) {
    auto& keyByte = reinterpret_cast<std::uint8_t&>(key_[index_]);
    keyByte = RotateRight(keyByte, rotation_);
    rotation_ = rotation_ == 7 ? 1 : rotation_ + 1;
    byte ^= keyByte;
    index_ = index_ + 1 == key_.size() ? 0 : index_ + 1;
  }
  return bytes.size();
}

Scrambler& GetScrambler() {
  static Scrambler scrambler;
  return scrambler;
}

std::uint8_t FixedScrambleByte() { return kFixedScrambleByte; }

void ApplyFixedScramble(std::span<std::uint8_t> bytes) {
  for (std::uint8_t& byte : bytes) byte ^= kFixedScrambleByte;
}

}  // namespace vantora
