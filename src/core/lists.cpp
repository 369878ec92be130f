/*
 * Keeps fixed-size records, texts and blobs in vectors, and turns an exception from a failed
 * growth into a report and a false or -1 result. RecordArray holds its records as raw bytes, and
 * count_ alone says how many are live; after a removal the block may be longer than that. Methods
 * that add a record therefore secure the room first and raise count_ last. StringList runs two
 * vectors side by side, one for the texts and one for the null marks, which must keep the same
 * length.
 */
#include "core/lists.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace vantora {

// Makes room but leaves count_ to the caller. Bytes left over from removed records are used first:
// with 3 live records of 4 bytes in a 16-byte block, nothing grows.
bool RecordArray::GrowByOne() {
  const std::size_t needed = (count_ + 1) * recordSize_;
  if (bytes_.size() >= needed) return true;
  try {
    bytes_.resize(needed);
  } catch (const std::exception&) {
    ReportContainerGrowthFailure(needed, 1);
    return false;
  }
  return true;
}

// Returns the index of the new record, or -1 after a reported failure; a null record is stored as
// zeros by way of Insert.
std::ptrdiff_t RecordArray::Append(const void* record) {
  const auto* source = static_cast<const unsigned char*>(record);
  const std::size_t end = count_ * recordSize_;
  const std::less<> before;
  // The short way needs a block without spare bytes and a source outside it, since a vector can't
  // insert a range of its own elements. std::less gives a valid order even for pointers into
  // unrelated blocks.
  if (source && bytes_.size() == end && (before(source, bytes_.data()) || !before(source, bytes_.data() + end))) {
    // The common case: a record from elsewhere goes at the very end of the block.
    try {
      bytes_.insert(bytes_.end(), source, source + recordSize_);
    } catch (const std::exception&) {
      ReportContainerGrowthFailure(end + recordSize_, 1);
      return -1;
    }
    return static_cast<std::ptrdiff_t>(count_++);
  }
  // Insert has already raised count_, so the new record is at count_ - 1.
  return Insert(count_, record) ? static_cast<std::ptrdiff_t>(count_ - 1) : -1;
}

// An index equal to count_ appends; a larger one is refused.
bool RecordArray::Insert(std::size_t index, const void* record) {
  if (index > count_) return false;
  // A record from this array would move or vanish as the array grows: copy it out first.
  std::vector<unsigned char> own;
  const auto* source = static_cast<const unsigned char*>(record);
  if (source && !std::less<>()(source, bytes_.data()) && std::less<>()(source, bytes_.data() + bytes_.size())) {
    own.assign(source, source + recordSize_);
    source = own.data();
  }
  if (!GrowByOne()) return false;
  if (recordSize_ > 0) {
    unsigned char* at = bytes_.data() + index * recordSize_;
    // The tail must move up before the new record is written over its old place. Inserting at 1
    // among three 4-byte records moves bytes 4 to 11 up to 8 to 15; the ranges overlap, hence
    // memmove.
    std::memmove(at + recordSize_, at, (count_ - index) * recordSize_);
    if (source) {
      std::memcpy(at, source, recordSize_);
    } else {
      std::memset(at, 0, recordSize_);
    }
  }
  ++count_;
  return true;
}

void RecordArray::Set(std::size_t index, const void* record) {
  if (index >= count_ || recordSize_ == 0) return;
  unsigned char* at = bytes_.data() + index * recordSize_;
  if (record) {
    // The record may come from this same array and overlap its target, which memcpy does not
    // allow.
    std::memmove(at, record, recordSize_);
  } else {
    std::memset(at, 0, recordSize_);
  }
}

void RecordArray::RemoveRange(std::size_t index, std::size_t n) {
  if (index >= count_) return;
  // Cuts n to the records that exist, so the subtraction below can't wrap: of 5 records, index 3
  // with n = 10 removes 2.
  n = std::min(n, count_ - index);
  if (recordSize_ > 0) {
    unsigned char* at = bytes_.data() + index * recordSize_;
    std::memmove(at, at + n * recordSize_, (count_ - index - n) * recordSize_);
  }
  // The block keeps its length, and later insertions fill the freed bytes.
  count_ -= n;
}

