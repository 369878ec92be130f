// Growable arrays of plain values used all over the program: ShortArray (16-bit values, also the allocator of
// 16-bit handles), LongArray (32-bit values, handles, sorted positions and a file form) and RealArray (32-bit
// floats with sorted insertion). Each keeps a search cursor: Find and SortedPosition start there, so repeated
// searches for nearby values are short, and which of several equal values is found depends on it.
//
// Sizes are limited only by memory. A value that could not be stored never gets an index: Append answers -1
// after the failure has been reported.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <limits>
#include <memory>
#include <span>
#include <vector>

#include "core/file_access.h"
#include "core/memory.h"

namespace vantora {

// The bytes of count elements of elementSize bytes, for the failure reports below.
inline std::int64_t ContainerBytes(std::size_t count, std::size_t elementSize) {
  constexpr auto kMax = static_cast<std::size_t>(std::numeric_limits<std::int64_t>::max());
  return RequestedBytes(static_cast<std::int64_t>(std::min(count, kMax)), elementSize);
}
// A container that could not grow to count elements: "Cannot reallocate N bytes".
inline void ReportContainerGrowthFailure(std::size_t count, std::size_t elementSize) {
  ReportReallocationFailure(ContainerBytes(count, elementSize));
}
// A fresh block of count elements that could not be had, reported as any failed allocation.
inline void ReportContainerAllocationFailure(std::size_t count, std::size_t elementSize) {
  ReportAllocationFailure(ContainerBytes(count, elementSize));
}

// The behaviour shared by the three value arrays. Indexes past the count are ignored by the operations that
// write, and the reading ones answer 0 for them or for an empty array.
template <typename T>
class ValueArray {
 public:
  using value_type = T;

  std::size_t Count() const { return values_.size(); }
  bool Empty() const { return values_.empty(); }
  std::size_t Cursor() const { return cursor_; }
  std::span<const T> Values() const { return values_; }
  const T* Data() const { return values_.data(); }
  T* Data() { return values_.data(); }
  // Unchecked, as for std::vector: the index must be below Count().
  T operator[](std::size_t index) const { return values_[index]; }
  T& operator[](std::size_t index) { return values_[index]; }
  T Get(std::size_t index) const { return index < values_.size() ? values_[index] : T{}; }

  // The new value's index, or -1 when the array could not grow.
  std::ptrdiff_t Append(T value) {
    try {
      values_.push_back(value);
    } catch (const std::exception&) {
      ReportContainerGrowthFailure(values_.size() + 1, sizeof(T));
      return -1;
    }
    return static_cast<std::ptrdiff_t>(values_.size() - 1);
  }

  // An index equal to the count appends. False when the index is beyond it or the array could not grow.
  bool Insert(std::size_t index, T value) {
    if (index > values_.size()) return false;
    try {
      values_.insert(values_.begin() + static_cast<std::ptrdiff_t>(index), value);
    } catch (const std::exception&) {
      ReportContainerGrowthFailure(values_.size() + 1, sizeof(T));
      return false;
    }
    return true;
  }

  // The removed value; the cursor goes back to 0.
  T RemoveAt(std::size_t index) {
    if (index >= values_.size()) return T{};
    const T value = values_[index];
    values_.erase(values_.begin() + static_cast<std::ptrdiff_t>(index));
    cursor_ = 0;
    return value;
  }

  // Searches from the cursor to the end, then from the start up to the cursor; a hit becomes the cursor.
  // -1 when absent, leaving the cursor where it was.
  std::ptrdiff_t Find(T value) {
    const std::size_t count = values_.size();
    for (std::size_t i = cursor_; i < count; ++i) {
      if (values_[i] == value) return Hit(i);
    }
    for (std::size_t i = 0; i < cursor_ && i < count; ++i) {
      if (values_[i] == value) return Hit(i);
    }
    return -1;
  }

  void Set(std::size_t index, T value) {
    if (index < values_.size()) values_[index] = value;
  }

  // The former last value; the cursor goes back to 0.
  T Pop() {
    cursor_ = 0;
    if (values_.empty()) return T{};
    const T value = values_.back();
    values_.pop_back();
    return value;
  }

  // Empties the array and keeps its memory.
  void Clear() {
    values_.clear();
    cursor_ = 0;
  }

 protected:
  // Where value goes in an ascending array, walking from the cursor; the answer becomes the cursor. From a
  // smaller value the walk goes forward, over equal values when forwardPastEqual; from a greater one (or from
  // the end) it goes backward, over equal values when backwardPastEqual. On an equal value it stays, or with
  // skipEqualRun moves to the end of the run of equal values.
  std::size_t WalkToSorted(T value, bool forwardPastEqual, bool backwardPastEqual, bool skipEqualRun) {
    const std::size_t count = values_.size();
    std::size_t i = std::min(cursor_, count);
    if (count == 0) {
      i = 0;
    } else if (i == count || values_[i] > value) {
      while (i > 0 && (values_[i - 1] > value || (backwardPastEqual && values_[i - 1] == value))) --i;
    } else if (values_[i] < value) {
      while (i < count && (values_[i] < value || (forwardPastEqual && values_[i] == value))) ++i;
    } else if (skipEqualRun) {
      while (i < count && values_[i] == value) ++i;
    }
    cursor_ = i;
    return i;
  }

