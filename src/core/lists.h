// The lists beside the value arrays: PointerList (pointers to things it does not own, the most used container
// of the program), RecordArray (fixed-size records, the size chosen at construction), StringList (owned texts
// with exact and case-blind search) and BlobList (owned blocks of bytes). PointerList keeps the search cursor
// of the value arrays; lists of LongArrays and of RecordArrays, and a RecordArray itself, have a file form.
//
// Sizes are limited only by memory; an entry that could not be stored never gets an index (Append answers -1).
// Indexes past the count are ignored by the operations that write.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/file_access.h"
#include "core/string.h"
#include "core/value_arrays.h"

namespace vantora {

class RecordArray;

// The file forms of lists of arrays (container_files.cpp). A read replaces the entries by new heap arrays,
// which the caller then owns; on failure it leaves the list empty and deletes what it had made.
bool ReadLongArrayList(std::vector<LongArray*>& items, FileHandle file);
bool WriteLongArrayList(std::span<LongArray* const> items, FileHandle file);
bool ReadRecordArrayList(std::vector<RecordArray*>& items, FileHandle file);
bool WriteRecordArrayList(std::span<RecordArray* const> items, FileHandle file);

// Pointers to T, never released by the list. T may be void, an object type or a function type.
template <typename T = void>
class PointerList {
 public:
  using Item = T*;

  std::size_t Count() const { return items_.size(); }
  bool Empty() const { return items_.empty(); }
  std::size_t Cursor() const { return cursor_; }
  // Unchecked, as for std::vector: the index must be below Count().
  Item operator[](std::size_t index) const { return items_[index]; }
  Item Get(std::size_t index) const { return index < items_.size() ? items_[index] : nullptr; }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }
  std::span<const Item> Items() const { return items_; }

  // The new entry's index, or -1 when the list could not grow.
  std::ptrdiff_t Append(Item item) {
    try {
      items_.push_back(item);
    } catch (const std::exception&) {
      ReportContainerGrowthFailure(items_.size() + 1, sizeof(Item));
      return -1;
    }
    return static_cast<std::ptrdiff_t>(items_.size() - 1);
  }

  // An index equal to the count appends. False when the index is beyond it or the list could not grow.
  bool Insert(std::size_t index, Item item) {
    if (index > items_.size()) return false;
    try {
      items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index), item);
    } catch (const std::exception&) {
      ReportContainerGrowthFailure(items_.size() + 1, sizeof(Item));
      return false;
    }
    return true;
  }

  // Stores item and answers the pointer it replaced.
  Item Replace(std::size_t index, Item item) {
    if (index >= items_.size()) return nullptr;
    const Item old = items_[index];
    items_[index] = item;
    return old;
  }

  Item RemoveAt(std::size_t index) {
    if (index >= items_.size()) return nullptr;
    const Item item = items_[index];
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
    cursor_ = 0;
    return item;
  }

  // Removes the last occurrence of item; false when it is absent.
  bool Remove(Item item) {
    const auto index = FindLast(item);
    if (index < 0) return false;
    RemoveAt(static_cast<std::size_t>(index));
    return true;
  }

  // Searches from the cursor to the end, then from the start up to the cursor; a hit becomes the cursor.
  // -1 when absent, leaving the cursor where it was.
  std::ptrdiff_t Find(Item item) {
    const std::size_t count = items_.size();
    for (std::size_t i = cursor_; i < count; ++i) {
      if (items_[i] == item) return Hit(i);
    }
    for (std::size_t i = 0; i < cursor_ && i < count; ++i) {
      if (items_[i] == item) return Hit(i);
    }
    return -1;
  }

  // Searches from the last entry backward; the hit becomes the cursor, and a miss sets it to 0.
  std::ptrdiff_t FindLast(Item item) {
    for (std::size_t i = items_.size(); i-- > 0;) {
      if (items_[i] == item) return Hit(i);
    }
    cursor_ = 0;
    return -1;
  }

  Item Last() const { return items_.empty() ? nullptr : items_.back(); }
  Item Pop() {
    cursor_ = 0;
    if (items_.empty()) return nullptr;
    const Item item = items_.back();
    items_.pop_back();
    return item;
  }
  void DropLast() { Pop(); }
  void Clear() {
    items_.clear();
    cursor_ = 0;
  }

  // Makes room for n more entries; false when the memory cannot be had.
  bool Reserve(std::size_t n) {
    try {
      items_.reserve(items_.size() + n);
    } catch (const std::exception&) {
      ReportContainerGrowthFailure(items_.size() + n, sizeof(Item));
      return false;
    }
    return true;
  }

  // Replaces the entries by count null entries; false (and empty) when the memory cannot be had.
  bool SetSize(std::size_t count) {
    cursor_ = 0;
    std::vector<Item>().swap(items_);
    try {
      items_.resize(count, nullptr);
    } catch (const std::exception&) {
      ReportContainerAllocationFailure(count, sizeof(Item));
      return false;
    }
    return true;
  }

  // A list of LongArrays in a file: a 32-bit count, then each array in its own file form. ReadLongArrays drops
  // the entries it had (they are not the list's) and fills it with new heap arrays, which the caller owns.
  bool ReadLongArrays(FileHandle file) requires std::same_as<T, LongArray> {
    cursor_ = 0;
    return ReadLongArrayList(items_, file);
  }
  bool WriteLongArrays(FileHandle file) const requires std::same_as<T, LongArray> {
    return WriteLongArrayList(items_, file);
  }
  // The same for RecordArrays, each with the record size it was written with.
  bool ReadRecordArrays(FileHandle file) requires std::same_as<T, RecordArray> {
    cursor_ = 0;
    return ReadRecordArrayList(items_, file);
  }
  bool WriteRecordArrays(FileHandle file) const requires std::same_as<T, RecordArray> {
    return WriteRecordArrayList(items_, file);
  }

 private:
  std::ptrdiff_t Hit(std::size_t index) {
    cursor_ = index;
    return static_cast<std::ptrdiff_t>(index);
  }

  std::vector<Item> items_;
  std::size_t cursor_ = 0;
};

