// A whole file read once, from any source the file layer knows, and then served as a byte stream. Script
// objects hold one, and the GIF reader reads through it.
//
// The position stays within 0 .. size. A read, skip or seek that would leave the data stops at its edge, gives
// zeros for the missing bytes and sets the end flag, which readers test after a run of reads.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/file_access.h"

namespace vantora {

class MemoryFile {
 public:
  // Reads the file whole; false after the file layer has reported the failure.
  bool Load(std::string_view name);
  // Serves bytes already in memory.
  void Assign(WholeFile file);
  // Gives the bytes back (cached bytes stay with their cache).
  void Free();

  bool IsLoaded() const { return loaded_; }
  std::int64_t Size() const { return static_cast<std::int64_t>(file_.Size()); }
  std::int64_t Position() const { return position_; }
  // True once a read, skip or seek ran into an edge of the data.
  bool HitEnd() const { return hitEnd_; }
  void ClearEnd() { hitEnd_ = false; }
  std::span<const std::uint8_t> Bytes() const { return file_.Bytes(); }

  // The next byte, or 0 at the end.
  std::uint8_t ReadByte();
  // Fills the destination, with zeros past the end; answers its size.
  std::int64_t Read(std::span<std::uint8_t> destination);
  // Moves past count bytes and answers them in place; fewer when the data ends first.
  std::span<const std::uint8_t> Skip(std::int64_t count);
  // Origin as for streams; answers the new position.
  std::int64_t Seek(std::int64_t offset, SeekOrigin origin);

 private:
  void MoveTo(std::int64_t position);

  WholeFile file_;
  bool loaded_ = false;
  std::int64_t position_ = 0;
  bool hitEnd_ = false;
};

}  // namespace vantora
