// The script's numeric and byte arrays: any number of dimensions over one block of elements, row-major.
// A ByteArray is also how every string value is held: its text followed by a 0. Every access is checked,
// so no script can reach memory outside the block.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "core/number.h"
#include "script/objects/object.h"

namespace vantora {

class Array : public Object {
 public:
  // Appends the sizes as dimensions and makes a zero-filled block; false after "Invalid array dimension: "
  // or when the block cannot be had.
  bool SetDimensions(std::span<const std::int32_t> sizes);
  bool CreateMatrix(std::int32_t rows, std::int32_t columns);
  // Adopts bytes as a one-dimensional array of that many elements.
  void AttachData(std::vector<std::uint8_t> bytes, std::int32_t count);
  void ReplaceData(std::vector<std::uint8_t> bytes, std::int32_t count);
  void FreeData();

  const std::vector<std::int32_t>& Dimensions() const { return dimensions_; }
  std::int32_t ElementCount() const { return count_; }
  std::int32_t ElementSize() const { return elementSize_; }
  std::uint8_t* Data() { return data_.empty() ? nullptr : data_.data(); }
  const std::uint8_t* Data() const { return data_.empty() ? nullptr : data_.data(); }

  // The element offset, or -1: "Array takes n index values" always, "Array index out of range" when asked.
  std::int64_t ElementOffset(IndexList indices, bool report) const;
  // The address of count bytes at the element, or null after the block errors.
  std::uint8_t* BlockAddress(IndexList indices, std::int64_t count);

  // Tables of text cells: [rows][columns][width].
  void InitTable(std::int32_t columns, std::int32_t width);
  bool AddTableRow();
  void DropTableRow();
  // Plain two-dimensional access for views; a place outside the block reads 0 or null.
  std::uint8_t* GetCellAddress(std::int32_t row, std::int32_t column);
  std::uint8_t* GetRowAddress(std::int32_t row);
  std::uint8_t GetByteAt(std::int32_t a, std::int32_t b) const;

  [[gnu::always_inline]] float ElementAt(std::int64_t offset) const {
    const std::uint8_t* at = data_.data() + offset * elementSize_;
    switch (elementSize_) {
      case 1:
        return static_cast<float>(*at);
      case 2: {
        std::int16_t word;
        std::memcpy(&word, at, sizeof word);
        return static_cast<float>(word);
      }
      default: {
        float value;
        std::memcpy(&value, at, sizeof value);
        return value;
      }
    }
  }
  [[gnu::always_inline]] void SetElementAt(std::int64_t offset, float value) {
    std::uint8_t* at = data_.data() + offset * elementSize_;
    switch (elementSize_) {
      case 1:
        *at = static_cast<std::uint8_t>(TruncateToLow32(value));
        break;
      case 2: {
        const auto word = static_cast<std::int16_t>(static_cast<std::uint16_t>(TruncateToLow32(value)));
        std::memcpy(at, &word, sizeof word);
        break;
      }
      default:
        std::memcpy(at, &value, sizeof value);
    }
  }
  // The element the indices reach, without a message; false when they reach none, and GetNumberElement
  // says why. The element accesses of register code are these, inlined.
  [[gnu::always_inline]] bool PeekNumberElement(const std::int32_t* indices, std::size_t count, float& out) const {
    const std::int64_t offset = OffsetIfInRange(IndexList(indices, count));
    if (offset < 0) return false;
    out = ElementAt(offset);
    return true;
  }
  // The same for a write.
  [[gnu::always_inline]] bool PokeNumberElement(const std::int32_t* indices, std::size_t count, float value) {
    const std::int64_t offset = OffsetIfInRange(IndexList(indices, count));
    if (offset < 0) return false;
    SetElementAt(offset, value);
    return true;
  }

  void CopyTo(Object& target) const override;
  void* GetDataPointer(std::int32_t minimumBytes) override;
  bool CallValue(float n, float& out) override;
  bool GetNumberElement(IndexList indices, float& out) override;
  bool SetNumberElement(IndexList indices, float value) override;
  bool GetNumberProperty(std::string_view name, float& out) override;

 protected:
  explicit Array(std::int32_t elementSize);
  // The offset of an element that the indices reach, or -1 for ElementOffset to say why not: the element
  // accesses of every script line go this way first.
  [[gnu::always_inline]] std::int64_t OffsetIfInRange(IndexList indices) const {
    const std::size_t rank = dimensions_.size();
    if (indices.size() != rank) return -1;
    const std::int32_t* const size = dimensions_.data();
    auto within = [&](std::size_t i) {
      return static_cast<std::uint32_t>(indices[i]) < static_cast<std::uint32_t>(size[i]);
    };
    std::int64_t offset;
    // Vectors and matrices, the common shapes, without the loop.
    if (rank == 1) {
      if (!within(0)) return -1;
      offset = indices[0];
    } else if (rank == 2) {
      if (!within(0) || !within(1)) return -1;
      offset = std::int64_t{indices[0]} * size[1] + indices[1];
    } else {
      offset = 0;
      for (std::size_t i = 0; i < rank; ++i) {
        if (!within(i)) return -1;
        offset = offset * size[i] + indices[i];
      }
    }
    return offset < count_ ? offset : -1;
  }
  bool Allocate(std::int64_t count);

  std::vector<std::int32_t> dimensions_;
  std::int32_t count_ = 0;
  std::int32_t elementSize_;
  std::vector<std::uint8_t> data_;  // count x size + 1 bytes, the last one 0
};

class ByteArray : public Array {
 public:
  ByteArray();
  // The text and its 0 as a one-dimensional array of length + 1.
  bool WriteStringValue(std::string_view text) override;
  // The text held from the first byte up to the first 0.
  std::string_view Text() const;
  // A string value that only its variable holds is given the next text in place, sparing an object and its
  // death: true when this one may be (a plain string of one dimension, the text not cut from its own block)
  // and the text is now held.
  bool ReplaceTextInPlace(std::string_view text);
  Ref<Object> Clone() override;
  bool LoadFromFile(std::string_view fileName) override;
  bool SaveToFile(std::string_view fileName) override;
  bool GetStringElement(IndexList indices, String& out) override;
  bool SetStringElement(IndexList indices, std::string_view text) override;

 private:
  // The text lies inside this array's own block.
  bool IsCutFromBlock(std::string_view text) const;
};

class WordArray : public Array {
 public:
  WordArray();
  Ref<Object> Clone() override;
};

class FloatArray : public Array {
 public:
  FloatArray();
  Ref<Object> Clone() override;
  // For graph views: element b of one dimension, or a x second + b of two; 0 outside the block.
  float GetValueAt(std::int32_t a, std::int32_t b) const;
};

// A new Byte Array holding the text, as every string value is stored.
Ref<ByteArray> MakeString(std::string_view text);

}  // namespace vantora