// Records of a fixed number of bytes. A null record argument stands for a zero-filled one; a record argument may
// lie inside the array itself.
class RecordArray {
 public:
  explicit RecordArray(std::size_t recordSize) : recordSize_(recordSize) {}

  std::size_t Count() const { return count_; }
  bool Empty() const { return count_ == 0; }
  std::size_t RecordSize() const { return recordSize_; }
  // The first record; the records follow one another.
  void* Data() { return bytes_.data(); }
  const void* Data() const { return bytes_.data(); }
  // Null for an index past the count.
  void* Record(std::size_t index) { return index < count_ ? bytes_.data() + index * recordSize_ : nullptr; }
  const void* Record(std::size_t index) const { return index < count_ ? bytes_.data() + index * recordSize_ : nullptr; }
  void* LastRecord() { return count_ == 0 ? nullptr : Record(count_ - 1); }

  // The new record's index, or -1 when the array could not grow.
  std::ptrdiff_t Append(const void* record);
  // An index equal to the count appends. False when the index is beyond it or the array could not grow.
  bool Insert(std::size_t index, const void* record);
  void Set(std::size_t index, const void* record);
  // Removes up to n records from index on; the later ones move down.
  void RemoveRange(std::size_t index, std::size_t n);
  // Takes the last record off and answers it; its bytes stay readable until the next change. Null when empty.
  const void* PopRecord();
  // Empties the array and keeps its memory.
  void Clear() { count_ = 0; }
  // Makes room for n more records; false when the memory cannot be had.
  bool Reserve(std::size_t n);

  // The record size is copied with the records, so the copy is whole whatever this array held before.
  bool CopyFrom(const RecordArray& source);
  std::unique_ptr<RecordArray> Clone() const;

  // The file form, little-endian: the 32-bit record size and count, then the records. Read takes the record
  // size as stored and trusts no stored number: one that is negative or longer than the file is "Cannot read
  // file", leaving the array empty. Both answer false on any failure, which the file layer or they have reported.
  bool Read(FileHandle file);
  bool Write(FileHandle file) const;

 private:
  // Makes room for one more record; false after reporting when the memory cannot be had.
  bool GrowByOne();

