// The two scramblers of stored data. They are file formats, not protection: protected projects and archive
// passwords use the keyed scrambler, scrambled script sources ("sxm") the fixed one.
//
// The keyed scrambler is a byte stream cipher driven by a text key that rotates with every byte it uses; the
// stream carries over from one call to the next, so unscrambling needs the same key and the bytes in the same
// order. The same operation scrambles and unscrambles. The fixed scrambler combines every byte with one byte
// chosen when the program is built (VANTORA_FIXED_SCRAMBLE_BYTE): files made by another build load only when it
// matches.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace vantora {

class Scrambler {
 public:
  // A non-empty key starts a fresh stream and answers its length; an empty key turns scrambling off.
  std::size_t SetKey(std::string_view key);
  bool HasKey() const { return !key_.empty(); }
  // Scrambles or unscrambles the bytes in place, continuing the stream; without a key they stay as they are.
  std::size_t Scramble(std::span<std::uint8_t> bytes);
  // The key as the stream has left it.
  std::string_view Key() const { return key_; }

 private:
  std::string key_;
  std::size_t index_ = 0;
  unsigned rotation_ = 1;
};

// The program-wide keyed stream, which texts written to files pass through while a key is set.
Scrambler& GetScrambler();

inline std::size_t SetScrambleKey(std::string_view key) { return GetScrambler().SetKey(key); }
inline std::size_t ScrambleBuffer(std::span<std::uint8_t> bytes) { return GetScrambler().Scramble(bytes); }
inline bool IsScrambleKeySet() { return GetScrambler().HasKey(); }

// The byte of the fixed scrambler; never 0.
std::uint8_t FixedScrambleByte();
// Combines every byte with the fixed byte; applying it twice restores the bytes.
void ApplyFixedScramble(std::span<std::uint8_t> bytes);

}  // namespace vantora
