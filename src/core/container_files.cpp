// The file forms of the containers. Every number is a 32-bit little-endian value. Nothing stored is trusted: a
// count or length that is negative, or that needs more bytes than the file has left, is refused before anything
// is allocated, and data arrives in pieces, so that a stream whose length is unknown cannot make us allocate
// more than it delivers.
#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>

#include "core/file_access.h"
#include "core/lists.h"
#include "core/status_log.h"
#include "core/value_arrays.h"

namespace vantora {

static_assert(std::endian::native == std::endian::little, "the stored values are little-endian, as in memory");

namespace {

// The most read or written in one call.
constexpr std::size_t kPieceBytes = std::size_t{1} << 20;

void ReportCannotRead() { ReportError("Cannot read file"); }

// Reads exactly bytes bytes (at most kPieceBytes). A failed read has been reported by the file layer; a short
// one, the end of a cut file, is reported here.
bool ReadExactly(FileHandle file, void* buffer, std::size_t bytes) {
  const auto got = ReadFileBytes(static_cast<std::int32_t>(bytes), buffer, file);
  if (got < 0) return false;
  if (static_cast<std::size_t>(got) != bytes) {
    ReportCannotRead();
    return false;
  }
  return true;
}

// A stored number. Read as four bytes so that the end of the file is told from a stored 0.
std::optional<std::int32_t> ReadNumber(FileHandle file) {
  unsigned char bytes[4];
  if (!ReadExactly(file, bytes, sizeof bytes)) return std::nullopt;
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
                                   static_cast<std::uint32_t>(bytes[2]) << 16 |
                                   static_cast<std::uint32_t>(bytes[3]) << 24);
}

// Whether the file can still hold bytes bytes; a stream that cannot tell its length is given the benefit of
// the doubt, and the reads themselves find its end.
bool FileCanHold(FileHandle file, std::uint64_t bytes) {
  const auto left = FileBytesLeft(file);
  return left < 0 || bytes <= static_cast<std::uint64_t>(left);
}

// A stored count of elements of at least elementBytes each: refused ("Cannot read file") when it is negative
// or longer than the file.
std::optional<std::size_t> ReadCount(FileHandle file, std::uint64_t elementBytes) {
  const auto count = ReadNumber(file);
  if (!count) return std::nullopt;
  if (*count < 0 || !FileCanHold(file, static_cast<std::uint64_t>(*count) * elementBytes)) {
    ReportCannotRead();
    return std::nullopt;
  }
  return static_cast<std::size_t>(*count);
}

// Reads bytes bytes into out, which grows piece by piece as they arrive.
template <typename Buffer>
bool ReadPieces(FileHandle file, std::size_t bytes, Buffer& out) {
  using Element = std::remove_reference_t<decltype(*out.data())>;
  const std::size_t perPiece = kPieceBytes / sizeof(Element);
  const std::size_t count = bytes / sizeof(Element);
  std::size_t done = 0;
  try {
    while (done < count) {
      const std::size_t step = std::min(count - done, perPiece);
      out.resize(done + step);
      if (!ReadExactly(file, out.data() + done, step * sizeof(Element))) return false;
      done += step;
    }
  } catch (const std::exception&) {
    ReportContainerGrowthFailure(bytes, 1);
    return false;
  }
  return true;
}

bool WriteNumber(FileHandle file, std::size_t value) {
  if (value > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    // Too big for the stored form: nothing readable could be written.
    ReportError("Cannot write file");
    return false;
  }
  return WriteFileLong(static_cast<std::int32_t>(value), file) >= 0;
}

bool WriteBytes(FileHandle file, const void* data, std::size_t bytes) {
  const auto* from = static_cast<const unsigned char*>(data);
  while (bytes > 0) {
    const std::size_t step = std::min(bytes, kPieceBytes);
    if (WriteFileBytes(static_cast<std::int32_t>(step), from, file) < 0) return false;
    from += step;
    bytes -= step;
  }
  return true;
}

}  // namespace

bool LongArray::Read(FileHandle file) {
  Clear();
  const auto count = ReadCount(file, sizeof(std::int32_t));
  if (!count || !ReadPieces(file, *count * sizeof(std::int32_t), values_)) {
    Clear();
    return false;
  }
  return true;
}

bool LongArray::Write(FileHandle file) const {
  return WriteNumber(file, values_.size()) && WriteBytes(file, values_.data(), values_.size() * sizeof(std::int32_t));
}

bool RecordArray::Read(FileHandle file) {
  count_ = 0;
  bytes_.clear();
  const auto size = ReadCount(file, 0);
  if (!size) return false;
  const auto count = ReadCount(file, *size);
  if (!count) return false;
  // Records of no bytes hold nothing, and no array writes a count of them that its file could check.
  if (*size == 0 && *count != 0) {
    ReportCannotRead();
    return false;
  }
  if (!ReadPieces(file, *size * *count, bytes_)) {
    bytes_.clear();
    return false;
  }
  recordSize_ = *size;
  count_ = *count;
  return true;
}

bool RecordArray::Write(FileHandle file) const {
  return WriteNumber(file, recordSize_) && WriteNumber(file, count_) &&
         WriteBytes(file, bytes_.data(), count_ * recordSize_);
}

bool StringList::Read(FileHandle file) {
  Clear();
  const auto count = ReadCount(file, sizeof(std::int32_t));
  bool ok = count.has_value();
  for (std::size_t i = 0; ok && i < *count; ++i) {
    const auto length = ReadCount(file, 1);
    std::string text;
    ok = length && ReadPieces(file, *length, text) && AppendOwned(String(std::move(text))) >= 0;
  }
  if (!ok) Clear();
  return ok;
}

namespace {

// Reads a list of arrays of type Array, each read by its own Read, into new heap arrays.
template <typename Array, typename Make>
bool ReadArrayList(std::vector<Array*>& items, FileHandle file, Make make) {
  items.clear();
  std::vector<std::unique_ptr<Array>> made;
  const auto count = ReadCount(file, sizeof(std::int32_t));
  if (!count) return false;
  try {
    for (std::size_t i = 0; i < *count; ++i) {
      made.push_back(make());
      if (!made.back()->Read(file)) return false;
    }
    items.reserve(made.size());
  } catch (const std::exception&) {
    ReportContainerGrowthFailure(*count, sizeof(Array*));
    return false;
  }
  for (auto& array : made) items.push_back(array.release());
  return true;
}

template <typename Array>
bool WriteArrayList(std::span<Array* const> items, FileHandle file) {
  if (!WriteNumber(file, items.size())) return false;
  return std::all_of(items.begin(), items.end(), [file](const Array* array) { return array->Write(file); });
}

}  // namespace

bool ReadLongArrayList(std::vector<LongArray*>& items, FileHandle file) {
  return ReadArrayList(items, file, [] { return std::make_unique<LongArray>(); });
}

bool WriteLongArrayList(std::span<LongArray* const> items, FileHandle file) { return WriteArrayList(items, file); }

bool ReadRecordArrayList(std::vector<RecordArray*>& items, FileHandle file) {
  return ReadArrayList(items, file, [] { return std::make_unique<RecordArray>(0); });
}

bool WriteRecordArrayList(std::span<RecordArray* const> items, FileHandle file) { return WriteArrayList(items, file); }

}  // namespace vantora