  std::size_t recordSize_;
  std::size_t count_ = 0;
  // At least count_ records; the bytes past them are the popped record's or room to grow.
  std::vector<unsigned char> bytes_;
};

// Owned copies of texts. An entry may also be null, which is not the same as an empty text. Texts end at their
// first NUL for the searches, as stored lists expect.
class StringList {
 public:
  std::size_t Count() const { return texts_.size(); }
  bool Empty() const { return texts_.empty(); }
  // The entry's text, or null for a null entry or an index past the count. The texts are not blocks of their
  // own: the pointer holds only until the entry changes or the list gains or loses an entry, so keep a copy
  // across any of those.
  const char* Text(std::size_t index) const {
    return index < texts_.size() && !nulls_[index] ? texts_[index].c_str() : nullptr;
  }
  const char* Last() const { return texts_.empty() ? nullptr : Text(texts_.size() - 1); }

  // A copy of the text, or a null entry for a null text. The new index, or -1 when the list could not grow.
  std::ptrdiff_t Append(const char* text) { return AppendEntry(Optional(text)); }
  std::ptrdiff_t Append(std::string_view text) { return AppendEntry(text); }
  // Replaces the entry; the text may be the entry's own or a part of it.
  void Set(std::size_t index, const char* text) { SetEntry(index, Optional(text)); }
  void Set(std::size_t index, std::string_view text) { SetEntry(index, text); }

  // The first entry equal to the text, scanning from the start; a null text finds a null entry only. -1 when
  // absent. FindNoCase folds the ASCII letters.
  std::ptrdiff_t Find(const char* text) const { return FindEntry(Optional(text), false); }
  std::ptrdiff_t Find(std::string_view text) const { return FindEntry(text, false); }
  std::ptrdiff_t FindNoCase(const char* text) const { return FindEntry(Optional(text), true); }
  std::ptrdiff_t FindNoCase(std::string_view text) const { return FindEntry(text, true); }

  void RemoveAt(std::size_t index);
  void DropLast() {
    if (!texts_.empty()) {
      texts_.pop_back();
      nulls_.pop_back();
    }
  }
  void Clear() {
    texts_.clear();
    nulls_.clear();
  }

  // Replaces the entries by those of a file: a 32-bit count, then for each text a 32-bit length and its bytes.
  // A stored number that is negative or longer than the file is "Cannot read file"; any failure leaves the
  // list empty and answers false.
  bool Read(FileHandle file);

 private:
  static std::optional<std::string_view> Optional(const char* text) {
    return text ? std::optional<std::string_view>(text) : std::nullopt;
  }
  std::ptrdiff_t AppendEntry(std::optional<std::string_view> text);
  std::ptrdiff_t AppendOwned(String&& text);
  void SetEntry(std::size_t index, std::optional<std::string_view> text);
  std::ptrdiff_t FindEntry(std::optional<std::string_view> text, bool noCase) const;

  // Stores the entry, which must not refer to the list any more.
  std::ptrdiff_t Push(String&& text, bool null);

  // A null entry holds an empty text. Keeping the flags apart keeps the texts vector small, and quick to grow.
  std::vector<String> texts_;
  std::vector<bool> nulls_;
};

// Owned blocks of bytes, each with its own size.
class BlobList {
 public:
  std::size_t Count() const { return blobs_.size(); }
  bool Empty() const { return blobs_.empty(); }
  // Empty for an index past the count.
  std::span<const std::uint8_t> Blob(std::size_t index) const {
    return index < blobs_.size() ? std::span<const std::uint8_t>(blobs_[index]) : std::span<const std::uint8_t>();
  }
  std::span<std::uint8_t> Blob(std::size_t index) {
    return index < blobs_.size() ? std::span<std::uint8_t>(blobs_[index]) : std::span<std::uint8_t>();
  }
  std::size_t Size(std::size_t index) const { return Blob(index).size(); }

  // Takes the block over; the new index, or -1 when the list could not grow.
  std::ptrdiff_t Append(std::vector<std::uint8_t> blob);
  void Clear() { blobs_.clear(); }

 private:
  std::vector<std::vector<std::uint8_t>> blobs_;
};

}  // namespace vantora
