#include "core/memory_file.h"

#include <algorithm>
#include <cstring>

namespace vantora {

bool MemoryFile::Load(std::string_view name) {
  Free();
  std::optional<WholeFile> file = ReadWholeFile(name);
  if (!file) return false;
  Assign(std::move(*file));
  return true;
}

void MemoryFile::Assign(WholeFile file) {
  file_ = std::move(file);
  loaded_ = true;
  position_ = 0;
  hitEnd_ = false;
}

void MemoryFile::Free() {
  file_ = WholeFile();
  loaded_ = false;
  position_ = 0;
  hitEnd_ = false;
}

void MemoryFile::MoveTo(std::int64_t position) {
  if (position < 0 || position > Size()) hitEnd_ = true;
  position_ = std::clamp<std::int64_t>(position, 0, Size());
}

std::uint8_t MemoryFile::ReadByte() {
  if (position_ >= Size()) {
    hitEnd_ = true;
    return 0;
  }
  return file_.Bytes()[static_cast<std::size_t>(position_++)];
}

std::int64_t MemoryFile::Read(std::span<std::uint8_t> destination) {
  const auto wanted = static_cast<std::int64_t>(destination.size());
  const std::int64_t available = std::min(wanted, Size() - position_);
  if (available > 0) std::memcpy(destination.data(), file_.Data() + position_, static_cast<std::size_t>(available));
  if (available < wanted) {
    std::fill(destination.begin() + std::max<std::int64_t>(available, 0), destination.end(), std::uint8_t{0});
    hitEnd_ = true;
  }
  position_ += std::max<std::int64_t>(available, 0);
  return wanted;
}

std::span<const std::uint8_t> MemoryFile::Skip(std::int64_t count) {
  const std::int64_t start = position_;
  MoveTo(count < 0 ? position_ : position_ + std::min(count, Size() - position_ + 1));
  if (count < 0) hitEnd_ = true;
  return file_.Bytes().subspan(static_cast<std::size_t>(start), static_cast<std::size_t>(position_ - start));
}

std::int64_t MemoryFile::Seek(std::int64_t offset, SeekOrigin origin) {
  // Offsets come from the file itself: saturate rather than overflow.
  const auto base = origin == SeekOrigin::kStart ? 0 : origin == SeekOrigin::kCurrent ? position_ : Size();
  std::int64_t target = 0;
  if (__builtin_add_overflow(base, offset, &target)) target = offset < 0 ? -1 : Size() + 1;
  MoveTo(target);
  return position_;
}

}  // namespace vantora