  // Replaces the contents by count zeros; false (and empty) when the memory cannot be had.
  bool ResizeZeroed(std::size_t count) {
    cursor_ = 0;
    std::vector<T>().swap(values_);
    try {
      values_.resize(count);
    } catch (const std::exception&) {
      ReportContainerAllocationFailure(count, sizeof(T));
      return false;
    }
    return true;
  }

  bool CopyValues(std::span<const T> source) {
    cursor_ = 0;
    if (source.data() == values_.data()) return true;
    try {
      values_.assign(source.begin(), source.end());
    } catch (const std::exception&) {
      values_.clear();
      ReportContainerAllocationFailure(source.size(), sizeof(T));
      return false;
    }
    return true;
  }

  std::ptrdiff_t Hit(std::size_t index) {
    cursor_ = index;
    return static_cast<std::ptrdiff_t>(index);
  }

  std::vector<T> values_;
  std::size_t cursor_ = 0;
};

class ShortArray : public ValueArray<std::int16_t> {
 public:
  // With beforeEqual the position lies before values equal to value, else after them; an equal value at the
  // cursor answers the cursor itself.
  std::size_t SortedPosition(std::int16_t value, bool beforeEqual) {
    return WalkToSorted(value, !beforeEqual, beforeEqual, false);
  }
  void Increment(std::size_t index) { AddTo(index, 1); }
  void Decrement(std::size_t index) { AddTo(index, -1); }

  // A handle from 1 to 65534 that is not in the array, appended to it. Handles are handed out in order; once
  // they have wrapped, those still in the array are skipped. The answer is the value as the array holds it, so
  // handles above 32767 come out negative; -1 (65535, never a handle) after "No more handles".
  std::int16_t NewHandle();

 private:
  void AddTo(std::size_t index, int delta) {
    if (index < values_.size()) values_[index] = static_cast<std::int16_t>(values_[index] + delta);
  }

  std::int32_t nextHandle_ = 0;
  bool wrapped_ = false;
};

class LongArray : public ValueArray<std::int32_t> {
 public:
  // With beforeEqual the position lies before values equal to value, else after them; from an equal value at
  // the cursor it lies after the run of equal values either way.
  std::size_t SortedPosition(std::int32_t value, bool beforeEqual) {
    return WalkToSorted(value, !beforeEqual, beforeEqual, true);
  }

  // Appends the values; the index of the last one, or -1 when the array could not grow.
  std::ptrdiff_t AppendMany(std::span<const std::int32_t> values);
  // The index of value, appending it when it is not there yet (-1 when that fails).
  std::ptrdiff_t AddUnique(std::int32_t value);
  void AddTo(std::size_t index, std::int32_t delta);
  void Increment(std::size_t index) { AddTo(index, 1); }
  void Decrement(std::size_t index) { AddTo(index, -1); }
  void SetLast(std::int32_t value) {
    if (!values_.empty()) values_.back() = value;
  }
  std::int32_t Last() const { return values_.empty() ? 0 : values_.back(); }
  void DropLast() {
    cursor_ = 0;
    if (!values_.empty()) values_.pop_back();
  }
  // The index of the first of the largest values above 0, or 0 when there is none; it becomes the cursor.
  std::size_t IndexOfMax();
  // The sum of all values, wrapping at 32 bits.
  std::int32_t Sum() const;
  // The value at index less the one before it (wrapping at 32 bits); 0 for an index without a predecessor.
  std::int32_t Difference(std::size_t index) const;
  // For every index where source holds value, this array takes value too.
  void SetWhereEqual(const LongArray& source, std::int32_t value);

  // Replaces the contents by count zeros; false (and empty) when the memory cannot be had.
  bool SetSize(std::size_t count) { return ResizeZeroed(count); }
  bool CopyFrom(const LongArray& source) { return CopyValues(source.values_); }
  std::unique_ptr<LongArray> Clone() const;

  // Handles from 1 to 32767, as ShortArray::NewHandle; -1 after "No more handles" when all are in the array.
  std::int32_t NewHandle();

  // The file form, little-endian: a 32-bit count, then the values. Read trusts no stored count: one that is
  // negative or longer than the file is "Cannot read file", leaving the array empty. Both answer false on any
  // failure, which the file layer or they themselves have reported.
  bool Read(FileHandle file);
  bool Write(FileHandle file) const;

 private:
  std::int32_t nextHandle_ = 0;
  bool wrapped_ = false;
};

class RealArray : public ValueArray<float> {
 public:
  // Before values equal to value when walking forward, after them when walking backward; an equal value at the
  // cursor answers the cursor.
  std::size_t SortedPosition(float value) { return WalkToSorted(value, false, false, false); }
  // Inserts value where SortedPosition puts it and answers that position (-1 when the array could not grow).
  std::ptrdiff_t InsertSorted(float value);
  // The element's new value.
  float AddTo(std::size_t index, float delta);
  float Last() const { return values_.empty() ? 0.0f : values_.back(); }
  float First() const { return values_.empty() ? 0.0f : values_.front(); }
  bool SetSize(std::size_t count) { return ResizeZeroed(count); }
  bool CopyFrom(const RealArray& source) { return CopyValues(source.values_); }
};

}  // namespace vantora