// The bytes stay in the block, so the pointer holds only until the array is next changed.
const void* RecordArray::PopRecord() {
  if (count_ == 0) return nullptr;
  --count_;
  return bytes_.data() + count_ * recordSize_;
}

// n counts further records, not the total. Only capacity grows; the block's length and count_
// stay.
bool RecordArray::Reserve(std::size_t n) {
  try {
    bytes_.reserve((count_ + n) * recordSize_);
  } catch (const std::exception&) {
    ReportContainerGrowthFailure(count_ + n, recordSize_);
    return false;
  }
  return true;
}

bool RecordArray::CopyFrom(const RecordArray& source) {
  // Assigning a vector from its own iterators is not allowed, so a copy onto itself ends here.
  if (&source == this) return true;
  // Set to zero first, so that a failed copy leaves a valid empty array with the source's record
  // size.
  count_ = 0;
  recordSize_ = source.recordSize_;
  const auto begin = source.bytes_.begin();
  try {
    bytes_.assign(begin, begin + static_cast<std::ptrdiff_t>(source.count_ * source.recordSize_));
  } catch (const std::exception&) {
    bytes_.clear();
    ReportContainerAllocationFailure(source.count_, source.recordSize_);
    return false;
  }
  count_ = source.count_;
  return true;
}

std::unique_ptr<RecordArray> RecordArray::Clone() const {
  auto copy = std::make_unique<RecordArray>(recordSize_);
  copy->CopyFrom(*this);
  return copy;
}

std::ptrdiff_t StringList::Push(String&& text, bool null) {
  try {
    texts_.push_back(std::move(text));
    try {
      nulls_.push_back(null);
    } catch (const std::exception&) {
      // Takes the text back out when its mark could not be stored, keeping both vectors equally
      // long; the rethrow leads to the single report below.
      texts_.pop_back();
      throw;
    }
  } catch (const std::exception&) {
    ReportContainerGrowthFailure(texts_.size() + 1, sizeof(String));
    return -1;
  }
  return static_cast<std::ptrdiff_t>(texts_.size() - 1);
}

std::ptrdiff_t StringList::AppendEntry(std::optional<std::string_view> text) {
  // The copy is made before the list grows, which would move the text if it is one of the entries.
  return text ? Push(String(*text), false) : Push(String(), true);
}

std::ptrdiff_t StringList::AppendOwned(String&& text) { return Push(std::move(text), false); }

void StringList::SetEntry(std::size_t index, std::optional<std::string_view> text) {
  if (index >= texts_.size()) return;
  // Copied before the old text goes, since the new one may be that very text or a part of it.
  String copy = text ? String(*text) : String();
  texts_[index] = std::move(copy);
  // A null entry holds an empty text, so only this mark tells it from a real empty one.
  nulls_[index] = !text;
}

// Answers the first match or -1. Null matches only null, never an empty text, and *text is read
// only when a text was given.
std::ptrdiff_t StringList::FindEntry(std::optional<std::string_view> text, bool noCase) const {
  for (std::size_t i = 0; i < texts_.size(); ++i) {
    const bool equal = !text || nulls_[i] ? !text && nulls_[i]
                       : noCase           ? TextsEqualNoCase(texts_[i], *text)
                                          : TextsEqual(texts_[i], *text);
    if (equal) return static_cast<std::ptrdiff_t>(i);
  }
  return -1;
}

// Both vectors lose the same index; otherwise the later marks would belong to the wrong texts.
void StringList::RemoveAt(std::size_t index) {
  if (index >= texts_.size()) return;
  texts_.erase(texts_.begin() + static_cast<std::ptrdiff_t>(index));
  nulls_.erase(nulls_.begin() + static_cast<std::ptrdiff_t>(index));
}
// The blob is taken by value and moved in, so a caller that passes a temporary pays for no copy of
// its bytes.
std::ptrdiff_t BlobList::Append(std::vector<std::uint8_t> blob) {
  try {
    blobs_.push_back(std::move(blob));
  } catch (const std::exception&) {
    ReportContainerGrowthFailure(blobs_.size() + 1, sizeof(std::vector<std::uint8_t>));
    return -1;
  }
  return static_cast<std::ptrdiff_t>(blobs_.size() - 1);
}

}  // namespace vantora
